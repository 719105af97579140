#pragma once
// The sizes of the game's pictures, read from the headers of the BMP files
// alone: the hit boxes are the picture sizes, and the world needs nothing else
// of a picture.

#include <string>
#include <string_view>

#include "zandolin/formats/FileSource.h"
#include "zandolin/world/World.h"

namespace zandolin::stageplay {

// Width and height from a bitmap's headers. False with the reason ("not a
// bitmap file", "truncated header") when the bytes are not a usable bitmap.
[[nodiscard]] bool BmpSize(std::string_view bytes, PictureSize& size, std::string& reason);

// The ball, the ten walls and the seven enemies by the names the game loads
// them under ("pic\ball1.bmp", "pic\W3.bmp", "pic\E7.bmp"). False with a
// message naming the file on the first that is missing or unreadable.
[[nodiscard]] bool ReadPictureSizes(FileSource& files, PictureSizes& sizes, std::string& error);

}  // namespace zandolin::stageplay
