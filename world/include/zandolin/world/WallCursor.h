#pragma once
// Going through the walls a moving box may touch, in file order, as the full
// loop over all walls would meet them. A rule that moves its box during the
// pass aims the cursor again, from the next wall on, so no wall the full loop
// would test with the new box is passed over. Without a usable index, or for
// a region too large or wrapped around the ends of the 32-bit range, it goes
// through every wall.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

#include "zandolin/world/Level.h"
#include "zandolin/world/Pictures.h"
#include "zandolin/world/WallIndex.h"

namespace zandolin {

// Test builds can turn the index off to compare against the full loops.
bool& UseWallIndex() noexcept;

// Which walls a pass cares about. A pass over the walls that stop enemies
// may be given those only; it still tests each wall's kind, so on the full
// loop it skips the others itself.
enum class WallSet : uint8_t { All, EnemyBlockers };

class WallCursor {
 public:
  // scratch holds the candidates; one per loop, kept by the caller so no
  // pass allocates once it has warmed up.
  WallCursor(const Level& map, const PictureSizes& pictures, std::vector<FoundWall>& scratch,
             WallSet set = WallSet::All)
      : index_(Usable(Of(map, set), pictures) ? &Of(map, set) : nullptr),
        walls_(map.Walls()),
        scratch_(scratch) {}

  // From wall `from` on, the walls that may share a pixel with region. A
  // region that is not within the 32-bit range stands for boxes that wrapped.
  void Aim(const Region& region, std::size_t from) {
    if (!all_ && from >= listFrom_ && Within(region, aimed_)) {
      // The walls already found for a region around this one include every
      // wall this one needs: go on through them.
      pos_ = static_cast<std::size_t>(
          std::lower_bound(scratch_.data(), scratch_.data() + found_, from,
                           [](const FoundWall& f, std::size_t i) { return f.Index < i; }) -
          scratch_.data());
      return;
    }
    next_ = from;
    pos_ = 0;
    listFrom_ = from;
    aimed_ = region;
    all_ = index_ == nullptr || !InRange(region) ||
           !index_->Find(region, static_cast<uint32_t>(std::min<std::size_t>(from, UINT32_MAX)), scratch_,
                         found_);
  }

  // The next wall and its index, or null after the last.
  [[nodiscard]] const Wall* Next(std::size_t& wall) {
    if (all_) {
      if (next_ >= walls_.size()) return nullptr;
      wall = next_++;
      return &walls_[wall];
    }
    if (pos_ >= found_) return nullptr;
    const FoundWall& found = scratch_[pos_++];
    wall = found.Index;
    return &found.Wall;
  }

 private:
  [[nodiscard]] static const WallIndex& Of(const Level& map, WallSet set) {
    return set == WallSet::EnemyBlockers ? map.Layout->EnemyIndex : map.Layout->Index;
  }
  [[nodiscard]] static bool Usable(const WallIndex& index, const PictureSizes& pictures) {
    // Asked for every enemy every frame: one comparison of the two tables
    // (pairs of 32-bit numbers, no padding) instead of a loop over kinds.
    static_assert(sizeof(WallIndex::WallSizes) == sizeof(pictures.Wall));
    static_assert(sizeof(PictureSize) == 2 * sizeof(int32_t));
    return UseWallIndex() && index.Built() &&
           std::memcmp(index.Sizes().data(), pictures.Wall.data(), sizeof(pictures.Wall)) == 0;
  }

  const WallIndex* index_;
  const std::vector<Wall>& walls_;
  std::vector<FoundWall>& scratch_;
  bool all_ = true;
  std::size_t next_ = 0;
  std::size_t pos_ = 0;
  std::size_t found_ = 0;     // how much of scratch the list is
  std::size_t listFrom_ = 0;  // the list holds the walls from here on
  Region aimed_{};
};

// The smallest region holding every box given as edges computed without
// wrapping (in 64 bits); empty boxes add nothing.
class RegionOf {
 public:
  RegionOf& Add(int64_t left, int64_t top, int64_t right, int64_t bottom) {
    // A box out of range may have wrapped, in 32 bits, into a real box even
    // where it is empty in 64 bits.
    if (!(Fits(left) & Fits(top) & Fits(right) & Fits(bottom))) wrapped_ = true;
    if (right <= left || bottom <= top) {
      return *this;
    }
    if (empty_) {
      r_ = Region{left, top, right, bottom};
      empty_ = false;
    } else {
      r_.Left = std::min(r_.Left, left);
      r_.Top = std::min(r_.Top, top);
      r_.Right = std::max(r_.Right, right);
      r_.Bottom = std::max(r_.Bottom, bottom);
    }
    return *this;
  }
  // Outside the 32-bit range when some box wrapped: the cursor then goes
  // through every wall.
  [[nodiscard]] Region Get() const {
    if (wrapped_) return Region{std::numeric_limits<int64_t>::min(), 0, 0, 0};
    return r_;
  }

 private:
  static bool Fits(int64_t v) {
    // One comparison: the range shifted to start at 0.
    return static_cast<uint64_t>(v) + (uint64_t{1} << 31) <= std::numeric_limits<uint32_t>::max();
  }
  Region r_{};
  bool empty_ = true;
  bool wrapped_ = false;
};

}  // namespace zandolin
