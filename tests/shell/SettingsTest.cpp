// settings.ini: what a hand-edited file gives, what the game writes back into
// it, and how the file on the disk is kept safe.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "ProgramRun.h"
#include "zandolin/shell/Settings.h"
#include "zandolin/shell/SettingsStore.h"

namespace zandolin::shell {
namespace {

namespace fs = std::filesystem;
using programrun::ReadFile;
using programrun::TempDir;
using programrun::WriteFile;

// Outside the key lines, each value here differs from the default that the template test lists, so
// a line that was skipped would show up as a wrong value. The text also varies in form: "40%"
// counts as 40, "JA" is read in capitals, and "W , Space" has a space before its comma.
TEST(SettingsTextTest, ReadsEverySetting) {
  const SettingsText doc = SettingsText::Parse(
      "scale = 3\nfullscreen = yes\nfit = smooth\nrenderer = software\nvolume = 40%\nmute = on\n"
      "pause_unfocused = false\nleft = A, keypad 4\nright = D\njump = W , Space\ndash = Left Shift\n"
      "start = kp enter\nclassic = yes\nlanguage = JA\n");
  EXPECT_TRUE(doc.Warnings().empty());
  const Settings& s = doc.Values();
  EXPECT_EQ(s.Scale, 3);
  EXPECT_TRUE(s.Fullscreen);
  EXPECT_EQ(s.Fit, FitMode::Smooth);
  EXPECT_EQ(s.Renderer, RendererChoice::Software);
  EXPECT_EQ(s.Volume, 40);
  EXPECT_TRUE(s.Mute);
  EXPECT_FALSE(s.PauseUnfocused);
  EXPECT_TRUE(s.Classic);
  EXPECT_EQ(s.SpokenLanguage, formats::Language::Japanese);
  // Key names become scancodes in the order they are written: "A, keypad 4" gives 4 and then 92,
  // "W , Space" gives 26 and then 44. Indices 0 to 4 are left, right, jump, dash and start, so
  // reordering the list breaks these checks.
  EXPECT_EQ(s.Bindings[0], (std::vector<int32_t>{4, 92}));
  EXPECT_EQ(s.Bindings[1], (std::vector<int32_t>{7}));
  EXPECT_EQ(s.Bindings[2], (std::vector<int32_t>{26, 44}));
  EXPECT_EQ(s.Bindings[3], (std::vector<int32_t>{225}));
  EXPECT_EQ(s.Bindings[4], (std::vector<int32_t>{88}));
}

TEST(SettingsTextTest, TheGameRewritesOnlyWhatItChangesAndKeepsTheRest) {
  // The text mixes what an editor may leave behind: Windows line endings, an empty line, an
  // indented and capitalised name, no space before a value and a comment after one. Each has to
  // survive both the plain round trip and the update.
  const std::string handEdited =
      "# my settings\r\n"
      "\r\n"
      "  Volume=70   # quieter at night\r\n"
      "scale = 2\r\n"
      "; an old note\r\n"
      "mute = no\r\n";
  SettingsText doc = SettingsText::Parse(handEdited);
  ASSERT_EQ(doc.Warnings().size(), 1U) << "the ';' line is not a setting";
  EXPECT_EQ(doc.Text(), handEdited) << "read and written untouched";

  Settings changed = doc.Values();
  changed.Volume = 60;
  changed.Fullscreen = true;
  changed.Mute = true;
  doc.Update(changed);
  // A changed value is replaced inside its own line. "  Volume=70   # quieter at night" keeps its
  // indentation, its capital and its comment, while the gaps around the value shrink to one space
  // each. The scale line is untouched because its value is the same. Fullscreen had no line, so
  // one is added at the end with the line ending the rest of the file uses.
  EXPECT_EQ(doc.Text(),
            "# my settings\r\n"
            "\r\n"
            "  Volume= 60 # quieter at night\r\n"
            "scale = 2\r\n"
            "; an old note\r\n"
            "mute = yes\r\n"
            "fullscreen = yes\r\n");
  // The exact text above could still parse to something else, so it is read back and the whole of
  // Settings is compared.
  EXPECT_EQ(SettingsText::Parse(doc.Text()).Values(), changed);
}

TEST(SettingsTextTest, TheTemplateHoldsEverySettingAtItsDefault) {
  const SettingsText doc = SettingsText::Template();
  EXPECT_TRUE(doc.Warnings().empty());
  // This alone would also hold for an empty template, since settings that are not named keep their
  // defaults. The loop below is what proves that the lines are there.
  EXPECT_EQ(doc.Values(), Settings{});
  for (const char* name : {"scale = auto", "fullscreen = no", "fit = auto", "renderer = auto", "volume = 100",
                           "mute = no", "pause_unfocused = yes", "classic = no", "language = auto",
                           "left =", "start =", "left_pad =", "dash_pad = west button"}) {
    // The line feed in front pins the name to the start of a line, so a mention inside a comment
    // does not count. Names that end in "=" check only that the line exists, and "left =" cannot
    // match "left_pad =".
    EXPECT_NE(doc.Text().find(std::string("\n") + name), std::string::npos) << name;
  }
}

// Says is searched for inside the warning's reason, so a case may give the full sentence or just
// the part that matters to it.
struct BadLine {
  const char* Line;
  const char* Says;
};

class BadSettingsTest : public ::testing::TestWithParam<BadLine> {};

// One warning naming the line; the setting keeps its default and the good
// lines around it still apply.
TEST_P(BadSettingsTest, WarnsOnceAndKeepsTheDefault) {
  const std::string text = std::string("volume = 30\n# note\n") + GetParam().Line + "\nmute = yes\n";
  const SettingsText doc = SettingsText::Parse(text);
  ASSERT_EQ(doc.Warnings().size(), 1U);
  EXPECT_EQ(doc.Warnings()[0].Line, 3);
  EXPECT_NE(doc.Warnings()[0].Reason.find(GetParam().Says), std::string::npos) << doc.Warnings()[0].Reason;
  // Comparing the whole of Settings shows that a refused line has no partial effect: "jump = A,,B"
  // must not leave A bound, and the second volume must not replace 30.
  Settings expected;
  expected.Volume = 30;
  expected.Mute = true;
  EXPECT_EQ(doc.Values(), expected);
  // The refused line stays in the text exactly as it was typed.
  EXPECT_EQ(doc.Text(), text);
}

// Scale is tried on both sides of its range of 1 to 16, with 0 and 17, and with a number too large
// for 32 bits. In the last case the name contains a control byte, which the warning must print as
// the visible characters \x01.
INSTANTIATE_TEST_SUITE_P(
    Lines, BadSettingsTest,
    ::testing::Values(BadLine{"scale = 0", "scale must be auto or a whole number from 1 to 16, not \"0\""},
                      BadLine{"scale = 17", "not \"17\""}, BadLine{"scale = -2", "not \"-2\""},
                      BadLine{"scale = 99999999999", "not \"99999999999\""},
                      BadLine{"fullscreen = maybe", "fullscreen must be yes or no"},
                      BadLine{"fit = stretch", "fit must be auto, sharp-bilinear, whole, sharp or smooth"},
                      BadLine{"renderer = vulkan", "renderer must be auto, software or accelerated"},
                      BadLine{"pause_unfocused =", "pause_unfocused must be yes or no, not \"\""},
                      BadLine{"classic = original", "classic must be yes or no"},
                      BadLine{"language = japanese", "language must be auto, en or ja, not \"japanese\""},
                      BadLine{"left = Banana", "unknown key \"Banana\""},
                      BadLine{"jump = A,,B", "an empty key name"},
                      BadLine{"dash = Q, Q", "key \"Q\" is bound twice"},
                      BadLine{"jump_pad = trigger", "unknown pad button \"trigger\""},
                      BadLine{"start_pad = left stick", "unknown pad button \"left stick\""},
                      BadLine{"left_pad = north, , paddle 2", "an empty pad button name"},
                      BadLine{"menu_pad = south button",
                              "\"south button\" always presses Up and cannot be bound"},
                      BadLine{"down_pad = D-pad left", "\"D-pad left\" always presses Left"},
                      // The default west button stays with Space when the line naming it is refused.
                      BadLine{"jump_pad = west, Back", "\"Back\" always presses Esc"},
                      BadLine{"down_pad = paddle 1, Paddle1", "pad button \"paddle 1\" is bound twice"},
                      BadLine{"volume = 20", "volume is already set on line 1; this line is ignored"},
                      BadLine{"sound = loud", "unknown setting \"sound\""},
                      BadLine{"fullscreen", "not a setting: \"fullscreen\" (name = value expected)"},
                      BadLine{"mute\x01 = yes", "unknown setting \"mute\\x01\""}));

// Found by fuzz_settings: with the file's byte-order mark dropped on
// writing, a second one behind it became the mark, and the line it started
// turned from a bad line into a setting.
TEST(SettingsTextTest, AByteOrderMarkIsWrittenBackAndOnlyTheFirstIsOne) {
  const std::string text = "\xEF\xBB\xBF\xEF\xBB\xBFscale = 3\nmute = yes\n";
  SettingsText doc = SettingsText::Parse(text);
  ASSERT_EQ(doc.Warnings().size(), 1U);
  // The second mark belongs to the name of the first line, so that line is not the scale setting,
  // and Scale keeps 0, the value that stands for auto.
  EXPECT_EQ(doc.Values().Scale, 0);
  EXPECT_EQ(doc.Text(), text);
  Settings s = doc.Values();
  s.Volume = 10;
  doc.Update(s);
  // Had the first mark been lost in writing, the second would take its place on this read and
  // Scale would come back as 3 instead of 0.
  EXPECT_EQ(SettingsText::Parse(doc.Text()).Values(), s);
}

// Found by fuzz_settings: a last line ending in a bare carriage return
// counted as ended, so the setting added behind it joined that line and was
// lost on the next read.
TEST(SettingsTextTest, ASettingAddedBehindALastLineWithoutALineFeedStaysItsOwnLine) {
  // The three endings are no line break at all, a bare carriage return, and a bare carriage return
  // in a file whose earlier line ends in a full Windows line break.
  for (const std::string text : {"mute = no", "mute = no\r", "# mine\r\nmute = no\r"}) {
    SettingsText doc = SettingsText::Parse(text);
    Settings s = doc.Values();
    // None of the texts has a fullscreen line, so flipping the value forces Update to add one
    // behind the unfinished last line.
    s.Fullscreen = !s.Fullscreen;
    doc.Update(s);
    EXPECT_EQ(SettingsText::Parse(doc.Text()).Values(), s) << text;
  }
}

TEST(SettingsTextTest, AKeyTakenByOneGameKeyCannotBeBoundToAnother) {
  const SettingsText doc = SettingsText::Parse("left = A\nright = A, D\n");
  ASSERT_EQ(doc.Warnings().size(), 1U);
  EXPECT_EQ(doc.Warnings()[0].Line, 2);
  EXPECT_EQ(doc.Values().Bindings[0], std::vector<int32_t>{4});
  // One key that is already taken refuses the whole line, so D is not bound either.
  EXPECT_TRUE(doc.Values().Bindings[1].empty());
}

// One case: the text to parse, the keys whose buttons then differ from the defaults, and how many
// lines are refused. Keys missing from Bound must still have their default buttons.
struct PadLines {
  const char* Text;
  // The pad buttons of each game key that differ from the defaults.
  std::vector<std::pair<GameKey, std::vector<formats::PadControl>>> Bound;
  int Warnings = 0;
};

class PadBindingLinesTest : public ::testing::TestWithParam<PadLines> {};

// Further pad buttons are read as further keys are; a button a game key has
// only by default goes to the key whose line names it, and what the game
// writes back reads the same.
TEST_P(PadBindingLinesTest, BindWhatTheyNameAndWriteBackTheSame) {
  using formats::PadControl;
  SettingsText doc = SettingsText::Parse(GetParam().Text);
  EXPECT_EQ(doc.Warnings().size(), static_cast<size_t>(GetParam().Warnings))
      << (doc.Warnings().empty() ? "" : doc.Warnings()[0].Reason);
  PadBindingList expected = DefaultPadBindings();
  // Several cases rest on West being Dash's only default button: "jump_pad = west" must take it
  // away and leave Dash empty. If the default changes, this stops the test before the case lists
  // mislead.
  ASSERT_EQ(expected[static_cast<size_t>(GameKey::Dash)], std::vector<PadControl>{PadControl::West});
  for (const auto& [key, buttons] : GetParam().Bound) expected[static_cast<size_t>(key)] = buttons;
  EXPECT_EQ(doc.Values().PadBindings, expected);

  Settings changed = doc.Values();
  // Touchpad is named in none of the cases, so adding it cannot clash with another key. It makes
  // Update write a menu_pad line, either a new one or a longer version of the one in the text.
  changed.PadBindings[static_cast<size_t>(GameKey::Menu)].push_back(PadControl::Touchpad);
  doc.Update(changed);
  EXPECT_EQ(SettingsText::Parse(doc.Text()).Values(), changed) << doc.Text();
}

using formats::PadControl;
// Case does not matter, the word "button" may be left out, and "paddle1" equals "paddle 1". An
// empty "dash_pad =" is valid and removes the default button, unlike an empty yes-or-no setting,
// which gives a warning.
INSTANTIATE_TEST_SUITE_P(
    Lines, PadBindingLinesTest,
    ::testing::Values(PadLines{"", {}},
                      PadLines{"jump_pad = Right Shoulder, left trigger\n",
                               {{GameKey::Jump, {PadControl::RightShoulder, PadControl::LeftTrigger}}}},
                      PadLines{"left_pad = paddle1\nright_pad = PADDLE 2 \nstart_pad = guide, misc\n",
                               {{GameKey::Left, {PadControl::Paddle1}},
                                {GameKey::Right, {PadControl::Paddle2}},
                                {GameKey::Start, {PadControl::Guide, PadControl::Misc}}}},
                      PadLines{"dash_pad =\n", {{GameKey::Dash, {}}}},
                      PadLines{"jump_pad = west\n",
                               {{GameKey::Jump, {PadControl::West}}, {GameKey::Dash, {}}}},
                      PadLines{"dash_pad = north button, west button\n",
                               {{GameKey::Dash, {PadControl::North, PadControl::West}}}},
                      // Named on two lines: the second is refused, whichever comes first.
                      PadLines{"dash_pad = west button\njump_pad = west\n", {}, 1},
                      PadLines{"jump_pad = west\ndash_pad = west button\n",
                               {{GameKey::Jump, {PadControl::West}}, {GameKey::Dash, {}}},
                               1},
                      PadLines{"down_pad = left stick press\nmenu_pad = right stick press, paddle 4\n",
                               {{GameKey::Down, {PadControl::LeftStickPress}},
                                {GameKey::Menu, {PadControl::RightStickPress, PadControl::Paddle4}}}}));

TEST(KeyNameTest, EveryNamedKeyReadsBackAsItself) {
  int named = 0;
  // Codes without a name are skipped, so the range may be wider than the set of named keys.
  for (int32_t code = 0; code < 512; ++code) {
    const std::string name = ScancodeName(code);
    if (name.empty()) continue;
    ++named;
    EXPECT_EQ(ScancodeFromName(name), code) << name;
  }
  // If ScancodeName returned an empty string for every code, the loop would check nothing and
  // still pass; this lower bound rules that out.
  EXPECT_GT(named, 100);
  // Names typed by hand are looser than the ones ScancodeName gives: extra spaces, any case, and
  // "KP" for keypad are accepted. Plain "enter" is the main key, 40, not the keypad's 88.
  EXPECT_EQ(ScancodeFromName("  right  shift "), 229);
  EXPECT_EQ(ScancodeFromName("KP 0"), 98);
  EXPECT_EQ(ScancodeFromName("enter"), 40);
  EXPECT_EQ(ScancodeFromName("f12"), 69);
  EXPECT_FALSE(ScancodeFromName("F13"));
  EXPECT_FALSE(ScancodeFromName(""));
}

class SettingsStoreTest : public ::testing::Test {
 protected:
  TempDir dir;
  // Members are initialised in the order they are declared, so dir has to stay above file. The
  // zandolin folder does not exist yet: a test either creates it or leaves that to the first Save.
  fs::path file = dir.Path() / "zandolin" / "settings.ini";
  std::vector<std::string> messages;

