#include "zandolin/formats/GameFiles.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <system_error>
#include <vector>

namespace zandolin::formats {
namespace {

namespace fs = std::filesystem;

constexpr std::size_t kReadChunk = std::size_t{64} * 1024;

// Only ASCII letters fold: every name the game uses is ASCII, and folding
// other bytes would depend on an encoding the files never declared.
[[nodiscard]] char FoldCase(char c) noexcept {
  return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

[[nodiscard]] bool SameIgnoringCase(std::string_view a, std::string_view b) noexcept {
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return FoldCase(x) == FoldCase(y); });
}

// The parts of a game file name, or nothing for a name that must not be
// opened: empty, absolute, with a drive or stream colon, with "..", or ending
// in a separator (a directory, never a file).
[[nodiscard]] std::optional<std::vector<std::string>> SplitName(std::string_view name) {
  if (name.empty() || name.find('\0') != std::string_view::npos || name.find(':') != std::string_view::npos) {
    return std::nullopt;
  }
  const auto isSeparator = [](char c) { return c == '\\' || c == '/'; };
  if (isSeparator(name.front()) || isSeparator(name.back())) {
    return std::nullopt;
  }
  std::vector<std::string> parts;
  std::size_t start = 0;
  for (std::size_t i = 0; i <= name.size(); ++i) {
    if (i < name.size() && !isSeparator(name[i])) {
      continue;
    }
    const std::string_view part = name.substr(start, i - start);
    start = i + 1;
    if (part == "..") {
      return std::nullopt;
    }
    // Doubled separators and "." parts name the same folder, as on Windows.
    if (!part.empty() && part != ".") {
      parts.emplace_back(part);
    }
  }
  if (parts.empty()) {
    return std::nullopt;
  }
  return parts;
}

// Entries of dir that match part: the exact spelling first, then the others
// that differ only in case, in byte order of their names so that the same
// folder always resolves the same way.
[[nodiscard]] std::vector<std::string> Candidates(const fs::path& dir, const std::string& part) {
  std::vector<std::string> exact;
  std::vector<std::string> others;
  std::error_code ec;
  if (fs::exists(fs::symlink_status(dir / part, ec))) {
    exact.push_back(part);
  }
  fs::directory_iterator it(dir.empty() ? fs::path(".") : dir, ec);
  for (; !ec && it != fs::directory_iterator(); it.increment(ec)) {
    std::string entry = it->path().filename().string();
    if (entry != part && SameIgnoringCase(entry, part)) {
      others.push_back(std::move(entry));
    }
  }
  std::sort(others.begin(), others.end());
  exact.insert(exact.end(), others.begin(), others.end());
  return exact;
}

// Depth-first over the candidates, so a folder "pic" holding no such file
// does not hide the file in a folder "PIC" beside it.
[[nodiscard]] std::optional<fs::path> Resolve(const fs::path& dir, const std::vector<std::string>& parts,
                                              std::size_t index) {
  const bool last = index + 1 == parts.size();
  for (const std::string& candidate : Candidates(dir, parts[index])) {
    const fs::path path = dir / candidate;
    std::error_code ec;
    const fs::file_status status = fs::status(path, ec);  // follows links
    if (last && fs::is_regular_file(status)) {
      return path;
    }
    if (!last && fs::is_directory(status)) {
      if (auto found = Resolve(path, parts, index + 1)) {
        return found;
      }
    }
  }
  return std::nullopt;
}

}  // namespace

std::optional<std::string> ResolvePath(std::string_view name) {
  const auto parts = SplitName(name);
  if (!parts) {
    return std::nullopt;
  }
  const auto path = Resolve(fs::path(), *parts, 0);
  if (!path) {
    return std::nullopt;
  }
  return path->string();
}

std::optional<std::string> GameFiles::Read(std::string_view name) {
  return ReadAtMost(name, std::string::npos);
}

std::optional<std::string> GameFiles::ReadAtMost(std::string_view name, std::size_t maxBytes) {
  const auto path = ResolvePath(name);
  if (!path) {
    return std::nullopt;
  }
  std::ifstream in(*path, std::ios::binary);
  if (!in) {
    return std::nullopt;
  }
  std::string data;
  std::array<char, kReadChunk> chunk{};
  while (data.size() < maxBytes) {
    const std::size_t want = std::min(chunk.size(), maxBytes - data.size());
    in.read(chunk.data(), static_cast<std::streamsize>(want));
    if (in.gcount() <= 0) {
      break;
    }
    data.append(chunk.data(), static_cast<std::size_t>(in.gcount()));
  }
  if (in.bad()) {
    return std::nullopt;
  }
  return data;
}

bool GameFiles::Exists(std::string_view name) { return ResolvePath(name).has_value(); }

std::optional<std::set<int32_t>> GameFiles::NumberedFiles(std::string_view prefix, std::string_view suffix) {
  const auto isSeparator = [](char c) { return c == '\\' || c == '/'; };
  if (std::any_of(prefix.begin(), prefix.end(), isSeparator) ||
      std::any_of(suffix.begin(), suffix.end(), isSeparator)) {
    return std::nullopt;  // names in the current folder only
  }
  std::set<int32_t> numbers;
  std::error_code ec;
  for (fs::directory_iterator it(".", ec); !ec && it != fs::directory_iterator(); it.increment(ec)) {
    const std::string entry = it->path().filename().string();
    if (entry.size() <= prefix.size() + suffix.size() ||
        !SameIgnoringCase(std::string_view(entry).substr(0, prefix.size()), prefix) ||
        !SameIgnoringCase(std::string_view(entry).substr(entry.size() - suffix.size()), suffix)) {
      continue;
    }
    const std::string_view digits =
        std::string_view(entry).substr(prefix.size(), entry.size() - prefix.size() - suffix.size());
    // As the game writes numbers: decimal, no sign, no leading zero.
    if (digits.size() > 10 || digits.front() == '0' ||
        !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; })) {
      continue;
    }
    const int64_t n = std::stoll(std::string(digits));
    if (n > INT32_MAX) {
      continue;
    }
    // Exists takes the first spelling that is a regular file, links
    // followed; any one such spelling is enough here.
    std::error_code statusError;
    if (fs::is_regular_file(it->status(statusError))) {
      numbers.insert(static_cast<int32_t>(n));
    }
  }
  if (ec) {
    return std::nullopt;
  }
  return numbers;
}

}  // namespace zandolin::formats
