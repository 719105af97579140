#pragma once
// Which walls can touch a box: a grid over the walls as loaded, built once
// per level, so a test near the ball costs what is near the ball and not what
// the whole stage holds. It only narrows the walls down; every rule still
// makes its own tests on the walls it is given, in file order.

#include <array>
#include <cstdint>
#include <vector>

#include "zandolin/world/Pictures.h"
#include "zandolin/world/UWall.h"

namespace zandolin {

// A region of the world in 64 bits, so that nothing wraps: left <= x < right,
// top <= y < bottom.
struct Region {
  int64_t Left = 0;
  int64_t Top = 0;
  int64_t Right = 0;
  int64_t Bottom = 0;
};

class WallIndex {
 public:
  using WallSizes = std::array<PictureSize, PictureSizes::kWallKinds + 1>;

  WallIndex() = default;
  WallIndex(const std::vector<Twall>& walls, const WallSizes& sizes);

  // The wall sizes the grid was laid out with; a game whose pictures differ
  // (only ever a test) must not use it.
  [[nodiscard]] const WallSizes& Sizes() const noexcept { return sizes_; }
  [[nodiscard]] bool Built() const noexcept { return built_; }

  // Replaces out with the indices, rising and from `from` on, of every wall
  // of a kind with a picture whose picture may share a pixel with region,
  // plus every wall so near the ends of the 32-bit range that its boxes may
  // wrap. False, with out untouched, when the region is so large that going
  // through every wall is cheaper.
  [[nodiscard]] bool Find(const Region& region, uint32_t from, std::vector<uint32_t>& out) const;

  // Bytes the grid holds, for the memory goal.
  [[nodiscard]] std::size_t Bytes() const noexcept;

 private:
  struct Slot {
    uint64_t Key = 0;  // 0: empty
    uint32_t Start = 0;
    uint32_t End = 0;
  };
  static constexpr int kLevels = 6;

  [[nodiscard]] const Slot* Cell(uint64_t key) const noexcept;

  WallSizes sizes_{};
  bool built_ = false;
  // Each wall lies in the level whose cells are at least its picture's size,
  // so it touches at most four cells there.
  std::array<bool, kLevels> levelUsed_{};
  std::vector<Slot> table_;       // open addressing, a power of two
  std::vector<uint32_t> walls_;   // wall indices cell by cell, rising in each
  std::vector<uint32_t> always_;  // walls at the ends of the range, rising
};

}  // namespace zandolin
