/*
 * Cuts pieces out of a stage, mirrors them, lays them into a stage and reads the library of piece
 * files. Objects in a piece are stored relative to the origin of the box's top-left tile; CutPiece
 * subtracts that origin and PlacePiece lets the document's Paste add the new one. Walls and
 * enemies share one list and have overlapping kind numbers, so a kind means something only
 * together with the Enemy flag.
 */
#include "Pieces.h"

#include <algorithm>
#include <system_error>

#include "zandolin/world/Kinds.h"
#include "zandolin/world/Wrap.h"

namespace zandolin::editor {

formats::Piece CutPiece(const StageContent& content, const std::string& name, int32_t x0, int32_t y0,
                        int32_t x1, int32_t y1) {
  const int32_t left = TileOrigin(std::min(x0, x1));
  const int32_t top = TileOrigin(std::min(y0, y1));
  const int32_t right = TileOrigin(std::max(x0, x1));
  const int32_t bottom = TileOrigin(std::max(y0, y1));
  formats::Piece piece;
  piece.Name = name;
  // Counted in 64 bits, as the corners may lie further apart than 32 bits can hold. Corners at 40
  // and 100 give tile origins 32 and 96, thus 64 / 32 + 1 = 3 tiles.
  piece.Width =
      static_cast<int32_t>(std::min<int64_t>((int64_t{right} - left) / kTile + 1, formats::kMaxPieceTiles));
  piece.Height =
      static_cast<int32_t>(std::min<int64_t>((int64_t{bottom} - top) / kTile + 1, formats::kMaxPieceTiles));
  // The last tile follows from the limited size, so objects past the largest piece are left out
  // and not stored outside its bounds.
  const int64_t lastX = int64_t{left} + int64_t{piece.Width - 1} * kTile;
  const int64_t lastY = int64_t{top} + int64_t{piece.Height - 1} * kTile;
  const auto take = [&](const std::vector<StageObject>& list, Layer layer) {
    for (const StageObject& o : list) {
      if (o.Broken || o.Kind < 1 || o.Kind > 255) {
        continue;
      }
      // The anchor tile decides whether an object belongs, but its own position is what gets
      // stored. A goal anchored in the box's top row therefore has a Y of -32, as its upper tile
      // sticks out of the box.
      const Point at = AnchorTile(layer, o.Kind, o.X, o.Y);
      if (at.X < left || at.X > lastX || at.Y < top || at.Y > lastY) {
        continue;
      }
      formats::PieceObject p{layer == Layer::Enemy, static_cast<int32_t>(int64_t{o.X} - left),
                             static_cast<int32_t>(int64_t{o.Y} - top), o.Kind, std::nullopt};
      if (layer == Layer::Wall && o.Kind == kHintSign) {
        p.Hint = o.Hint;
      }
      piece.Objects.push_back(p);
    }
  };
  take(content.Walls, Layer::Wall);
  take(content.Enemies, Layer::Enemy);
  return piece;
}

int32_t ObjectWidth(bool enemy, int32_t kind) {
  if (enemy && kind == kPlatform) {
    return 96;
  }
  if (enemy && kind == kCrusher) {
    return 50;
  }
  return kTile;
}

// An object's right edge becomes its left one, so its width counts: in a piece 160 px wide, a
// platform at 32 lands at 160 - 32 - 96 = 32, and a one-tile wall at 0 lands at 128. Mirroring
// twice gives the first piece again.
formats::Piece MirrorPiece(const formats::Piece& piece) {
  formats::Piece out = piece;
  const int32_t width = piece.Width * kTile;
  for (formats::PieceObject& o : out.Objects) {
    o.X = width - o.X - ObjectWidth(o.Enemy, o.Kind);
    // The Enemy flag is tested too, since an enemy may have the same number as a conveyor. The
    // else keeps a conveyor just turned from being turned back.
    if (!o.Enemy && o.Kind == kConveyorLeft) {
      o.Kind = kConveyorRight;
    } else if (!o.Enemy && o.Kind == kConveyorRight) {
      o.Kind = kConveyorLeft;
    }
  }
  return out;
}

// Mirrors first, then pastes the lot in one call, so a single undo takes the piece out again. The
// coordinates handed on are still relative to the piece; Paste shifts them by the target tile's
// origin.
std::vector<ObjectRef> PlacePiece(StageDocument& doc, const formats::Piece& piece, int32_t x, int32_t y,
                                  bool mirrored) {
  const formats::Piece laid = mirrored ? MirrorPiece(piece) : piece;
  std::vector<StageObject> objects;
  std::vector<Layer> layers;
  for (const formats::PieceObject& o : laid.Objects) {
    StageObject s;
    s.X = o.X;
    s.Y = o.Y;
    s.Kind = o.Kind;
    s.Hint = o.Enemy ? std::nullopt : o.Hint;
    objects.push_back(std::move(s));
    layers.push_back(o.Enemy ? Layer::Enemy : Layer::Wall);
  }
  return doc.Paste(objects, layers, TileOrigin(x), TileOrigin(y));
}

PieceLibrary ReadPieceLibrary(const std::filesystem::path& folder) {
  PieceLibrary library;
  std::error_code ec;
  // A missing folder sets ec at once and the loop never runs, which leaves an empty library
  // without a problem entry.
  for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    if (it->path().extension() != ".piece") {
      continue;
    }
    LibraryPiece entry{it->path(), {}};
    std::string error;
    if (ReadPieceFile(it->path(), entry.Piece, error)) {
      library.Pieces.push_back(std::move(entry));
    } else {
      library.Problems.push_back(error);
    }
  }
  // Directories are listed in no particular order, so sorting keeps the panel's list and its
  // indices steady between reads.
  std::sort(library.Pieces.begin(), library.Pieces.end(),
            [](const LibraryPiece& a, const LibraryPiece& b) { return a.Piece.Name < b.Piece.Name; });
  std::sort(library.Problems.begin(), library.Problems.end());
  return library;
}

}  // namespace zandolin::editor
