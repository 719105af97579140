#include "zandolin/world/WallIndex.h"

#include <algorithm>
#include <cstddef>
#include <limits>
#include <utility>

#if defined(__linux__)
#include <sys/mman.h>
#endif

#include "zandolin/world/WallCursor.h"

namespace zandolin {
namespace {

constexpr int64_t kInt32Min = std::numeric_limits<int32_t>::min();
constexpr int64_t kInt32Max = std::numeric_limits<int32_t>::max();
// Boxes reach at most this far beyond a picture's edges or wrap inside it
// (insets of 10, the seven foot rows): walls this near the ends of the range
// are tested always, like the full loop tests them.
constexpr int64_t kEdgeMargin = 64;
// Level 0 holds pictures up to 64 px a side in cells of 32 px; each level
// is 4 times wider. Cells half a picture's size keep what a query reads
// close to what it asks for.
constexpr int kShift0 = 5;
// A query over more cells than this goes through every wall instead.
constexpr int64_t kMostCells = 1024;
// A level lies flat when its extent has at most this many cells per wall
// (plus a few for small levels): four bytes a cell, so the grid stays within
// a few dozen bytes a wall however the walls are spread.
constexpr int64_t kDenseCellsPerWall = 8;
constexpr int64_t kDenseCellsFree = 65536;
// A query that gathers more walls than this, and more than this share of all
// walls, goes through every wall instead: putting them in order would cost
// more than the full loop.
constexpr std::size_t kManyCandidates = 4096;
constexpr std::size_t kManyCandidatesShare = 8;  // one in eight
// Candidates from a few cells are put in order by insertion; more by sorting.
constexpr std::size_t kInsertionSortMost = 24;

[[nodiscard]] constexpr int Shift(int level) noexcept { return kShift0 + 2 * level; }

// Floor division by a power of two, for negative coordinates too.
[[nodiscard]] constexpr int64_t CellOf(int64_t v, int shift) noexcept { return v >> shift; }

[[nodiscard]] constexpr uint64_t KeyOf(int64_t cx, int64_t cy) noexcept {
  // Cells fit in 28 bits at the finest level (32 bits less 5, plus a sign);
  // the bias keeps them positive and 0 free for an empty slot.
  constexpr int64_t kBias = int64_t{1} << 27;
  return (static_cast<uint64_t>(cx + kBias) << 29) | static_cast<uint64_t>(cy + kBias + 1);
}

[[nodiscard]] uint64_t Hash(uint64_t key) noexcept {
  key ^= key >> 33;
  key *= 0xFF51AFD7ED558CCDULL;
  key ^= key >> 33;
  return key;
}

[[nodiscard]] bool Touches(int64_t left, int64_t top, int64_t right, int64_t bottom,
                           const Region& r) noexcept {
  return (left < r.Right) & (right > r.Left) & (top < r.Bottom) & (bottom > r.Top);
}

[[nodiscard]] bool Before(const FoundWall& a, const FoundWall& b) noexcept { return a.Index < b.Index; }

void PutInOrder(FoundWall* out, std::size_t count) {
  if (count <= kInsertionSortMost) {
    for (std::size_t i = 1; i < count; ++i) {
      const FoundWall v = out[i];
      std::size_t j = i;
      for (; j > 0 && out[j - 1].Index > v.Index; --j) {
        out[j] = out[j - 1];
      }
      out[j] = v;
    }
  } else {
    std::sort(out, out + count, Before);
  }
}

// Reserves room for a large array and, where the system offers it, asks for
// it in huge pages before it is first written: a long stage's grid spans
// tens of megabytes, and a pass over its enemies reads all over them, which
// with small pages costs a page-table walk nearly every time.
template <typename T>
void ReserveLarge(std::vector<T>& v, std::size_t count) {
  v.reserve(count);
#if defined(__linux__) && defined(MADV_HUGEPAGE)
  constexpr uintptr_t kHuge = uintptr_t{2} << 20;
  const auto begin = reinterpret_cast<uintptr_t>(v.data());
  const uintptr_t end = begin + count * sizeof(T);
  const uintptr_t first = (begin + kHuge - 1) & ~(kHuge - 1);
  const uintptr_t last = end & ~(kHuge - 1);
  if (last > first) {
    // Only advice: without it the array works the same, only slower.
    // The advice is for whole huge pages inside the array, so the address is
    // worked out as a number.
    (void)madvise(reinterpret_cast<void*>(first), last - first,  // NOLINT(performance-no-int-to-ptr)
                  MADV_HUGEPAGE);
  }
#endif
}

}  // namespace

WallIndex::WallIndex(const std::vector<Wall>& walls, const WallSizes& sizes, KindFilter keep)
    : sizes_(sizes), built_(true), wallCount_(walls.size()) {
  const auto kept = [&](uint8_t kind) {
    return PictureSizes::HasWallPicture(kind) && (keep == nullptr || keep(kind));
  };
  // The level of every kind's picture; kLevels for pictures too large for
  // any, which are tested always.
  std::array<int, PictureSizes::kWallKinds + 1> levelOf{};
  for (int kind = 1; kind <= PictureSizes::kWallKinds; ++kind) {
    const PictureSize size = sizes[static_cast<std::size_t>(kind)];
    const int64_t side = std::max<int64_t>({size.Width, size.Height, 0});
    int level = 0;
    while (level < kLevels && side > (int64_t{2} << Shift(level))) {
      ++level;
    }
    levelOf[static_cast<std::size_t>(kind)] = level;
    widths_[static_cast<std::size_t>(kind)] = std::max(size.Width, 0);
    heights_[static_cast<std::size_t>(kind)] = std::max(size.Height, 0);
  }
  // Where wall i goes: false for walls that take part in nothing or are
  // tested always.
  struct Placed {
    int Level = 0;
    int64_t Cx = 0;
    int64_t Cy = 0;
    Entry Box;
  };
  const auto place = [&](std::size_t i, Placed& at) {
    const Wall& w = walls[i];
    if (!kept(w.Kind)) {
      return false;
    }
    const PictureSize size = sizes[w.Kind];
    const int64_t width = std::max(size.Width, 0);
    const int64_t height = std::max(size.Height, 0);
    const int64_t x = w.X;
    const int64_t y = w.Y;
    at.Level = levelOf[w.Kind];
    if (x - kEdgeMargin < kInt32Min || x + width + kEdgeMargin > kInt32Max || y - kEdgeMargin < kInt32Min ||
        y + height + kEdgeMargin > kInt32Max || at.Level == kLevels) {
      return false;
    }
    const int shift = Shift(at.Level);
    at.Cx = CellOf(x, shift);
    at.Cy = CellOf(y, shift);
    at.Box = Entry{static_cast<uint32_t>(i), w};
    return true;
  };

  struct Extent {
    int64_t MinX = std::numeric_limits<int64_t>::max();
    int64_t MinY = std::numeric_limits<int64_t>::max();
    int64_t MaxX = std::numeric_limits<int64_t>::min();
    int64_t MaxY = std::numeric_limits<int64_t>::min();
    int64_t Width = 0;  // the widest and the tallest picture
    int64_t Height = 0;
    std::size_t Count = 0;
  };
  std::array<Extent, kLevels> extents{};
  Placed at;
  for (std::size_t i = 0; i < walls.size(); ++i) {
    if (!place(i, at)) {
      const Wall& w = walls[i];
      if (kept(w.Kind)) {
        always_.push_back(FoundWall{static_cast<uint32_t>(i), w});
      }
      continue;
    }
    Extent& e = extents[static_cast<std::size_t>(at.Level)];
    e.Width = std::max(e.Width, widths_[walls[i].Kind]);
    e.Height = std::max(e.Height, heights_[walls[i].Kind]);
    e.MinX = std::min(e.MinX, at.Cx);
    e.MinY = std::min(e.MinY, at.Cy);
    e.MaxX = std::max(e.MaxX, at.Cx);
    e.MaxY = std::max(e.MaxY, at.Cy);
    ++e.Count;
  }

  std::vector<std::pair<uint64_t, Entry>> hashed;
  for (int l = 0; l < kLevels; ++l) {
    const Extent& e = extents[static_cast<std::size_t>(l)];
    Level& level = levels_[static_cast<std::size_t>(l)];
    if (e.Count == 0) {
      continue;
    }
    level.Used = true;
    used_[static_cast<std::size_t>(usedCount_++)] = static_cast<uint8_t>(l);
    level.Width = e.Width;
    level.Height = e.Height;
    level.FirstX = e.MinX;
    level.FirstY = e.MinY;
    level.Columns = e.MaxX - e.MinX + 1;  // at most 2^27 each: the product fits
    level.Rows = e.MaxY - e.MinY + 1;
    const int64_t cells = level.Columns * level.Rows;
    level.Dense = cells <= kDenseCellsPerWall * static_cast<int64_t>(e.Count) + kDenseCellsFree;
    ReserveLarge(level.Entries, e.Count);
    level.Entries.resize(e.Count);
    if (level.Dense) {
      // Counted into place: walls meet their cells in file order.
      ReserveLarge(level.Starts, static_cast<std::size_t>(cells) + 1);
      level.Starts.assign(static_cast<std::size_t>(cells) + 1, 0);
      const auto cellOf = [&](const Placed& p) {
        return static_cast<std::size_t>((p.Cx - level.FirstX) * level.Rows + (p.Cy - level.FirstY));
      };
      for (std::size_t i = 0; i < walls.size(); ++i) {
        if (place(i, at) && at.Level == l) {
          ++level.Starts[cellOf(at) + 1];
        }
      }
      for (std::size_t c = 1; c < level.Starts.size(); ++c) {
        level.Starts[c] += level.Starts[c - 1];
      }
      for (std::size_t i = 0; i < walls.size(); ++i) {
        if (place(i, at) && at.Level == l) {
          level.Entries[level.Starts[cellOf(at)]++] = at.Box;
        }
      }
      // Each start was moved on to the next cell's; move them back.
      for (std::size_t c = level.Starts.size() - 1; c > 0; --c) {
        level.Starts[c] = level.Starts[c - 1];
      }
      level.Starts[0] = 0;
      continue;
    }
    hashed.clear();
    hashed.reserve(e.Count);
    for (std::size_t i = 0; i < walls.size(); ++i) {
      if (place(i, at) && at.Level == l) {
        hashed.emplace_back(KeyOf(at.Cx, at.Cy), at.Box);
      }
    }
    // By cell, and within a cell in file order (entries were made in it).
    std::stable_sort(hashed.begin(), hashed.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    std::size_t cellCount = 0;
    for (std::size_t i = 0; i < hashed.size(); ++i) {
      if (i == 0 || hashed[i].first != hashed[i - 1].first) {
        ++cellCount;
      }
    }
    std::size_t capacity = 16;
    while (capacity < cellCount * 2) {
      capacity *= 2;
    }
    level.Table.assign(capacity, Slot{});
    for (std::size_t i = 0; i < hashed.size();) {
      std::size_t end = i;
      while (end < hashed.size() && hashed[end].first == hashed[i].first) {
        level.Entries[end] = hashed[end].second;
        ++end;
      }
      std::size_t slot = Hash(hashed[i].first) & (capacity - 1);
      while (level.Table[slot].Key != 0) {
        slot = (slot + 1) & (capacity - 1);
      }
      level.Table[slot] = Slot{hashed[i].first, static_cast<uint32_t>(i), static_cast<uint32_t>(end)};
      i = end;
    }
  }
}

const WallIndex::Slot* WallIndex::Cell(const Level& level, uint64_t key) const noexcept {
  const std::size_t mask = level.Table.size() - 1;
  for (std::size_t at = Hash(key) & mask;; at = (at + 1) & mask) {
    const Slot& slot = level.Table[at];
    if (slot.Key == key) {
      return &slot;
    }
    if (slot.Key == 0) {
      return nullptr;
    }
  }
}

bool WallIndex::Find(const Region& region, uint32_t from, std::vector<FoundWall>& out) const {
  std::size_t count = 0;
  if (!Find(region, from, out, count)) {
    return false;
  }
  out.resize(count);
  return true;
}

bool WallIndex::Find(const Region& region, uint32_t from, std::vector<FoundWall>& buffer,
                     std::size_t& found) const {
  if (!built_) {
    return false;
  }
  // The buffer only grows: the walls are written into it and counted, and
  // nothing is made only to be overwritten.
  std::size_t count = 0;
  const auto room = [&](std::size_t more) {
    if (buffer.size() < count + more) {
      buffer.resize(std::max({count + more, buffer.size() * 2, std::size_t{64}}));
    }
  };
  const auto addAlways = [&] {
    room(always_.size());
    for (const FoundWall& f : always_) {
      buffer[count] = f;
      count += f.Index >= from ? 1 : 0;
    }
  };
  if (region.Right <= region.Left || region.Bottom <= region.Top) {
    // Nothing can share a pixel with an empty region; the walls at the ends
    // of the range are still everyone's.
    addAlways();
    found = count;
    return true;
  }
  // The cells of each level that may hold a wall reaching into the region:
  // a wall lies in the cell of its corner and reaches right and down of it
  // by its picture's size. Only cells within the level's extent hold walls.
  struct Span {
    int64_t X0, X1, Y0, Y1;
  };
  std::array<Span, kLevels> spans;
  int64_t cellCount = 0;
  for (int u = 0; u < usedCount_; ++u) {
    const int l = used_[static_cast<std::size_t>(u)];
    const Level& level = levels_[static_cast<std::size_t>(l)];
    Span& s = spans[static_cast<std::size_t>(u)];
    const int shift = Shift(l);
    s.X0 = std::max(CellOf(region.Left - level.Width + 1, shift) - level.FirstX, int64_t{0});
    s.X1 = std::min(CellOf(region.Right - 1, shift) - level.FirstX, level.Columns - 1);
    s.Y0 = std::max(CellOf(region.Top - level.Height + 1, shift) - level.FirstY, int64_t{0});
    s.Y1 = std::min(CellOf(region.Bottom - 1, shift) - level.FirstY, level.Rows - 1);
    if (s.X1 >= s.X0 && s.Y1 >= s.Y0) {
      // A flat level reads a column's cells as one run.
      cellCount += (s.X1 - s.X0 + 1) * (level.Dense ? 1 : s.Y1 - s.Y0 + 1);
      if (cellCount > kMostCells) {
        return false;
      }
    }
  }
  // Every wall of a run is written and kept only when it touches, so the
  // loop has no branch to mispredict on the walls it passes over.
  const auto gather = [&](const Entry* first, const Entry* last) {
    room(static_cast<std::size_t>(last - first));
    FoundWall* dst = buffer.data();
    for (const Entry* e = first; e != last; ++e) {
      dst[count] = *e;
      const int64_t x = e->Wall.X;
      const int64_t y = e->Wall.Y;
      const uint8_t kind = e->Wall.Kind;
      const bool keep = (e->Index >= from) & Touches(x, y, x + widths_[kind], y + heights_[kind], region);
      count += keep ? 1 : 0;
    }
  };
  std::size_t scanned = 0;
  const std::size_t tooMany = std::max(kManyCandidates, wallCount_ / kManyCandidatesShare);
  for (int u = 0; u < usedCount_; ++u) {
    const Level& level = levels_[static_cast<std::size_t>(used_[static_cast<std::size_t>(u)])];
    const Span& s = spans[static_cast<std::size_t>(u)];
    if (s.X1 < s.X0 || s.Y1 < s.Y0) {
      continue;
    }
    const Entry* entries = level.Entries.data();
    for (int64_t cx = s.X0; cx <= s.X1; ++cx) {
      if (level.Dense) {
        // A column's cells lie one after another: one run of walls.
        const std::size_t column = static_cast<std::size_t>(cx * level.Rows);
        const uint32_t start = level.Starts[column + static_cast<std::size_t>(s.Y0)];
        const uint32_t end = level.Starts[column + static_cast<std::size_t>(s.Y1) + 1];
        scanned += end - start;
        if (scanned > tooMany) {
          return false;
        }
        gather(entries + start, entries + end);
        continue;
      }
      for (int64_t cy = s.Y0; cy <= s.Y1; ++cy) {
        const Slot* cell = Cell(level, KeyOf(cx + level.FirstX, cy + level.FirstY));
        if (cell == nullptr) {
          continue;
        }
        scanned += cell->End - cell->Start;
        if (scanned > tooMany) {
          return false;
        }
        gather(entries + cell->Start, entries + cell->End);
      }
    }
  }
  addAlways();
  if (!std::is_sorted(buffer.data(), buffer.data() + count, Before)) {
    PutInOrder(buffer.data(), count);
  }
  found = count;
  return true;
}

std::size_t WallIndex::Bytes() const noexcept {
  std::size_t bytes = always_.capacity() * sizeof(FoundWall);
  for (const Level& level : levels_) {
    bytes += level.Starts.capacity() * sizeof(uint32_t) + level.Table.capacity() * sizeof(Slot) +
             level.Entries.capacity() * sizeof(Entry);
  }
  return bytes;
}

}  // namespace zandolin

namespace zandolin {

bool& UseWallIndex() noexcept {
  static bool use = true;
  return use;
}

}  // namespace zandolin
