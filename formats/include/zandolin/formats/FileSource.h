#pragma once
// How the game reads its own files: the stages, the pictures and the sounds.
// The game names files the way it always has ("Map2.txt", "pic\E1.bmp"); the
// source resolves them.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <string_view>

namespace zandolin {

class FileSource {
 public:
  virtual ~FileSource() = default;
  // The whole file, or nothing when it is missing or cannot be read.
  [[nodiscard]] virtual std::optional<std::string> Read(std::string_view name) = 0;
  [[nodiscard]] virtual bool Exists(std::string_view name) = 0;
  // At most the first maxBytes of the file (all of it when it is shorter):
  // a reader judges a header, or a size, before it takes more, so a huge
  // file is never read whole. Sources in memory read it all and cut.
  [[nodiscard]] virtual std::optional<std::string> ReadAtMost(std::string_view name, std::size_t maxBytes) {
    std::optional<std::string> bytes = Read(name);
    if (bytes && bytes->size() > maxBytes) {
      bytes->resize(maxBytes);
    }
    return bytes;
  }
  // The numbers N for which Exists(prefix + N + suffix) holds (N written
  // without leading zeros), when the source can tell them all at once; the
  // caller otherwise asks Exists number by number.
  [[nodiscard]] virtual std::optional<std::set<int32_t>> NumberedFiles(std::string_view prefix,
                                                                       std::string_view suffix) {
    (void)prefix;
    (void)suffix;
    return std::nullopt;
  }
};

}  // namespace zandolin
