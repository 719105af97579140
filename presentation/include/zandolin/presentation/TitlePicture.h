#pragma once
// The title screen's picture holder; it exists only around the title state.

#include <memory>
#include <string>

#include "zandolin/presentation/SpriteTexture.h"

namespace zandolin::presentation {

inline constexpr const char* kTitlePictureFile = "Menu.bmp";

class TitlePicture {
 public:
  std::unique_ptr<SpriteTexture> Picture;

  // Reads "Menu.bmp" afresh every time. Null with the reason on failure.
  [[nodiscard]] static std::unique_ptr<TitlePicture> Create(platform::Video& device, FileSource& files,
                                                            std::string& error);
};

}  // namespace zandolin::presentation
