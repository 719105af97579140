/*
 * Gathers the distinct looks of the stages into a list, finds which entry a stage uses now, and
 * puts a chosen one in a stage's look file. A look is compared by its file's whole text, and empty
 * text stands for having no look file.
 */
#include "LookChoice.h"

#include <algorithm>
#include <system_error>

#include "zandolin/formats/Look.h"
#include "zandolin/formats/SafeWrite.h"

namespace zandolin::editor {
namespace {

// A first non-blank line such as "# Ice cave" gives "Ice cave"; without one, or with a bare #, the
// name comes from the parsed tiles.
std::string NameOf(const std::string& text) {
  const size_t start = text.find_first_not_of(" \t\r\n");
  if (start != std::string::npos && text[start] == '#') {
    const size_t end = text.find_first_of("\r\n", start);
    std::string name = text.substr(start + 1, end == std::string::npos ? std::string::npos : end - start - 1);
    name.erase(0, name.find_first_not_of(" \t"));
    // For a name of blanks alone, the erase above has emptied it and npos + 1 wraps to 0, so this
    // stays valid.
    name.erase(name.find_last_not_of(" \t") + 1);
    if (!name.empty()) {
      return name;
    }
  }
  const formats::StageLook look = formats::ParseLook(text).Look;
  return look.Tiles.empty() ? std::string("a look") : look.Tiles;
}

}  // namespace

std::vector<LookChoice> LookChoices(FileSource& files) {
  std::vector<LookChoice> choices{{"the game's own", ""}};
  // Stops at the first gap in the numbering: with maps 1, 2 and 4, stage 4 is not looked at.
  for (int32_t stage = 1; files.Exists("Map" + std::to_string(stage) + ".txt"); ++stage) {
    const auto text = files.Read(formats::LookFileName(stage));
    if (!text || text->empty()) {
      continue;
    }
    const bool known =
        std::any_of(choices.begin(), choices.end(), [&](const LookChoice& c) { return c.Text == *text; });
    if (!known) {
      choices.push_back({NameOf(*text) + " (stage " + std::to_string(stage) + ")", *text});
    }
  }
  return choices;
}

std::optional<size_t> ChosenLook(const std::vector<LookChoice>& choices,
                                 const std::optional<std::string>& stageLook) {
  // A missing file and an empty one both match the first entry of LookChoices.
  const std::string text = stageLook.value_or("");
  for (size_t i = 0; i < choices.size(); ++i) {
    if (choices[i].Text == text) {
      return i;
    }
  }
  return std::nullopt;
}

bool ApplyLook(const std::filesystem::path& folder, int32_t stage, const LookChoice& choice,
               std::string& error) {
  const std::filesystem::path path = folder / formats::LookFileName(stage);
  if (choice.Text.empty()) {
    // Kept as the backup a write would leave, so going back is a rename.
    std::error_code ec;
    // symlink_status does not follow links, so a link whose target is gone still counts as present
    // and is renamed.
    if (!std::filesystem::exists(std::filesystem::symlink_status(path, ec))) {
      return true;
    }
    std::filesystem::rename(path, path.string() + ".bak", ec);
    if (ec) {
      error = path.string() + ": cannot put aside: " + ec.message();
      return false;
    }
    return true;
  }
  formats::WriteOptions keep;
  keep.KeepBackup = true;
  return formats::WriteFileSafely(path, choice.Text, keep, error);
}

}  // namespace zandolin::editor
