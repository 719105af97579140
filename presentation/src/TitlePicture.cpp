/*
 * Hands out a title object only once its picture has loaded; otherwise the caller gets null.
 */
#include "zandolin/presentation/TitlePicture.h"

namespace zandolin::presentation {

std::unique_ptr<TitlePicture> TitlePicture::Create(platform::Video& device, FileSource& files,
                                                   std::string& error) {
  auto menu = std::make_unique<TitlePicture>();
  menu->Picture = LoadPicture(device, files, kTitlePictureFile, error);
  if (!menu->Picture) {
    // Leaving here also destroys the pictureless object.
    return nullptr;
  }
  return menu;
}

}  // namespace zandolin::presentation
