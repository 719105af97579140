#pragma once
// Pieces in the editor: a box of tiles cut from a stage, a piece turned
// left for right, a piece laid into a stage (one undo step), and the
// library of pieces in the data folder's pieces/.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "StageDocument.h"
#include "zandolin/formats/Piece.h"

namespace zandolin::editor {

// The walls and enemies anchored in the box from one corner tile to the
// other (any order, both included; AnchorTile says where an object
// belongs), placed from the box's top-left tile. Bad lines and objects of a
// kind beyond 255 stay behind.
[[nodiscard]] formats::Piece CutPiece(const StageContent& content, const std::string& name, int32_t x0,
                                      int32_t y0, int32_t x1, int32_t y1);

// The piece seen in a mirror: every object keeps its tile's distance from
// the other side, and conveyors run the other way. Enemies have no facing
// in a stage's files (every one sets off to the right), so theirs stays.
[[nodiscard]] formats::Piece MirrorPiece(const formats::Piece& piece);

// The width of an object as the shipped art draws it, which a mirror keeps.
[[nodiscard]] int32_t ObjectWidth(bool enemy, int32_t kind);

// The piece laid with its top-left tile on the tile of (x, y), mirrored when
// asked; the new objects' references (nothing for an empty piece).
std::vector<ObjectRef> PlacePiece(StageDocument& doc, const formats::Piece& piece, int32_t x, int32_t y,
                                  bool mirrored);

struct LibraryPiece {
  std::filesystem::path File;
  formats::Piece Piece;
};
struct PieceLibrary {
  std::vector<LibraryPiece> Pieces;   // by name
  std::vector<std::string> Problems;  // one per file that could not be read
};
// Every *.piece file of folder (none when it is missing).
[[nodiscard]] PieceLibrary ReadPieceLibrary(const std::filesystem::path& folder);

}  // namespace zandolin::editor
