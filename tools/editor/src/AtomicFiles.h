#pragma once
// Replacing files so that a crash or a full disk never leaves a half-written
// one: each new file is written beside the old under a temporary name and
// renamed over it only once every new file is complete. The old content is
// kept as NAME.bak.

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace zandolin::editor {

struct FileWrite {
  std::filesystem::path Path;
  std::string Bytes;
};

// For tests: the disk is full after this many bytes in all.
struct WriteFault {
  std::size_t BytesBeforeFull = 0;
};

// Writes every file or none: on failure the old files are untouched, no
// temporary file is left, and error names the file and the reason.
[[nodiscard]] bool ReplaceFiles(const std::vector<FileWrite>& files, std::string& error,
                                const std::optional<WriteFault>& fault = std::nullopt);

[[nodiscard]] std::filesystem::path BackupPathOf(const std::filesystem::path& path);

}  // namespace zandolin::editor
