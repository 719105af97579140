// The menus' words come from the language files: each of their keys must be
// there, or the menu would show the key instead of a word.

#include <gtest/gtest.h>

#include "zandolin/formats/Catalogue.h"
#include "zandolin/presentation/MenuText.h"

namespace zandolin::presentation {
namespace {

TEST(MenuTextTest, EveryMenuTextIsInTheEnglishFile) {
  for (const MenuTextRow& row : kMenuTexts) {
    EXPECT_TRUE(formats::BuiltInEnglish().Find(row.Key).has_value()) << row.Key;
  }
}

TEST(MenuTextTest, SaysTheChosenLanguageAndFillsItsPlaceholders) {
  EXPECT_EQ(Say(MenuText::Resume), "Resume");
  EXPECT_EQ(Say(MenuText::KeyBound, {{"key", "A"}, {"action", "Left"}}), "A now also presses Left");
  formats::SetGameWords(
      formats::Words(formats::Language::Japanese, formats::Catalogue::Parse("menu.resume = つづける\n")));
  EXPECT_EQ(Say(MenuText::Resume), "つづける");
  EXPECT_EQ(Say(MenuText::Quit), "Quit") << "a text the language lacks is English";
  formats::SetGameWords(formats::Words());
}

}  // namespace
}  // namespace zandolin::presentation
