#pragma once
// How much the program takes from a file before it judges it, so that a file
// of junk, a wrong file or a crafted header costs a message, not gigabytes of
// memory or minutes before the window opens. One place for every limit.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace zandolin::formats {

// Settings, progress, catalogues and look files: a hand-written file of a few
// kilobytes; a megabyte is thousands of times that.
inline constexpr std::size_t kMaxSmallFileBytes = std::size_t{1} << 20;
// A stage file: the largest stage the game plays well (1,000,000 walls, see
// the level-loading benchmark) is about 20 MB of text; three times that.
inline constexpr std::size_t kMaxStageFileBytes = std::size_t{64} << 20;
// A picture's pixels once decoded (4 bytes each): 64 MB, 16,777,216 pixels,
// a 4096 x 4096 picture, 35 times the title picture. Loading one holds the
// file, the decoded pixels and the texture at once, so a picture at the
// limit costs a few hundred megabytes at its peak, never gigabytes.
inline constexpr std::uint64_t kMaxPicturePixels = std::uint64_t{1} << 24;
// A sound effect is bounded by its own limits (kMaxWaveSeconds in
// WaveFile.h), judged from its data chunk's header before the samples are
// read.
// Warnings about one file: the first ones show what is wrong, the rest is a
// count.
inline constexpr std::size_t kMaxWarningsPerFile = 20;

// "52428800 bytes, more than the 1 MB a settings file may have"
[[nodiscard]] std::string TooLargeReason(std::uint64_t size, std::size_t limit, const char* what);

enum class BoundedRead : std::uint8_t { Read, Missing, TooLarge, Unreadable };

// The whole of a file of at most limit bytes (links followed). Missing when
// nothing is there, TooLarge without reading it, Unreadable for a folder or
// a file that cannot be read; reason says why in the last two cases.
[[nodiscard]] BoundedRead ReadBoundedFile(const std::filesystem::path& path, std::size_t limit,
                                          const char* what, std::string& bytes, std::string& reason);

// Keeps the first kMaxWarningsPerFile of the messages from index from on and
// puts "N more problems in FILE" in place of the rest.
void LimitWarnings(std::vector<std::string>& messages, std::size_t from, const std::string& file);

}  // namespace zandolin::formats
