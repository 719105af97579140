#pragma once
// A piece: a part of a stage kept under a name, to be placed again in this
// stage or another. The stage editor saves and places them; the shipped
// library is data/pieces/*.piece.
//
//   zandolin piece 1
//   # comments and blank lines are skipped
//   name = water tower
//   size = 6 9                  tiles across and down
//   wall 0,224,1                x,y,kind as a map file's wall line
//   wall 32,96,12,4             a hint sign keeps its hint number
//   enemy 40,25,2               x,y,kind as an enemy file's line
//
// Positions are pixels from the piece's top-left corner, so an object keeps
// its place within its tile (an enemy stands 7 px into the row above its
// floor). An object may stand a little outside the piece's box (a crusher's
// top, an enemy over the top row), never further than kPieceMargin.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zandolin::formats {

inline constexpr int32_t kPieceVersion = 1;
inline constexpr int32_t kPieceTile = 32;
// The largest piece: a stage's height and a good stretch of its length.
inline constexpr int32_t kMaxPieceTiles = 1000;
// How far outside its box an object may stand, in pixels.
inline constexpr int32_t kPieceMargin = 4 * kPieceTile;
inline constexpr std::size_t kMaxPieceNameBytes = 80;
inline constexpr std::size_t kMaxPieceFileBytes = std::size_t{4} << 20;

struct PieceObject {
  bool Enemy = false;
  int32_t X = 0;
  int32_t Y = 0;
  int32_t Kind = 0;
  std::optional<int32_t> Hint;  // walls only

  bool operator==(const PieceObject&) const = default;
};

struct Piece {
  std::string Name;
  int32_t Width = 1;  // tiles
  int32_t Height = 1;
  std::vector<PieceObject> Objects;  // walls and enemies in the order they were cut

  bool operator==(const Piece&) const = default;
};

struct PieceError {
  int32_t Line = 0;  // 1-based; 0 for the file as a whole
  std::string Reason;
};

// The piece in text, or the first line that is wrong and why. A piece is
// either read whole or not at all: placing half of one is no use.
[[nodiscard]] bool ParsePiece(std::string_view text, Piece& out, PieceError& error);

// The text ParsePiece reads back as the same piece. The name must be one
// IsPieceName accepts.
[[nodiscard]] std::string FormatPiece(const Piece& piece);

// A name fit for a piece: 1 to kMaxPieceNameBytes bytes, no control
// characters, no spaces at either end.
[[nodiscard]] bool IsPieceName(std::string_view name);

// "water tower" -> "water-tower.piece": lower-case letters, digits and
// dashes; empty when nothing of the name is left.
[[nodiscard]] std::string PieceFileName(std::string_view name);

// Reads path; false with "PATH line N: reason" (or "PATH: reason").
[[nodiscard]] bool ReadPieceFile(const std::filesystem::path& path, Piece& out, std::string& error);

// Writes path safely (SafeWrite.h), keeping a replaced file as .bak.
[[nodiscard]] bool WritePieceFile(const std::filesystem::path& path, const Piece& piece, std::string& error);

}  // namespace zandolin::formats
