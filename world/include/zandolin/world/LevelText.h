#pragma once
// The text rules the map and enemy files have always been read by: how the
// bytes break into lines, what counts as an integer and how an object line
// splits into fields.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zandolin::leveltext {

// The lines of an 8-bit text. CR LF, a lone CR and a lone LF each end a line;
// a break after the last line adds no empty line; a zero byte ends the text.
// The views point into text.
[[nodiscard]] std::vector<std::string_view> SplitLines(std::string_view text);

// A whole line as one 32-bit integer: spaces before it, then a signed decimal
// within range or one of the prefixes "$", "x", "X", "0x", "0X" with one to
// eight hex digits taken as a 32-bit pattern. Anything else, including
// anything after the digits, is no integer.
[[nodiscard]] std::optional<int32_t> ParseInteger(std::string_view text);

// Up to maxFields fields of an object line, quotes removed. An empty field
// comes back as an empty string; an empty line gives no fields.
[[nodiscard]] std::vector<std::string> SplitFields(std::string_view line, std::size_t maxFields);

}  // namespace zandolin::leveltext
