// Which language the full game speaks and what a damaged or missing
// language file costs.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "ProgramRun.h"
#include "zandolin/shell/Language.h"

namespace zandolin::shell {
namespace {

using formats::Language;
using programrun::TempDir;
using programrun::WriteFile;

// Checks how the spoken language is picked and what a language file's faults lead to. A table
// hands ChooseLanguage the setting and the three locale strings. The fixture below gives LoadWords
// a temporary folder whose lang directory starts empty, so a test decides for itself whether a
// file is there and what is in it. LoadWords returns the texts and reports through Messages, and
// the tests look at both.
TEST(ChooseLanguageTest, TheSettingWinsThenLcAllThenLcMessagesThenLang) {
  struct Case {
    std::optional<Language> Setting;
    const char* LcAll;
    const char* LcMessages;
    const char* Lang;
    Language Expected;
  };
  for (const Case c : {
           // A null pointer stands for a variable that is not set, and an empty string counts the
           // same: with "" for LcAll and ja_JP.UTF-8 for LcMessages the answer is Japanese,
           // although Lang is English.
           Case{Language::English, "ja_JP.UTF-8", "ja_JP.UTF-8", "ja_JP.UTF-8", Language::English},
           Case{Language::Japanese, nullptr, nullptr, "C", Language::Japanese},
           Case{std::nullopt, "en_US.UTF-8", "ja_JP.UTF-8", "ja_JP.UTF-8", Language::English},
           Case{std::nullopt, "", "ja_JP.UTF-8", "en_US.UTF-8", Language::Japanese},
           Case{std::nullopt, nullptr, nullptr, "ja_JP.UTF-8", Language::Japanese},
           Case{std::nullopt, nullptr, "", "", Language::English},
           Case{std::nullopt, nullptr, nullptr, nullptr, Language::English},
       }) {
    EXPECT_EQ(ChooseLanguage(c.Setting, c.LcAll, c.LcMessages, c.Lang), c.Expected)
        << (c.LcAll ? c.LcAll : "-") << " " << (c.LcMessages ? c.LcMessages : "-") << " "
        << (c.Lang ? c.Lang : "-");
  }
}

class LoadWordsTest : public ::testing::Test {
 protected:
  TempDir Dir;
  std::vector<std::string> Messages;

  // Makes the folder but no file, so a test that writes nothing meets a missing file in a folder
  // that exists.
  void SetUp() override { std::filesystem::create_directory(Dir.Path() / "lang"); }
};

TEST_F(LoadWordsTest, ABrokenLineIsNamedOnceAndItsKeyIsEnglish) {
  WriteFile(Dir.Path() / "lang/ja.txt", "card.time = タイム\ncard.hits = \x94\xed\x92\x65\n");
  const formats::Words words = LoadWords(Dir.Path(), Language::Japanese, Messages);
  ASSERT_EQ(Messages.size(), 1U);
  // rfind with position 0 looks at the start alone, so this is a prefix test and the rest of the
  // message may be reworded.
  EXPECT_EQ(Messages[0].rfind("lang/ja.txt:2: card.hits has a text that is not UTF-8", 0), 0U) << Messages[0];
  EXPECT_EQ(words.Spoken(), Language::Japanese);
  EXPECT_EQ(words.Text("card.time"), "タイム");
  EXPECT_EQ(words.Text("card.hits"), "Hits");
  EXPECT_EQ(words.Text("card.best"), "Best") << "a key the file lacks is English, without a message";
}

TEST_F(LoadWordsTest, AMissingFileIsSaidAndEverythingIsEnglish) {
  const formats::Words words = LoadWords(Dir.Path(), Language::Japanese, Messages);
  EXPECT_EQ(Messages, std::vector<std::string>{"lang/ja.txt: missing; the English texts are used"});
  EXPECT_EQ(words.Text("card.time"), "Time");
}

TEST_F(LoadWordsTest, AFileOfJunkGivesAtMostTwentyWarnings) {
  std::string junk;
  for (int i = 0; i < 100; ++i) {
    junk += "junk\n";
  }
  WriteFile(Dir.Path() / "lang/en.txt", junk);
  (void)LoadWords(Dir.Path(), Language::English, Messages);
  // 100 bad lines give 20 warnings of their own and a 21st that counts the other 80.
  ASSERT_EQ(Messages.size(), 21U);
  EXPECT_NE(Messages.back().find("80 more problems in lang/en.txt"), std::string::npos) << Messages.back();
}

}  // namespace
}  // namespace zandolin::shell
