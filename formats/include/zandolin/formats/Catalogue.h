#pragma once
// The words the full game shows, one plain text file per language that a
// translator edits without a compiler: data/lang/en.txt, data/lang/ja.txt.
//
//     # a comment
//     card.time = Time
//     message.bad_stage = This stage cannot be played.\n{detail}
//
// One "key = text" a line, UTF-8. In the text, \n is a line break and \\ a
// backslash; {name} is filled in by the game (a file, a number). A key is
// lower-case letters, digits, '.', '_' and '-'.
//
// A line that cannot be used is skipped with a warning, and its key falls
// back to English, which is built into the program from en.txt, so a text is
// never missing even without the data folder.
//
// The game asks with Say("card.time") or Say("notice.volume", {{"percent", "40"}}).

#include <cstdint>
#include <initializer_list>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zandolin::formats {

enum class Language : uint8_t { English, Japanese };

// "en" or "ja": the name in settings.ini and the catalogue's file name.
[[nodiscard]] std::string_view LanguageCode(Language language);
[[nodiscard]] std::optional<Language> LanguageFromCode(std::string_view code);
// "lang/ja.txt", inside the data folder.
[[nodiscard]] std::string CatalogueFileName(Language language);
// The language of a locale name as LC_ALL, LC_MESSAGES or LANG hold it
// ("ja_JP.UTF-8" is Japanese); English for every other or none.
[[nodiscard]] Language LanguageOfLocale(std::string_view locale);

struct CatalogueWarning {
  int Line = 0;  // from 1
  std::string Reason;
};

// One catalogue file as read.
class Catalogue {
 public:
  // Never fails: each line that is not a usable "key = text" gets one
  // warning and is left out.
  [[nodiscard]] static Catalogue Parse(std::string_view text);

  // The text of key as written (placeholders unfilled), or nothing.
  [[nodiscard]] std::optional<std::string_view> Find(std::string_view key) const;
  [[nodiscard]] const std::map<std::string, std::string, std::less<>>& Entries() const { return entries_; }
  [[nodiscard]] const std::vector<CatalogueWarning>& Warnings() const { return warnings_; }

 private:
  std::map<std::string, std::string, std::less<>> entries_;
  std::vector<CatalogueWarning> warnings_;
};

// "lang/ja.txt:4: ..." for the player.
[[nodiscard]] std::string DescribeCatalogueWarning(std::string_view file, const CatalogueWarning& w);

// The names of the placeholders in a text, in order of appearance.
[[nodiscard]] std::vector<std::string> Placeholders(std::string_view text);

struct Fill {
  std::string_view Name;
  std::string Value;
};

// What the game says: the chosen language's catalogue, and English for each
// key it lacks.
class Words {
 public:
  // English only.
  Words() = default;
  Words(Language language, Catalogue chosen);

  [[nodiscard]] Language Spoken() const { return language_; }
  // The text of key with its placeholders filled; the key itself when not
  // even English has it, so a mistake shows instead of an empty space.
  [[nodiscard]] std::string Text(std::string_view key, std::initializer_list<Fill> fills = {}) const;

 private:
  Language language_ = Language::English;
  Catalogue chosen_;
};

// The English catalogue built into the program.
[[nodiscard]] const Catalogue& BuiltInEnglish();

// The words of this run: English until the program chooses another language
// at start-up.
[[nodiscard]] const Words& GameWords();
void SetGameWords(Words words);
[[nodiscard]] inline std::string Say(std::string_view key, std::initializer_list<Fill> fills = {}) {
  return GameWords().Text(key, fills);
}

}  // namespace zandolin::formats
