// Where the player's files go: the base folders from the environment and
// their fallbacks, and making a folder that cannot be made or written.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>

#include "ProgramRun.h"
#include "zandolin/shell/UserFolders.h"
#include "zandolin/shell/WindowSlot.h"

namespace zandolin::shell {
namespace {

namespace fs = std::filesystem;
using programrun::TempDir;
using programrun::WriteFile;

// One environment and the base folder expected from it. Name becomes part of the test's name, so
// it must be unique and hold only letters and digits.
struct BaseCase {
  const char* Name;
  // The whole environment of the case: a name left out reads as unset (null), which differs from
  // one set to an empty string.
  std::map<std::string, std::string> Env;
  UserFolderKind Kind;
  const char* Expected;
};

class UserBaseFolderTest : public ::testing::TestWithParam<BaseCase> {};

TEST_P(UserBaseFolderTest, FollowsTheVariableOrFallsBackUnderHome) {
  const BaseCase& c = GetParam();
  // Stands in for the real environment, so the result does not depend on who runs the suite. The
  // pointers it returns point into the case's own strings, which outlive the call.
  const EnvLookup env = [&](const char* name) -> const char* {
    const auto it = c.Env.find(name);
    return it == c.Env.end() ? nullptr : it->second.c_str();
  };
  EXPECT_EQ(UserBaseFolder(c.Kind, env), fs::path(c.Expected));
}

// Paths compare element by element, so a doubled slash makes no difference but a trailing one
// does: "/c//d/" equals "/c/d/" and not "/c/d". HOME as "/h/" must give the same fallback as "/h".
INSTANTIATE_TEST_SUITE_P(
    Cases, UserBaseFolderTest,
    ::testing::Values(
        BaseCase{"DataFromVariable",
                 {{"XDG_DATA_HOME", "/x/data"}, {"HOME", "/h"}},
                 UserFolderKind::Data,
                 "/x/data"},
        BaseCase{"DataFallback", {{"HOME", "/h"}}, UserFolderKind::Data, "/h/.local/share"},
        BaseCase{"StateFallback", {{"HOME", "/h"}}, UserFolderKind::State, "/h/.local/state"},
        BaseCase{"ConfigFallback", {{"HOME", "/h/"}}, UserFolderKind::Config, "/h/.config"},
        BaseCase{"ConfigFromVariable", {{"XDG_CONFIG_HOME", "/c//d/"}}, UserFolderKind::Config, "/c/d/"},
        // Relative or empty values are not to be used.
        BaseCase{"RelativeIgnored",
                 {{"XDG_STATE_HOME", "state"}, {"HOME", "/h"}},
                 UserFolderKind::State,
                 "/h/.local/state"},
        BaseCase{"EmptyIgnored",
                 {{"XDG_DATA_HOME", ""}, {"HOME", "/h"}},
                 UserFolderKind::Data,
                 "/h/.local/share"}),
    [](const ::testing::TestParamInfo<BaseCase>& p) { return std::string(p.param.Name); });

// The name goes below the base and the game's own folder: "/x" and "replays" give
// "/x/zandolin/replays".
TEST(UserFolderTest, IsTheGamesFolderUnderTheBase) {
  const EnvLookup env = [](const char* name) -> const char* {
    return std::string(name) == "XDG_DATA_HOME" ? "/x" : nullptr;
  };
  EXPECT_EQ(UserFolder(UserFolderKind::Data, "replays", env), fs::path("/x/zandolin/replays"));
}

class MakeUserFolderTest : public ::testing::Test {
 protected:
  TempDir temp;

