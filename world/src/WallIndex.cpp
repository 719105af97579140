#include "zandolin/world/WallIndex.h"

#include <algorithm>
#include <cstddef>
#include <limits>
#include <utility>

#include "zandolin/world/WallCursor.h"

namespace zandolin {
namespace {

constexpr int64_t kInt32Min = std::numeric_limits<int32_t>::min();
constexpr int64_t kInt32Max = std::numeric_limits<int32_t>::max();
// Boxes reach at most this far beyond a picture's edges or wrap inside it
// (insets of 10, the seven foot rows): walls this near the ends of the range
// are tested always, like the full loop tests them.
constexpr int64_t kEdgeMargin = 64;
constexpr int kShift0 = 6;  // level 0: cells of 64 px; each level is 4 times wider
// A query over more cells than this goes through every wall instead.
constexpr int64_t kMostCells = 1024;

[[nodiscard]] constexpr int Shift(int level) noexcept { return kShift0 + 2 * level; }

// Floor division by a power of two, for negative coordinates too.
[[nodiscard]] constexpr int64_t CellOf(int64_t v, int shift) noexcept { return v >> shift; }

[[nodiscard]] constexpr uint64_t KeyOf(int level, int64_t cx, int64_t cy) noexcept {
  // Cells fit in 27 bits at the finest level (32 bits less 6, plus a sign);
  // the level keeps keys of different levels apart, and + 1 keeps 0 free.
  constexpr int64_t kBias = int64_t{1} << 27;
  return (static_cast<uint64_t>(level + 1) << 58) | (static_cast<uint64_t>(cx + kBias) << 29) |
         static_cast<uint64_t>(cy + kBias);
}

[[nodiscard]] uint64_t Hash(uint64_t key) noexcept {
  key ^= key >> 33;
  key *= 0xFF51AFD7ED558CCDULL;
  key ^= key >> 33;
  return key;
}

}  // namespace

WallIndex::WallIndex(const std::vector<Twall>& walls, const WallSizes& sizes) : sizes_(sizes), built_(true) {
  std::vector<std::pair<uint64_t, uint32_t>> entries;
  entries.reserve(walls.size() + walls.size() / 2);
  for (std::size_t i = 0; i < walls.size(); ++i) {
    const Twall& w = walls[i];
    if (!PictureSizes::HasWallPicture(w.Kind)) {
      continue;  // takes part in nothing
    }
    const auto index = static_cast<uint32_t>(i);
    const PictureSize size = sizes[w.Kind];
    const int64_t width = std::max(size.Width, 0);
    const int64_t height = std::max(size.Height, 0);
    const int64_t x = w.X;
    const int64_t y = w.Y;
    int level = 0;
    while (level < kLevels && std::max(width, height) > (int64_t{1} << Shift(level))) {
      ++level;
    }
    if (x - kEdgeMargin < kInt32Min || x + width + kEdgeMargin > kInt32Max || y - kEdgeMargin < kInt32Min ||
        y + height + kEdgeMargin > kInt32Max || level == kLevels) {
      always_.push_back(index);
      continue;
    }
    const int shift = Shift(level);
    levelUsed_[static_cast<std::size_t>(level)] = true;
    // An empty picture still gets its one cell.
    const int64_t lastX = x + std::max<int64_t>(width, 1) - 1;
    const int64_t lastY = y + std::max<int64_t>(height, 1) - 1;
    for (int64_t cx = CellOf(x, shift); cx <= CellOf(lastX, shift); ++cx) {
      for (int64_t cy = CellOf(y, shift); cy <= CellOf(lastY, shift); ++cy) {
        entries.emplace_back(KeyOf(level, cx, cy), index);
      }
    }
  }
  // By cell, and within a cell in file order (entries were made in it).
  std::stable_sort(entries.begin(), entries.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });

