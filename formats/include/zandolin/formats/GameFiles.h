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
  [[nodiscard]] std::optional<std::string> ReadAtMost(std::string_view name, std::size_t maxBytes) override;
  // One listing of the current folder, matched in any letter case with the
  // same rules as Exists, so counting a folder of thousands of stages takes
  // one pass, not one per stage.
  [[nodiscard]] std::optional<std::set<int32_t>> NumberedFiles(std::string_view prefix,
                                                               std::string_view suffix) override;
};

}  // namespace zandolin::formats