  // What making folder wrote on standard error.
  std::string Make(const fs::path& folder, bool expected) {
    ::testing::internal::CaptureStderr();
    // A mismatch here is recorded without leaving the function, so the capture begun above is
    // always ended.
    EXPECT_EQ(MakeUserFolder(folder, "the game plays on"), expected) << folder;
    return ::testing::internal::GetCapturedStderr();
  }
};

TEST_F(MakeUserFolderTest, MakesMissingParentsForTheOwnerOnly) {
  const fs::path folder = temp.Path() / "a" / "b" / "zandolin";
  EXPECT_EQ(Make(folder, true), "");
  EXPECT_TRUE(fs::is_directory(folder));
  // Looks at the topmost folder that had to be made, not the last, so the parents are held to
  // owner-only access as well. The mask drops the file type bits and keeps the permissions.
  struct stat st {};
  ASSERT_EQ(::stat((temp.Path() / "a").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700U);
  // A second call finds it there.
  EXPECT_EQ(Make(folder, true), "");
}

TEST_F(MakeUserFolderTest, FileInTheWayWarnsOnceAndNamesIt) {
  WriteFile(temp.Path() / "file", "x");
  // The blocker is the parent of the wanted folder. The message has to name both: the folder that
  // was asked for and the file that stands in its way.
  const fs::path folder = temp.Path() / "file" / "zandolin";
  const std::string first = Make(folder, false);
  EXPECT_NE(first.find("zandolin: " + folder.string() + ": "), std::string::npos) << first;
  EXPECT_NE(first.find("cannot be made, " + (temp.Path() / "file").string() +
                       " is a file, not a folder; the game plays on\n"),
            std::string::npos)
      << first;
  // The second try still reports failure, but silently.
  EXPECT_EQ(Make(folder, false), "") << "warned twice";
}

TEST_F(MakeUserFolderTest, FileWhereTheFolderShouldBe) {
  WriteFile(temp.Path() / "zandolin", "x");
  const std::string err = Make(temp.Path() / "zandolin", false);
  EXPECT_NE(err.find("is a file, not a folder"), std::string::npos) << err;
}

TEST_F(MakeUserFolderTest, ReadOnlyFolderIsNotWrittenEvenByRoot) {
  const fs::path folder = temp.Path() / "ro";
  fs::create_directory(folder);
  // Readable and searchable, but without the write bit. Root is normally not stopped by mode bits,
  // so under root a plain attempt to create the folder would succeed; the refusal has to come from
  // looking at the permissions.
  fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec);
  const std::string err = Make(folder / "zandolin", false);
  // Write permission comes back before the checks, so the folder can be cleaned up whatever they
  // find.
  fs::permissions(folder, fs::perms::owner_all);
  EXPECT_NE(err.find("ro/zandolin"), std::string::npos) << err;
  EXPECT_FALSE(fs::exists(folder / "zandolin"));
  // A folder that does not exist counts as not writable.
  EXPECT_FALSE(FolderWritable(folder / "nowhere"));
}

// Each game running at once holds its own slot, the lowest free one, and a
// game that ends frees it for the next; a folder that cannot be used means
// the lone game's place, never a failure.
TEST(WindowSlotTest, EachRunningGameHoldsTheLowestFreeSlotOfItsScreen) {
  TempDir dir;
  const fs::path folder = dir.Path() / "run" / "zandolin";
  WindowSlot first = WindowSlot::Take(folder, ":1");
  // Held in an optional so that reset() can end this one game while the first and third keep their
  // slots.
  std::optional<WindowSlot> second = WindowSlot::Take(folder, ":1");
  const WindowSlot third = WindowSlot::Take(folder, ":1");
  EXPECT_EQ(first.Number(), 0);
  EXPECT_EQ(second->Number(), 1);
  EXPECT_EQ(third.Number(), 2);
  // Another display is another screen: nothing there to cover.
  EXPECT_EQ(WindowSlot::Take(folder, ":2").Number(), 0);
  // A display name that looks like a path still gets a slot, and the count below shows that its
  // entry lands directly in the folder.
  EXPECT_EQ(WindowSlot::Take(folder, "../../etc/x").Number(), 0);
  // Three entries for ":1" and one for each of the other two displays. The last two slots were
  // temporaries and are already released, so an entry stays behind when its slot is freed.
  EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 5);
  second.reset();
  // Slots 0 and 2 are still held, so the gap at 1 is filled before 3 is used. The temporary gives
  // it back at the end of the statement.
  EXPECT_EQ(WindowSlot::Take(folder, ":1").Number(), 1);
  // Moving hands the slot over without freeing it: the next game gets 1, not 0.
  const WindowSlot moved = std::move(first);
  EXPECT_EQ(moved.Number(), 0);
  EXPECT_EQ(WindowSlot::Take(folder, ":1").Number(), 1);

  std::ofstream(dir.Path() / "file") << "not a folder";
  // Slot 0 is also the answer when no folder can be made, here below a file and next for an empty
  // path.
  EXPECT_EQ(WindowSlot::Take(dir.Path() / "file" / "zandolin", ":1").Number(), 0);
  EXPECT_EQ(WindowSlot::Take({}, ":1").Number(), 0);
}

}  // namespace
}  // namespace zandolin::shell
