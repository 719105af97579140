// Piece files as they come: shared between stage makers, cut from any
// stage, edited by hand. The reader and the writer.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "zandolin/formats/Piece.h"

namespace {

using namespace zandolin::formats;

void Check(bool holds) {
  if (!holds) {
    __builtin_trap();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  Piece piece;
  PieceError error;
  if (!ParsePiece(text, piece, error)) {
    Check(!error.Reason.empty() && error.Reason.size() < 400 && error.Line >= 0);
    return 0;
  }
  Check(IsPieceName(piece.Name));
  Check(piece.Width >= 1 && piece.Width <= kMaxPieceTiles && piece.Height >= 1 &&
        piece.Height <= kMaxPieceTiles);
  for (const PieceObject& o : piece.Objects) {
    Check(o.Kind >= 1 && o.Kind <= 255 && (!o.Enemy || !o.Hint));
    Check(o.X >= -kPieceMargin && o.X < piece.Width * kPieceTile + kPieceMargin);
  }
  // What the editor writes reads back as the same piece.
  Piece again;
  Check(ParsePiece(FormatPiece(piece), again, error));
  Check(again == piece);
  return 0;
}
