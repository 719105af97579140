#pragma once
// How the game reads its own files: the stages, the pictures and the sounds.
// The game names files the way it always has ("Map2.txt", "pic\E1.bmp"); the
// source resolves them.

#include <optional>
#include <string>
#include <string_view>

namespace zandolin {

class FileSource {
 public:
  virtual ~FileSource() = default;
  // The whole file, or nothing when it is missing or cannot be read.
  [[nodiscard]] virtual std::optional<std::string> Read(std::string_view name) = 0;
  [[nodiscard]] virtual bool Exists(std::string_view name) = 0;
};

}  // namespace zandolin
