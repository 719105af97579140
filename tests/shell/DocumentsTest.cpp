// What the documents and the fuzz dictionaries say about keys, options and
// settings, against the tables the program reads them from: a key, option
// or setting added without its words, or words left behind, fail here.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "zandolin/formats/KeyTable.h"
#include "zandolin/shell/DocSections.h"
#include "zandolin/shell/OptionTable.h"
#include "zandolin/shell/Options.h"
#include "zandolin/shell/Settings.h"

namespace zandolin::shell {
namespace {

namespace fs = std::filesystem;

// The tests read files of the source tree as plain text and compare them with tables compiled into
// the program, so that tree must still be there when they run. Options are checked in both
// directions: each table row is parsed and looked up in the usage text, and names found in the
// parser's source and in the documents are looked up in the table. Searches that could pass by
// finding nothing are guarded by checks that the text is not empty or that enough matches were
// seen.
const fs::path kSource = ZANDOLIN_SOURCE_DIR;

// A file that cannot be opened gives an empty string rather than an error, so callers assert that
// the text is not empty. Binary mode keeps line endings as they are stored.
std::string ReadText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The whole line must be equal, so a word inside a longer entry or a comment does not count. A
// last line without a newline is still compared.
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

TEST(DocumentsTest, ThePartsMadeFromTheTablesAreCurrent) {
  struct Document {
    const char* Path;
    DocFormat Format;
  };
  for (const Document& doc :
       {Document{"README.md", DocFormat::Markdown}, Document{"desktop/zandolin.6", DocFormat::Man}}) {
    const std::string text = ReadText(kSource / doc.Path);
    ASSERT_FALSE(text.empty()) << doc.Path;
    // The update is made in memory and never written back, so a stale document stays as it is and
    // each stale part is reported by name.
    const SectionUpdate update = UpdateSections(text, doc.Format);
    for (const std::string& problem : update.Problems) {
      ADD_FAILURE() << doc.Path << ": " << problem;
    }
    for (const std::string& part : update.Changed) {
      ADD_FAILURE() << doc.Path << ": the part \"" << part
                    << "\" differs from the program's tables; run scripts/update-docs.sh";
    }
  }
}

TEST(DocumentsTest, UpdatingAPartReplacesOnlyItsLines) {
  const std::string start = SectionStart(DocFormat::Markdown, "keys");
  const std::string end = SectionEnd(DocFormat::Markdown, "keys");
  const std::string stale = "before\n" + start + "\n| old | row |\n" + end + "\nafter\n";
  const SectionUpdate update = UpdateSections(stale, DocFormat::Markdown);
  ASSERT_EQ(update.Changed, std::vector<std::string>{"keys"});
  // The 7 is the length of "before\n"; the start marker and its newline follow, so this covers
  // everything ahead of the replaced rows.
  EXPECT_EQ(update.Text.substr(0, 7 + start.size() + 1), "before\n" + start + "\n");
  EXPECT_EQ(update.Text.find("| old | row |"), std::string::npos);
  EXPECT_TRUE(update.Text.ends_with(end + "\nafter\n"));
  // Run again, nothing changes: the markers survive the rewrite.
  EXPECT_TRUE(UpdateSections(update.Text, DocFormat::Markdown).Changed.empty());

  struct Broken {
    std::string Text;
    std::string Problem;
  };
  for (const Broken& b :
       {Broken{"no parts at all\n", "no line"}, Broken{start + "\nnever closed\n", "has no line"},
        Broken{start + "\n" + end + "\n" + start + "\n" + end + "\n", "twice"}}) {
    const SectionUpdate broken = UpdateSections(b.Text, DocFormat::Markdown);
    bool found = false;
    for (const std::string& p : broken.Problems) {
      // One message must hold both the expected words and the part's name; problems reported about
      // other parts are ignored.
      found = found || (p.find(b.Problem) != std::string::npos && p.find("keys") != std::string::npos);
    }
    EXPECT_TRUE(found) << b.Text;
  }
}

// A value that each kind of argument takes, so every row can be parsed.
std::vector<std::string> WithSampleValue(const OptionRow& row) {
  std::vector<std::string> args{std::string(row.Name)};
  const std::string_view arg = row.Argument;
  // The exact forms are tested before the general one, since "N" or "F:PATH.png" would otherwise
  // get "something", which is no number.
  if (arg == "N" || arg == "W" || arg == "SEED") {
    args.emplace_back("3");
  } else if (arg == "F:PATH.png" || arg == "N:PATH.png") {
    args.emplace_back("3:shot.png");
  } else if (!arg.empty() && arg.front() != '[') {
    args.emplace_back("something");
  }
  return args;
}

TEST(DocumentsTest, TheOptionTableAndTheParserKnowTheSameOptions) {
  for (const OptionRow& row : kOptionTable) {
    std::string error;
    EXPECT_TRUE(ParseOptions(WithSampleValue(row), error).has_value()) << row.Name << ": " << error;
    EXPECT_TRUE(UsageText().find("  " + std::string(row.Name)) != std::string::npos) << row.Name;
  }
  // Every option the parser compares a name with has its row.
  const std::string parser = ReadText(kSource / "shell/src/Options.cpp");
  ASSERT_FALSE(parser.empty());
  // Only a literal that is an option name from quote to quote matches: "--data" does, "--data DIR"
  // does not. Group 1 is the name without its quotes.
  const std::regex literal("\"(--[a-z][a-z-]*)\"");
  int seen = 0;
  for (auto it = std::sregex_iterator(parser.begin(), parser.end(), literal); it != std::sregex_iterator();
       ++it) {
    ++seen;
    EXPECT_NE(FindOption((*it)[1].str()), nullptr)
        << (*it)[1].str() << " is parsed but has no row in OptionTable.h";
  }
  // If the parser stopped spelling names as literals, the loop would find nothing and pass; this
  // makes that fail.
  EXPECT_GT(seen, 10);
}

// Options a document names must be options the program takes: the man page
// names only the game's, README names others' too, so there only the lines
// that run zandolin count.
TEST(DocumentsTest, TheDocumentsNameOnlyOptionsTheProgramTakes) {
  // A letter must follow the two hyphens, so a ruled line such as "-----" is not taken for an
  // option.
  const std::regex option("--([a-z][a-z-]*)");
  const auto check = [&](const std::string& where, const std::string& text) {
    for (auto it = std::sregex_iterator(text.begin(), text.end(), option); it != std::sregex_iterator();
         ++it) {
      const std::string name = "--" + (*it)[1].str();
      EXPECT_NE(FindOption(name), nullptr) << where << " names " << name << ", which zandolin does not take";
    }
  };
  std::string man = ReadText(kSource / "desktop/zandolin.6");
  ASSERT_FALSE(man.empty());
  // The man page writes hyphens as "\-", so "\-\-data" becomes "--data" here; without this step
  // the option pattern would miss it.
  man = std::regex_replace(man, std::regex(R"(\\-)"), "-");
  check("the man page", man);

  std::istringstream readme(ReadText(kSource / "README.md"));
  // The command must open the line or follow a backquote or white space, and the lazy group stops
  // at the next backquote or the line's end. From "`zandolin --data DIR` or `other --x`" only
  // "--data DIR" is checked.
  const std::regex command(R"((?:^|`|\s)zandolin (.*?)(?:`|$))");
  for (std::string line; std::getline(readme, line);) {
    std::smatch m;
    if (std::regex_search(line, m, command)) {
      check("README's \"" + line + "\"", m[1].str());
    }
  }
}

TEST(DocumentsTest, TheDocumentsCountTheStagesTheDataHolds) {
  int stages = 0;
  // Counting stops at the first gap: with Map1, Map2 and Map4 present the result is 2.
  while (fs::exists(kSource / "data" / ("Map" + std::to_string(stages + 1) + ".txt"))) {
    ++stages;
  }
  ASSERT_GT(stages, 0);
  const std::regex count(R"((\d+) stages)");
  for (const char* path :
       {"desktop/zandolin.6", "cmake/Package.cmake", "desktop/io.github.zandolin.Zandolin.metainfo.xml.in"}) {
    const std::string text = ReadText(kSource / path);
    ASSERT_FALSE(text.empty()) << path;
    int counts = 0;
    for (auto it = std::sregex_iterator(text.begin(), text.end(), count); it != std::sregex_iterator();
         ++it) {
      ++counts;
      EXPECT_EQ((*it)[1].str(), std::to_string(stages)) << path << " says \"" << it->str() << "\"";
    }
    // A document that gave no count would otherwise pass, as the loop above would have nothing to
    // compare.
    EXPECT_GT(counts, 0) << path << " never says how many stages there are";
  }
}

}  // namespace
}  // namespace zandolin::shell