  // Lists everything in the settings folder, so a leftover temporary file or an unexpected backup
  // shows up too. Directory order is unspecified, hence the sort. The folder must exist, or the
  // iterator throws.
  std::vector<std::string> Files() {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(file.parent_path())) names.push_back(e.path().filename());
    std::sort(names.begin(), names.end());
    return names;
  }
};

TEST_F(SettingsStoreTest, NoFileIsTheDefaultsAndTheFirstChangeWritesTheTemplate) {
  SettingsStore store = SettingsStore::Load(file, messages);
  EXPECT_TRUE(messages.empty());
  EXPECT_EQ(store.Values(), Settings{});
  // Loading must not create the file; only a Save does.
  EXPECT_FALSE(fs::exists(file));

  Settings s;
  s.Mute = true;
  std::string error;
  ASSERT_TRUE(store.Save(s, error)) << error;
  const SettingsText written = SettingsText::Parse(ReadFile(file));
  EXPECT_TRUE(written.Warnings().empty());
  EXPECT_EQ(written.Values(), s);
  // This comment comes from the template, so the first Save writes the full commented file and not
  // just the one changed setting.
  EXPECT_NE(ReadFile(file).find("# Volume of the effects"), std::string::npos);
  EXPECT_EQ(Files(), std::vector<std::string>{"settings.ini"}) << "no temporary file is left";
  struct stat st {};
  ASSERT_EQ(stat(file.c_str(), &st), 0);
  EXPECT_NE(st.st_mode & S_IRGRP, 0U) << "readable like any other file the player makes";
}

// Two games started together: A mutes, then B turns the volume down. B's
// write must not undo A's mute, and A's next change must keep B's volume.
TEST_F(SettingsStoreTest, TwoGamesAtOnceNeverUndoEachOthersChanges) {
  for (const bool fileAtStart : {true, false}) {
    SCOPED_TRACE(fileAtStart ? "file at start" : "no file at start");
    // Each round starts without the folder, so the second does not inherit the first one's file.
    fs::remove_all(file.parent_path());
    if (fileAtStart) {
      fs::create_directories(file.parent_path());
      std::ofstream(file) << "# mine\nvolume = 80\n";
    }
    // Both stores load before either saves, so each starts from the same values and neither is
    // told of the other's changes.
    SettingsStore a = SettingsStore::Load(file, messages);
    SettingsStore b = SettingsStore::Load(file, messages);
    std::string error;
    Settings aSees = a.Values();
    aSees.Mute = true;
    ASSERT_TRUE(a.Save(aSees, error)) << error;
    // B still sees Mute as off, although A has just written it as on. Save therefore has to apply
    // only what B changed to the file as it is now; writing all of bSees would turn the sound back
    // on.
    Settings bSees = b.Values();
    bSees.Volume = 50;
    ASSERT_TRUE(b.Save(bSees, error)) << error;
    // The same the other way round: aSees still holds the volume from the start, while the file
    // now says 50.
    aSees.Fullscreen = true;
    ASSERT_TRUE(a.Save(aSees, error)) << error;

    SettingsStore reread = SettingsStore::Load(file, messages);
    EXPECT_TRUE(reread.Values().Mute);
    EXPECT_EQ(reread.Values().Volume, 50);
    EXPECT_TRUE(reread.Values().Fullscreen);
    if (fileAtStart) {
      EXPECT_EQ(Files(), (std::vector<std::string>{"settings.ini"}));
    }
  }
  EXPECT_TRUE(messages.empty());
}

TEST_F(SettingsStoreTest, AFileWithBadLinesIsKeptAsBakBeforeItsFirstRewrite) {
  fs::create_directories(file.parent_path());
  const std::string original = "# mine\nscale = huge\nmute = no\n";
  WriteFile(file, original);
  SettingsStore store = SettingsStore::Load(file, messages);
  ASSERT_EQ(messages.size(), 1U);
  // A message is the path, the line number, the reason and what happens instead, so the player can
  // find the line.
  EXPECT_EQ(messages[0], file.string() +
                             ":2: scale must be auto or a whole number from 1 to 16, not \"huge\"; "
                             "the default is used");
  EXPECT_EQ(ReadFile(file), original) << "reading never writes";
  EXPECT_FALSE(fs::exists(file.string() + ".bak"));

  Settings s = store.Values();
  s.Mute = true;
  std::string error;
  ASSERT_TRUE(store.Save(s, error)) << error;
  EXPECT_EQ(ReadFile(file.string() + ".bak"), original);
  // Only the mute line changes. The bad scale line stays in the file, so the text still has a bad
  // line at the next Save.
  EXPECT_EQ(ReadFile(file), "# mine\nscale = huge\nmute = yes\n");

  // Once kept, the copy is the player's file as it was, not a later one.
  s.Volume = 50;
  // A second backup here would replace the player's text with one that already says "mute = yes".
  ASSERT_TRUE(store.Save(s, error)) << error;
  EXPECT_EQ(ReadFile(file.string() + ".bak"), original);
  EXPECT_EQ(Files(), (std::vector<std::string>{"settings.ini", "settings.ini.bak"}));
}

TEST_F(SettingsStoreTest, AGoodFileGetsNoBackup) {
  fs::create_directories(file.parent_path());
  WriteFile(file, "mute = no\n");
  SettingsStore store = SettingsStore::Load(file, messages);
  Settings s = store.Values();
  s.Mute = true;
  std::string error;
  ASSERT_TRUE(store.Save(s, error)) << error;
  EXPECT_EQ(Files(), std::vector<std::string>{"settings.ini"});
}

TEST_F(SettingsStoreTest, AFileThatCannotBeReadIsNeverWrittenOver) {
  // Permission bits would not stop root from reading, but a folder cannot be read as a file by
  // anyone.
  fs::create_directories(file);  // a folder where the file should be
  SettingsStore store = SettingsStore::Load(file, messages);
  ASSERT_EQ(messages.size(), 1U);
  EXPECT_NE(messages[0].find("cannot be read"), std::string::npos);
  std::string error;
  // Save must report failure even for plain defaults, since the store could not learn what is
  // already there.
  EXPECT_FALSE(store.Save(Settings{}, error));
  EXPECT_TRUE(fs::is_directory(file));
}

TEST_F(SettingsStoreTest, ALinkedFileIsWrittenThroughWithItsLineEndingsAndPermissions) {
  // Dotfiles kept in a managed folder, the file linked from where the game
  // looks; lines of two systems and no line break at the end.
  const fs::path real = dir.Path() / "dotfiles" / "settings.ini";
  fs::create_directories(real.parent_path());
  // The four lines end in a Windows break, a bare line feed, a Windows break and nothing, so the
  // result shows how each one is treated.
  WriteFile(real, "# mine\r\nmute = no\nscale = 2\r\nvolume = 80");
  fs::permissions(real, fs::perms::owner_read | fs::perms::owner_write);
  fs::create_directories(file.parent_path());
  // The target is relative to the folder that holds the link, not to the working directory, so
  // whoever resolves it has to start from there.
  fs::create_symlink("../dotfiles/settings.ini", file);

  SettingsStore store = SettingsStore::Load(file, messages);
  ASSERT_TRUE(messages.empty());
  Settings s = store.Values();
  s.Mute = true;
  s.Volume = 50;
  s.Fit = FitMode::Sharp;
  std::string error;
  ASSERT_TRUE(store.Save(s, error)) << error;
  // Renaming a new file over the link would replace the link itself and leave the file in dotfiles
  // unchanged.
  EXPECT_TRUE(fs::is_symlink(file));
  // Mute keeps its bare line feed. Volume had no line break and gains one, because the added fit
  // line has to start on a line of its own; both get the Windows ending.
  EXPECT_EQ(ReadFile(real), "# mine\r\nmute = yes\nscale = 2\r\nvolume = 50\r\nfit = sharp\r\n");
  EXPECT_EQ(fs::status(real).permissions(), fs::perms::owner_read | fs::perms::owner_write);
  EXPECT_EQ(Files(), std::vector<std::string>{"settings.ini"});
}

TEST_F(SettingsStoreTest, TheFolderIsMadeForThePlayerAloneAndAReadOnlyOneIsLeftAlone) {
  SettingsStore store = SettingsStore::Load(file, messages);
  std::string error;
  ASSERT_TRUE(store.Save(Settings{}, error)) << error;
  EXPECT_EQ(fs::status(file.parent_path()).permissions(), fs::perms::owner_all);

  // Made read-only by the player: not written, even when root plays.
  fs::remove(file);
  // The file is removed first because deleting it needs write access to the folder. What remains
  // is read and enter only, so a new file cannot be made by an ordinary user. Root is not held
  // back by these bits, so for root the refusal has to come from looking at them.
  fs::permissions(file.parent_path(), fs::perms::owner_read | fs::perms::owner_exec);
  SettingsStore again = SettingsStore::Load(file, messages);
  EXPECT_FALSE(again.Save(Settings{}, error));
  EXPECT_EQ(error, file.string() + ": cannot write: Permission denied");
  fs::permissions(file.parent_path(), fs::perms::owner_all);
  EXPECT_FALSE(fs::exists(file));
}

TEST_F(SettingsStoreTest, AHugeFileIsNotReadAndAFileOfJunkGivesTwentyWarnings) {
  fs::create_directories(file.parent_path());
  WriteFile(file, "junk\n");
  // Growing the file fills it with zero bytes, up to 50 * 1048576 = 52428800, the number the
  // message reports.
  fs::resize_file(file, 50 << 20);
  SettingsStore huge = SettingsStore::Load(file, messages);
  ASSERT_EQ(messages.size(), 1U);
  EXPECT_EQ(messages[0],
            file.string() +
                ": cannot be read (52428800 bytes, more than the 1 MB a settings file may have); "
                "the defaults are used and it is not written");
  std::string error;
  EXPECT_FALSE(huge.Save(Settings{}, error));
  // The unchanged size shows that the refused Save neither cut the file short nor replaced it.
  EXPECT_EQ(fs::file_size(file), 50U << 20);

  // Filled with five-byte lines to just under the limit: 209715 lines make 1048575 bytes, one less
  // than 1 MB, so this file is still read.
  std::string junk;
  while (junk.size() + 5 <= (1U << 20)) junk += "junk\n";
  WriteFile(file, junk);
  // The list still holds the message about the huge file, which would upset the count below.
  messages.clear();
  SettingsStore store = SettingsStore::Load(file, messages);
  // Twenty warnings are given one by one and the rest are summed up in a twenty-first message.
  // With 209715 bad lines, that one reports 209695 more.
  ASSERT_EQ(messages.size(), 21U);
  EXPECT_EQ(messages[0], file.string() + ":1: not a setting: \"junk\" (name = value expected)");
  EXPECT_EQ(messages[20], std::to_string(junk.size() / 5 - 20) + " more problems in " + file.string());
}

TEST(ConfigFolderTest, FollowsXdgConfigHomeThenHome) {
  const char* xdg = std::getenv("XDG_CONFIG_HOME");
  const char* home = std::getenv("HOME");
  // The values are copied because a later setenv or unsetenv may invalidate the pointers from
  // getenv. After that the pointers serve only to tell whether a variable was set.
  const std::string savedXdg = xdg ? xdg : "";
  const std::string savedHome = home ? home : "";
  setenv("XDG_CONFIG_HOME", "/x/config", 1);
  setenv("HOME", "/home/p", 1);
  EXPECT_EQ(ConfigFolder(), fs::path("/x/config/zandolin"));
  setenv("XDG_CONFIG_HOME", "relative", 1);
  EXPECT_EQ(ConfigFolder(), fs::path("/home/p/.config/zandolin")) << "a relative XDG path is ignored";
  unsetenv("XDG_CONFIG_HOME");
  EXPECT_EQ(ConfigFolder(), fs::path("/home/p/.config/zandolin"));
  // XDG_CONFIG_HOME is unset at this point, so it needs putting back only if it existed before the
  // test.
  if (xdg) setenv("XDG_CONFIG_HOME", savedXdg.c_str(), 1);
  if (home) setenv("HOME", savedHome.c_str(), 1);
}

}  // namespace
}  // namespace zandolin::shell
