#pragma once
// The game's files on disk. The game names them as it always has, with
// backslashes and in any letter case ("pic\E1.bmp", "map3.txt"); here they are
// found relative to the current directory at the time of the call, whatever
// the case of each part of the path on disk.

#include <optional>
#include <string>
#include <string_view>

#include "zandolin/formats/FileSource.h"

namespace zandolin::formats {

// The relative on-disk path ("pic/e1.BMP") of the regular file the game calls
// name, for loaders that hand a path to a library. Nothing when there is no
// such file, when a directory stands there, or when the name is absolute or
// climbs out of the current directory (the game never uses such names).
[[nodiscard]] std::optional<std::string> ResolvePath(std::string_view name);

class GameFiles final : public FileSource {
 public:
  // The file's bytes exactly as stored.
  [[nodiscard]] std::optional<std::string> Read(std::string_view name) override;
  [[nodiscard]] bool Exists(std::string_view name) override;
};

}  // namespace zandolin::formats
