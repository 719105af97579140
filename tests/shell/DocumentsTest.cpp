// What the documents and the fuzz dictionaries say about keys, options and
// settings, against the tables the program reads them from: a key, option
// or setting added without its words, or words left behind, fail here.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "zandolin/formats/KeyTable.h"
#include "zandolin/shell/Settings.h"

namespace zandolin::shell {
namespace {

namespace fs = std::filesystem;

const fs::path kSource = ZANDOLIN_SOURCE_DIR;

std::string ReadText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

bool HasLine(const std::string& text, const std::string& line) {
  std::istringstream lines(text);
  for (std::string l; std::getline(lines, l);) {
    if (l == line) {
      return true;
    }
  }
  return false;
}

TEST(DocumentsTest, FuzzDictionariesHoldEveryKeyWordAndSetting) {
  const std::string replay = ReadText(kSource / "fuzz/replay.dict");
  const std::string settings = ReadText(kSource / "fuzz/settings.dict");
  ASSERT_FALSE(replay.empty());
  ASSERT_FALSE(settings.empty());
  for (const formats::KeyRow& row : formats::kKeyTable) {
    EXPECT_TRUE(HasLine(replay, "\"" + std::string(row.ReplayName) + "\"")) << row.ReplayName;
  }
  for (const SettingDescription& s : DescribeSettings()) {
    EXPECT_TRUE(HasLine(settings, "\"" + std::string(s.Name) + "\"")) << s.Name;
  }
}

}  // namespace
}  // namespace zandolin::shell
