#pragma once
// Which picture of a tile set's sheet a block wears, from its eight
// neighbours of the same kind: a top where nothing lies above, sides, inner
// fill, outer corners and the inner corners where a diagonal neighbour is
// missing. Drawing only; what a block is and where it stops is the world's.
//
// A diagonal neighbour matters only when both blocks beside it are there
// (otherwise an edge runs past that corner anyway), which leaves 47
// different pictures. The sheet holds them in the order of their reduced
// neighbour masks, rising, eight to a row; tools/make_art.py draws them in
// the same order.

#include <array>
#include <cstdint>

namespace zandolin::presentation {

// Neighbour bits, clockwise from above.
enum Neighbour : uint8_t {
  kN = 1U << 0U,
  kNE = 1U << 1U,
  kE = 1U << 2U,
  kSE = 1U << 3U,
  kS = 1U << 4U,
  kSW = 1U << 5U,
  kW = 1U << 6U,
  kNW = 1U << 7U,
};

inline constexpr int kEdgeTiles = 47;
inline constexpr int kEdgeSheetColumns = 8;
// The step between blocks that count as neighbours, and a sheet's cell.
inline constexpr int kTileStep = 32;

// Drops the diagonals that do not change the picture.
[[nodiscard]] constexpr uint8_t ReduceNeighbours(uint8_t mask) noexcept {
  const auto keep = [mask](uint8_t diagonal, uint8_t a, uint8_t b) {
    return (mask & diagonal) != 0 && (mask & a) != 0 && (mask & b) != 0 ? diagonal : 0;
  };
  const auto sides = static_cast<uint8_t>(mask & (kN | kE | kS | kW));
  return static_cast<uint8_t>(sides | keep(kNE, kN, kE) | keep(kSE, kS, kE) | keep(kSW, kS, kW) |
                              keep(kNW, kN, kW));
}

namespace detail {
constexpr std::array<uint8_t, 256> MakeEdgeTable() {
  std::array<uint8_t, 256> index{};
  std::array<bool, 256> used{};
  for (int m = 0; m < 256; ++m) used[ReduceNeighbours(static_cast<uint8_t>(m))] = true;
  std::array<uint8_t, 256> cell{};
  uint8_t next = 0;
  for (int m = 0; m < 256; ++m) {
    if (used[m]) cell[m] = next++;
  }
  for (int m = 0; m < 256; ++m) index[m] = cell[ReduceNeighbours(static_cast<uint8_t>(m))];
  return index;
}
inline constexpr std::array<uint8_t, 256> kEdgeTable = MakeEdgeTable();
}  // namespace detail

// The sheet cell, 0 to 46, for a block with these neighbours.
[[nodiscard]] constexpr int EdgeTile(uint8_t neighbours) noexcept { return detail::kEdgeTable[neighbours]; }

}  // namespace zandolin::presentation
