// The language files: what a translator's mistakes cost, how a text is
// filled in, and the shipped catalogues against each other and the code.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <set>
#include <string>

#include "zandolin/formats/Catalogue.h"

namespace zandolin::formats {
namespace {

namespace fs = std::filesystem;

const fs::path kSource = ZANDOLIN_SOURCE_DIR;

// Binary mode keeps line ends and a byte order mark as they are in the file. A file that cannot be
// opened reads as an empty string, which the shipped-catalogue test reports as missing entries or
// keys.
std::string ReadText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// One text gathers the forms a file may take: a leading byte order mark, both kinds of line end,
// blanks around key and text, and a last line without a line end. If the mark were not skipped,
// the first line would not begin with # and would no longer be a comment.
TEST(CatalogueTest, ReadsKeysTextsAndEscapes) {
  const Catalogue c = Catalogue::Parse(
      "\xEF\xBB\xBF# comment = not a text\r\n"
      "\n"
      "  card.time   =   Time  \r\n"
      "message.two = one\\ntwo \\\\ three\n"
      "notice.hash = # is text here, {n}\n"
      "title.label = {stage}面");
  EXPECT_TRUE(c.Warnings().empty());
  EXPECT_EQ(c.Find("card.time"), "Time");
  EXPECT_EQ(c.Find("message.two"), "one\ntwo \\ three");
  EXPECT_EQ(c.Find("notice.hash"), "# is text here, {n}");
  EXPECT_EQ(c.Find("title.label"), "{stage}面");
  EXPECT_EQ(c.Find("comment"), std::nullopt);
}

struct BrokenLine {
  const char* Line;
  const char* Says;
};

class BrokenCatalogueLineTest : public ::testing::TestWithParam<BrokenLine> {};

// The broken line is named by its number, leaves no entry, and the lines
// around it still count.
TEST_P(BrokenCatalogueLineTest, WarnsOnceAndLeavesTheKeyOut) {
  const std::string text = std::string("card.time = Time\n") + GetParam().Line + "\ncard.hits = Hits\n";
  const Catalogue c = Catalogue::Parse(text);
  ASSERT_EQ(c.Warnings().size(), 1U) << GetParam().Line;
  EXPECT_EQ(c.Warnings()[0].Line, 2);
  EXPECT_NE(c.Warnings()[0].Reason.find(GetParam().Says), std::string::npos) << c.Warnings()[0].Reason;
  EXPECT_EQ(c.Entries().size(), 2U);
  EXPECT_EQ(c.Find("card.time"), "Time") << "a repeated key keeps its first text";
}

// In the control character case the z ends the \x01 escape, as it is not a hex digit; a letter
// such as b would be taken into the number.
INSTANTIATE_TEST_SUITE_P(
    Lines, BrokenCatalogueLineTest,
    ::testing::Values(BrokenLine{"card.best Best", "not a text: \"card.best Best\""},
                      BrokenLine{"= Best", "without a key"},
                      BrokenLine{"Card.Best = Best", "is not lower-case letters"},
                      BrokenLine{"card best = Best", "is not lower-case letters"},
                      BrokenLine{"card.time = Again", "already given on line 1"},
                      BrokenLine{"card.best =   ", "card.best has no text"},
                      BrokenLine{"card.best = \x83\x78\x83\x58\x83\x67", "not UTF-8"},  // Shift_JIS
                      BrokenLine{"card.best = \xC0\xAF", "not UTF-8"},                  // overlong '/'
                      BrokenLine{"card.best = \xED\xA0\x80", "not UTF-8"},              // a surrogate
                      BrokenLine{"card.best = \xE3\x83", "not UTF-8"},                  // cut short
                      BrokenLine{"card.best = a\x01z", "control character"},
                      BrokenLine{"card.best = C:\\temp", "unknown escape \"\\t\""},
                      BrokenLine{"card.best = end\\", "a lone \\"}));

TEST(CatalogueTest, AWarningNamesTheFileAndLineAndSaysEnglishIsUsed) {
  EXPECT_EQ(DescribeCatalogueWarning("lang/ja.txt", {7, "card.best has no text"}),
            "lang/ja.txt:7: card.best has no text; the English text is used");
}

TEST(WordsTest, FillsPlaceholdersAndFallsBackToEnglishThenToTheKey) {
  const Words japanese(Language::Japanese, Catalogue::Parse("card.clear = ステージ {stage} クリア\n"));
  EXPECT_EQ(japanese.Text("card.clear", {{"stage", "12"}}), "ステージ 12 クリア");
  EXPECT_EQ(japanese.Text("card.time"), "Time") << "a key the catalogue lacks is English";
  EXPECT_EQ(japanese.Text("no.such.key"), "no.such.key");
  EXPECT_EQ(japanese.Text("card.clear"), "ステージ {stage} クリア") << "an unfilled placeholder shows";
  const Words english;
  // Replacing {file} and then {line} over the whole text would turn a{line} into a3; filling has
  // to go over the template once and leave the values alone.
  EXPECT_EQ(english.Text("notice.file_warning", {{"file", "a{line}"}, {"line", "3"}, {"reason", "bad"}}),
            "a{line}, line 3: bad")
      << "a filled-in value is not filled in again";
}

// The game words are shared by the whole process, so the last SetGameWords puts English back for
// tests that run later. The checks are EXPECT, which go on after a failure, so the reset is still
// reached.
TEST(WordsTest, TheGameWordsAreEnglishUntilChanged) {
  EXPECT_EQ(Say("card.time"), "Time");
  SetGameWords(Words(Language::Japanese, Catalogue::Parse("card.time = タイム\n")));
  EXPECT_EQ(Say("card.time"), "タイム");
  EXPECT_EQ(GameWords().Spoken(), Language::Japanese);
  SetGameWords(Words());
  EXPECT_EQ(Say("card.time"), "Time");
}

// A locale counts as Japanese when ja is its whole language part, followed by nothing or by _, .
// or @. jam_JM starts with the same two letters and must still give English.
TEST(LanguageTest, LocalesAndCodes) {
  struct Case {
    const char* Locale;
    Language Expected;
  };
  for (const Case c : {Case{"ja_JP.UTF-8", Language::Japanese}, Case{"ja", Language::Japanese},
                       Case{"ja_JP.eucJP", Language::Japanese}, Case{"ja@x", Language::Japanese},
                       Case{"jam_JM", Language::English}, Case{"en_GB.UTF-8", Language::English},
                       Case{"C", Language::English}, Case{"", Language::English}}) {
    EXPECT_EQ(LanguageOfLocale(c.Locale), c.Expected) << c.Locale;
  }
  // Codes must survive the round trip, and they are matched by case, so JA is no language.
  for (const Language l : {Language::English, Language::Japanese}) {
    EXPECT_EQ(LanguageFromCode(LanguageCode(l)), l);
  }
  EXPECT_EQ(LanguageFromCode("JA"), std::nullopt);
  EXPECT_EQ(CatalogueFileName(Language::Japanese), "lang/ja.txt");
}

// Every shipped catalogue reads without a warning and has exactly the keys
// of the English one, each with the same placeholders: a text missing from a
// translation fails here, not in front of a player.
TEST(ShippedCatalogueTest, EveryLanguageHasEveryKeyWithItsPlaceholders) {
  const Catalogue english = Catalogue::Parse(ReadText(kSource / "data/lang/en.txt"));
  // Fatal, because comparing against a broken or empty English catalogue would prove little. The
  // message is built only on failure, so Warnings()[0] exists when it is read.
  ASSERT_TRUE(english.Warnings().empty())
      << english.Warnings()[0].Line << ": " << english.Warnings()[0].Reason;
  ASSERT_FALSE(english.Entries().empty());
  EXPECT_EQ(english.Entries(), BuiltInEnglish().Entries()) << "the built-in English is en.txt";
  // A further language is checked only once it is listed here.
  for (const Language language : {Language::Japanese}) {
    const std::string name = CatalogueFileName(language);
    const Catalogue c = Catalogue::Parse(ReadText(kSource / "data" / name));
    for (const CatalogueWarning& w : c.Warnings()) {
      ADD_FAILURE() << DescribeCatalogueWarning(name, w);
    }
    for (const auto& [key, text] : english.Entries()) {
      const auto translated = c.Find(key);
      if (!translated) {
        ADD_FAILURE() << name << " lacks " << key;
        continue;
      }
      const std::vector<std::string> want = Placeholders(text);
      const std::vector<std::string> got = Placeholders(*translated);
      // Multisets ignore order, which may change in translation, but count repeats: {a} {b}
      // matches {b} {a}, while {a} {a} does not match a single {a}.
      EXPECT_EQ(std::multiset<std::string>(got.begin(), got.end()),
                std::multiset<std::string>(want.begin(), want.end()))
          << name << ": " << key;
    }
    for (const auto& [key, text] : c.Entries()) {
      EXPECT_TRUE(english.Find(key)) << name << " has " << key << ", which English does not";
    }
  }
}

// Every key the code asks for with Say("...") is in the English catalogue.
TEST(ShippedCatalogueTest, EveryKeyTheCodeAsksForIsThere) {
  // The raw string needs the re delimiter because the pattern itself contains )". Only keys
  // written as a literal right after Say( are found, across line breaks too; a key held in a
  // variable is not seen.
  const std::regex asked(R"re(Say\(\s*"([a-z0-9._-]+)")re");
  size_t found = 0;
  // A listed folder that does not exist makes the iterator throw, which fails the test.
  for (const char* folder : {"formats", "world", "platform", "presentation", "shell", "tools"}) {
    for (const auto& entry : fs::recursive_directory_iterator(kSource / folder)) {
      const std::string ext = entry.path().extension().string();
      if (ext != ".cpp" && ext != ".h") {
        continue;
      }
      // Held in a variable because the regex iterator points into it for the whole loop.
      const std::string text = ReadText(entry.path());
      for (auto it = std::sregex_iterator(text.begin(), text.end(), asked); it != std::sregex_iterator();
           ++it) {
        ++found;
        EXPECT_TRUE(BuiltInEnglish().Find((*it)[1].str())) << entry.path() << " asks for " << (*it)[1];
      }
    }
  }
  EXPECT_GT(found, 0U) << "the search found no Say(\"...\") at all";
}

}  // namespace
}  // namespace zandolin::formats
