#pragma once
// The panel's pieces: the library of the data folder's pieces/ to choose
// one to place (mirrored or not), and the box last selected in the stage
// saved as a new piece under a name.

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "Pieces.h"

namespace zandolin::editor {

// A box of whole tiles in world pixels: left, top, right, bottom corner
// tiles' origins (both included).
using TileBox = std::array<int32_t, 4>;

class PiecePanel {
 public:
  // Reads the library again (after a save, or when the folder changed).
  void Reload();

  // The panel's part. True when a piece was just chosen to place.
  bool Draw(const StageDocument& doc, const std::optional<TileBox>& box, std::string& status);

  // The piece to place as it will land (mirrored when asked); null when none.
  [[nodiscard]] const formats::Piece* Chosen() const;
  void Drop() { chosen_.reset(); }
  // The next piece of the library (the first after the last), for the key
  // that walks through them. False when the library is empty.
  bool ChooseNext(std::string& status);
  void ToggleMirror();

 private:
  void Choose(std::size_t i, std::string& status);
  void SaveBox(const StageDocument& doc, const TileBox& box, std::string& status);

  PieceLibrary library_;
  bool read_ = false;
  std::optional<std::size_t> chosen_;
  bool mirrored_ = false;
  formats::Piece laid_;  // the chosen piece, mirrored when asked
  std::array<char, 81> name_{};
};

}  // namespace zandolin::editor
