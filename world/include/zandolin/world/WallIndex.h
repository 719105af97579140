#pragma once
// Which walls can touch a box: a grid over the walls as loaded, built once
// per level, so a test near the ball costs what is near the ball and not what
// the whole stage holds. It only narrows the walls down; every rule still
// makes its own tests on the walls it is given, in file order.

#include <array>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <vector>

#include "zandolin/world/Pictures.h"
#include "zandolin/world/Wall.h"

namespace zandolin {

// A region of the world in 64 bits, so that nothing wraps: left <= x < right,
// top <= y < bottom.
struct Region {
  int64_t Left = 0;
  int64_t Top = 0;
  int64_t Right = 0;
  int64_t Bottom = 0;
};

[[nodiscard]] inline bool Within(const Region& inner, const Region& outer) {
  return inner.Left >= outer.Left && inner.Top >= outer.Top && inner.Right <= outer.Right &&
         inner.Bottom <= outer.Bottom;
}

// Whether every edge is a 32-bit coordinate, so the index can answer for it.
[[nodiscard]] inline bool InRange(const Region& r) {
  constexpr int64_t kMin = std::numeric_limits<int32_t>::min();
  constexpr int64_t kMax = std::numeric_limits<int32_t>::max();
  return r.Left >= kMin && r.Top >= kMin && r.Right <= kMax && r.Bottom <= kMax;
}

// A wall a query found: its place in file order and the wall itself, so a
// rule reads what it needs from the list without going back to the walls.
struct FoundWall {
  uint32_t Index = 0;
  zandolin::Wall Wall;
};

class WallIndex {
 public:
  using WallSizes = std::array<PictureSize, PictureSizes::kWallKinds + 1>;

  // Which walls a grid holds, by kind; null for every kind.
  using KindFilter = bool (*)(int kind) noexcept;

  WallIndex() = default;
  WallIndex(const std::vector<Wall>& walls, const WallSizes& sizes, KindFilter keep = nullptr);

  // The wall sizes the grid was laid out with; a game whose pictures differ
  // (only ever a test) must not use it.
  [[nodiscard]] const WallSizes& Sizes() const noexcept { return sizes_; }
  [[nodiscard]] bool Built() const noexcept { return built_; }

  // Replaces out with the walls, rising in index and from `from` on, of every wall
  // of a kind with a picture (and that the filter keeps) whose picture shares a
  // pixel with region, plus
  // every wall so near the ends of the 32-bit range that its boxes may wrap.
  // False when the region is so large, or holds so many walls, that going
  // through every wall is cheaper; out then holds nothing of use.
  [[nodiscard]] bool Find(const Region& region, uint32_t from, std::vector<FoundWall>& out) const;
  // The same into the first `found` places of buffer, which only grows, so
  // a caller that keeps it makes nothing per query.
  [[nodiscard]] bool Find(const Region& region, uint32_t from, std::vector<FoundWall>& buffer,
                          std::size_t& found) const;

  // Bytes the grid holds, for the memory goal.
  [[nodiscard]] std::size_t Bytes() const noexcept;

 private:
  // The grid keeps each wall whole beside its index, so a query reads one
  // run of memory and nobody goes back to the walls for what it found.
  using Entry = FoundWall;
  struct Slot {
    uint64_t Key = 0;  // 0: empty
    uint32_t Start = 0;
    uint32_t End = 0;
  };
  // One level of cells: each wall lies in the level whose cells are at least
  // half its picture's size, in the cell of its top-left corner, so it
  // reaches at most two cells right and down. Where the walls' cells fill
  // their extent well the cells are a flat array column by column; a level
  // of few walls spread far is hashed instead.
  struct Level {
    bool Used = false;
    bool Dense = false;
    int64_t FirstX = 0;  // cell coordinates of the extent's corner
    int64_t FirstY = 0;
    int64_t Columns = 0;
    int64_t Rows = 0;
    int64_t Width = 0;  // the widest and the tallest picture in it
    int64_t Height = 0;
    std::vector<uint32_t> Starts;  // dense: Columns * Rows + 1 offsets into Entries
    std::vector<Slot> Table;       // hashed: open addressing, a power of two
    std::vector<Entry> Entries;    // cell by cell, each cell in file order
  };
  static constexpr int kLevels = 6;

  [[nodiscard]] const Slot* Cell(const Level& level, uint64_t key) const noexcept;

  WallSizes sizes_{};
  bool built_ = false;
  std::size_t wallCount_ = 0;
  std::array<Level, kLevels> levels_{};
  std::array<uint8_t, kLevels> used_{};  // the levels that hold walls
  int usedCount_ = 0;
  std::vector<FoundWall> always_;  // walls at the ends of the range, rising
  // Picture sizes by kind, never below 0.
  std::array<int64_t, PictureSizes::kWallKinds + 1> widths_{};
  std::array<int64_t, PictureSizes::kWallKinds + 1> heights_{};
};

}  // namespace zandolin
