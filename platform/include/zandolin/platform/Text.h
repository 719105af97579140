#pragma once
// Finding the form's font. The game asks for "ＭＳ Ｐゴシック"; on Linux a
// metric-compatible Japanese P Gothic answers it (IPA P Gothic where it is
// installed), through fontconfig with our own alias for that name.

#include <string>
#include <string_view>

namespace zandolin::platform {

inline constexpr const char* kFormFontFamily = "ＭＳ Ｐゴシック";

// The font file to use for family, preferring one that can write Japanese
// ("面"); empty when fontconfig finds no font at all.
[[nodiscard]] std::string FindFontFile(std::string_view family);

}  // namespace zandolin::platform