  std::size_t cells = 0;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    if (i == 0 || entries[i].first != entries[i - 1].first) {
      ++cells;
    }
  }
  std::size_t capacity = 16;
  while (capacity < cells * 2) {
    capacity *= 2;
  }
  table_.assign(capacity, Slot{});
  walls_.resize(entries.size());
  for (std::size_t i = 0; i < entries.size();) {
    std::size_t end = i;
    while (end < entries.size() && entries[end].first == entries[i].first) {
      walls_[end] = entries[end].second;
      ++end;
    }
    std::size_t at = Hash(entries[i].first) & (capacity - 1);
    while (table_[at].Key != 0) {
      at = (at + 1) & (capacity - 1);
    }
    table_[at] = Slot{entries[i].first, static_cast<uint32_t>(i), static_cast<uint32_t>(end)};
    i = end;
  }
}

const WallIndex::Slot* WallIndex::Cell(uint64_t key) const noexcept {
  const std::size_t mask = table_.size() - 1;
  for (std::size_t at = Hash(key) & mask;; at = (at + 1) & mask) {
    const Slot& slot = table_[at];
    if (slot.Key == key) {
      return &slot;
    }
    if (slot.Key == 0) {
      return nullptr;
    }
  }
}

bool WallIndex::Find(const Region& region, uint32_t from, std::vector<uint32_t>& out) const {
  if (!built_) {
    return false;
  }
  if (region.Right <= region.Left || region.Bottom <= region.Top) {
    // Nothing can share a pixel with an empty region; the walls at the ends
    // of the range are still everyone's.
    out.clear();
    for (const uint32_t i : always_) {
      if (i >= from) out.push_back(i);
    }
    return true;
  }
  int64_t cellCount = 0;
  for (int level = 0; level < kLevels; ++level) {
    if (!levelUsed_[static_cast<std::size_t>(level)]) {
      continue;
    }
    const int shift = Shift(level);
    cellCount += (CellOf(region.Right - 1, shift) - CellOf(region.Left, shift) + 1) *
                 (CellOf(region.Bottom - 1, shift) - CellOf(region.Top, shift) + 1);
    if (cellCount > kMostCells) {
      return false;
    }
  }
  out.clear();
  if (table_.empty()) {
    for (const uint32_t i : always_) {
      if (i >= from) out.push_back(i);
    }
    return true;
  }
  bool sorted = true;
  for (int level = 0; level < kLevels; ++level) {
    if (!levelUsed_[static_cast<std::size_t>(level)]) {
      continue;
    }
    const int shift = Shift(level);
    const int64_t x0 = CellOf(region.Left, shift);
    const int64_t x1 = CellOf(region.Right - 1, shift);
    const int64_t y0 = CellOf(region.Top, shift);
    const int64_t y1 = CellOf(region.Bottom - 1, shift);
    for (int64_t cx = x0; cx <= x1; ++cx) {
      for (int64_t cy = y0; cy <= y1; ++cy) {
        const Slot* cell = Cell(KeyOf(level, cx, cy));
        if (cell == nullptr) {
          continue;
        }
        const uint32_t* first = walls_.data() + cell->Start;
        const uint32_t* last = walls_.data() + cell->End;
        first = std::lower_bound(first, last, from);
        if (first != last && !out.empty() && *first <= out.back()) {
          sorted = false;
        }
        out.insert(out.end(), first, last);
      }
    }
  }
  if (!always_.empty()) {
    for (const uint32_t i : always_) {
      if (i >= from) {
        if (!out.empty() && i <= out.back()) sorted = false;
        out.push_back(i);
      }
    }
  }
  if (!sorted) {
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
  }
  return true;
}

std::size_t WallIndex::Bytes() const noexcept {
  return table_.capacity() * sizeof(Slot) + walls_.capacity() * sizeof(uint32_t) +
         always_.capacity() * sizeof(uint32_t);
}

}  // namespace zandolin

namespace zandolin {

bool& UseWallIndex() noexcept {
  static bool use = true;
  return use;
}

}  // namespace zandolin
