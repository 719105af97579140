// How a message is broken into lines that fit its box.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "zandolin/presentation/MessagePanel.h"

namespace zandolin::presentation {
namespace {

// Ten pixels a character, whatever its length in UTF-8.
int TenPerCharacter(std::string_view s, void* /*context*/) {
  int n = 0;
  for (const char c : s) n += (static_cast<unsigned char>(c) & 0xC0U) != 0x80U ? 10 : 0;
  return n;
}

TEST(BreakLinesTest, BreaksAtSpacesBetweenCharactersAndAtLineBreaks) {
  struct Case {
    const char* Text;
    int Width;
    std::vector<std::string> Lines;
  };
  for (const Case& c : {
           Case{"short", 100, {"short"}}, Case{"one two three", 80, {"one two", "three"}},
           Case{"one  two", 40, {"one", "two"}}, Case{"abcdefghij", 40, {"abcd", "efgh", "ij"}},
           Case{"このステージは遊べません", 50, {"このステー", "ジは遊べま", "せん"}},
           Case{"first\n\nthird", 100, {"first", "", "third"}},
           Case{"x", 5, {"x"}},  // a character wider than the box still goes somewhere
       }) {
    EXPECT_EQ(BreakLines(c.Text, c.Width, &TenPerCharacter, nullptr), c.Lines) << c.Text;
  }
}

}  // namespace
}  // namespace zandolin::presentation
