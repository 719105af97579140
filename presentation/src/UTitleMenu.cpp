/*
 * Joins creation and loading in one call, so a returned menu has a non-null Picture.
 */
#include "zandolin/presentation/UTitleMenu.h"

namespace zandolin::presentation {

std::unique_ptr<TTitleMenu> TTitleMenu::Create(platform::Video& device, FileSource& files,
                                               std::string& error) {
  auto menu = std::make_unique<TTitleMenu>();
  // Only this call is given error; nothing else here writes it.
  menu->Picture = LoadPicture(device, files, kTitlePictureFile, error);
  if (!menu->Picture) {
    return nullptr;
  }
  return menu;
}

}  // namespace zandolin::presentation
