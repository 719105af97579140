/*
 * Lists the piece library, keeps track of the piece picked for placing and saves a selected box of
 * the stage as a new piece. The library is read on first use and again on Reload or after a save;
 * chosen_ is an index into it, while laid_ holds a ready copy of that piece, mirrored or not.
 * Whatever changes the choice, the mirroring or the library has to rebuild laid_, since Chosen
 * hands out that copy.
 */
#include "PiecePanel.h"

#include <imgui.h>

#include <system_error>

namespace zandolin::editor {
namespace {

// Where a data folder keeps its pieces; the editor runs in the data folder.
const std::filesystem::path kFolder = "pieces";

}  // namespace

// The choice is carried over by name, because indices can shift when files come or go. The name
// must be taken before the library is replaced; if it is gone, nothing is chosen, and of several
// pieces with that name the last one wins.
void PiecePanel::Reload() {
  const std::string name = Chosen() != nullptr ? library_.Pieces[*chosen_].Piece.Name : std::string();
  library_ = ReadPieceLibrary(kFolder);
  read_ = true;
  chosen_.reset();
  for (std::size_t i = 0; i < library_.Pieces.size(); ++i) {
    if (!name.empty() && library_.Pieces[i].Piece.Name == name) {
      chosen_ = i;
      laid_ = mirrored_ ? MirrorPiece(library_.Pieces[i].Piece) : library_.Pieces[i].Piece;
    }
  }
}

// The pointer leads to laid_ inside the panel, so a later Choose, ToggleMirror or Reload changes
// what it shows. The index is tested against the library as well, so a stale one counts as no
// choice.
const formats::Piece* PiecePanel::Chosen() const {
  return chosen_ && *chosen_ < library_.Pieces.size() ? &laid_ : nullptr;
}

// Starts from the library's piece each time and not from laid_, so turning the mirror off gives
// back exactly what was read.
void PiecePanel::ToggleMirror() {
  mirrored_ = !mirrored_;
  if (Chosen() != nullptr) {
    laid_ = mirrored_ ? MirrorPiece(library_.Pieces[*chosen_].Piece) : library_.Pieces[*chosen_].Piece;
  }
}

bool PiecePanel::Draw(const StageDocument& doc, const std::optional<TileBox>& box, std::string& status) {
  if (!read_) {
    Reload();
  }
  bool picked = false;
  ImGui::SetNextItemWidth(-1);
  if (ImGui::BeginListBox("##pieces", ImVec2(-1, 5 * ImGui::GetTextLineHeightWithSpacing()))) {
    for (std::size_t i = 0; i < library_.Pieces.size(); ++i) {
      const formats::Piece& p = library_.Pieces[i].Piece;
      // ImGui hides what follows ## but uses it for the item's identity, so two pieces of the same
      // name and size remain separate entries.
      const std::string label = p.Name + "  (" + std::to_string(p.Width) + " x " + std::to_string(p.Height) +
                                ")##" + std::to_string(i);
      if (ImGui::Selectable(label.c_str(), chosen_ == i)) {
        Choose(i, status);
        picked = true;
      }
    }
    ImGui::EndListBox();
  }
  if (library_.Pieces.empty()) {
    ImGui::TextDisabled("no pieces in pieces/ of this folder");
  }
  for (const std::string& problem : library_.Problems) {
    ImGui::PushStyleColor(ImGuiCol_Text, IM_COL32(255, 90, 90, 255));
    ImGui::TextWrapped("%s", problem.c_str());
    ImGui::PopStyleColor();
  }
  // The checkbox works on a copy: ToggleMirror flips mirrored_ itself, and given the member
  // directly the two flips would cancel out.
  bool mirrored = mirrored_;
  if (ImGui::Checkbox("Mirrored (M)", &mirrored)) {
    ToggleMirror();
  }
  ImGui::SameLine();
  if (ImGui::Button("Reload")) {
    Reload();
  }

  ImGui::SetNextItemWidth(170);
  ImGui::InputTextWithHint("##piecename", "name of a new piece", name_.data(), name_.size());
  ImGui::SameLine();
  // The button is dead without a box, which is what makes *box below valid.
  ImGui::BeginDisabled(!box);
  if (ImGui::Button("Save the box")) {
    SaveBox(doc, *box, status);
  }
  ImGui::EndDisabled();
  // Both corner tiles count, hence the + 1: tile origins 64 and 160 are 96 / 32 + 1 = 4 tiles.
  // Without a box the text has no %d and the two zeros go unused.
  ImGui::TextDisabled(box ? "the box: %d x %d tiles" : "box-select a part of the stage to save it",
                      box ? ((*box)[2] - (*box)[0]) / kTile + 1 : 0,
                      box ? ((*box)[3] - (*box)[1]) / kTile + 1 : 0);
  return picked;
}

void PiecePanel::Choose(std::size_t i, std::string& status) {
  const formats::Piece& p = library_.Pieces[i].Piece;
  chosen_ = i;
  laid_ = mirrored_ ? MirrorPiece(p) : p;
  status = "Click in the stage to place \"" + p.Name + "\"" + (mirrored_ ? ", mirrored" : "") +
           " (its top-left tile at the pointer)";
}

// Wraps round at the end: with three pieces, index 2 leads to 3 % 3 = 0. Without a choice it
// starts at the first piece.
bool PiecePanel::ChooseNext(std::string& status) {
  if (!read_) {
    Reload();
  }
  if (library_.Pieces.empty()) {
    status = "No pieces in pieces/ of this folder";
    return false;
  }
  Choose(chosen_ ? (*chosen_ + 1) % library_.Pieces.size() : 0, status);
  return true;
}

// Nothing is written unless the name is accepted and yields a file name. A folder that can't be
// made isn't reported by itself, since the write that follows then fails with its own message. The
// reload at the end brings the new piece into the list and keeps the earlier choice by name.
void PiecePanel::SaveBox(const StageDocument& doc, const TileBox& box, std::string& status) {
  const std::string name(name_.data());
  const std::string file = formats::PieceFileName(name);
  if (!formats::IsPieceName(name) || file.empty()) {
    status = "Name the piece first (letters or digits, up to 80 characters)";
    return;
  }
  const formats::Piece piece = CutPiece(doc.Content(), name, box[0], box[1], box[2], box[3]);
  std::error_code ec;
  std::filesystem::create_directories(kFolder, ec);
  std::string error;
  if (!formats::WritePieceFile(kFolder / file, piece, error)) {
    status = "Piece not saved: " + error;
    return;
  }
  status = "Saved " + (kFolder / file).string() + ": " + std::to_string(piece.Objects.size()) + " objects";
  Reload();
}

}  // namespace zandolin::editor
