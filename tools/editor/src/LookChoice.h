#pragma once
// The looks a stage can be given in the editor: the game's own, or one of
// the looks the folder's stages already wear, copied into the stage's own
// Look<N>.ini.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "zandolin/formats/FileSource.h"

namespace zandolin::editor {

struct LookChoice {
  std::string Label;
  std::string Text;  // the file's content; empty for the game's own look (no file)
};

// The game's own look first, then each different look file of the folder's
// stages in stage order, named by its first comment line (else its tile
// set) and the first stage that wears it.
[[nodiscard]] std::vector<LookChoice> LookChoices(FileSource& files);

// Which of choices the stage's look file (none: nullopt) is; nullopt when
// it is a look of its own that no other stage has.
[[nodiscard]] std::optional<size_t> ChosenLook(const std::vector<LookChoice>& choices,
                                               const std::optional<std::string>& stageLook);

// Puts the choice in place as stage's look file in folder: written through
// the safe writer, the old one kept as .bak; the game's own look puts
// the file aside as .bak. False with a message naming the file.
[[nodiscard]] bool ApplyLook(const std::filesystem::path& folder, int32_t stage, const LookChoice& choice,
                             std::string& error);

}  // namespace zandolin::editor
