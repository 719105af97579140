#pragma once
// The title screen's picture holder; it exists only around the title state.

#include <memory>
#include <string>

#include "zandolin/presentation/UDGTexture.h"

namespace zandolin::presentation {

inline constexpr const char* kTitlePictureFile = "Menu.bmp";

class TTitleMenu {
 public:
  std::unique_ptr<TDDGTexture> Picture;

  // Reads "Menu.bmp" afresh every time. Null with the reason on failure.
  [[nodiscard]] static std::unique_ptr<TTitleMenu> Create(platform::Video& device, FileSource& files,
                                                          std::string& error);
};

}  // namespace zandolin::presentation
