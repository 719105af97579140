// The player's-file writer on a real folder: every situation a save can meet
// (a full disk at each step, a read-only folder, links, planted names, an
// immutable file, a folder in the file's place), each checked for the old
// files whole or the new ones complete, the backups as they should be,
// nothing outside the folder touched, and a message. Then saves killed at
// random moments.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/fs.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <random>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "zandolin/formats/SafeWrite.h"

namespace zandolin::formats {
namespace {

namespace fs = std::filesystem;

// A file that cannot be opened reads as an empty string, so a missing file fails a comparison with
// expected text instead of throwing. A link is followed to its target.
std::string Slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The stream is a temporary that closes at the end of the statement, so the bytes are in the file
// before the caller goes on. An existing file is emptied first, and a link is written through.
void Spit(const fs::path& p, const std::string& bytes) { std::ofstream(p, std::ios::binary) << bytes; }

// Every entry under a folder with what it is and holds, to show nothing
// changed there.
std::map<std::string, std::string> Snapshot(const fs::path& folder) {
  std::map<std::string, std::string> out;
  std::error_code ec;
  // The error_code forms end the walk on an error instead of throwing. Links to folders are not
  // entered, so the walk stays under the folder given.
  for (fs::recursive_directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    const fs::path rel = fs::relative(it->path(), folder);
    // The entry itself is looked at, not what it points to; otherwise a file swapped for a link to
    // equal contents would look unchanged.
    const fs::file_status s = it->symlink_status();
    if (fs::is_symlink(s)) {
      out[rel.string()] = "link to " + fs::read_symlink(it->path()).string();
    } else if (fs::is_directory(s)) {
      out[rel.string()] = "folder";
    } else {
      out[rel.string()] = Slurp(it->path());
    }
  }
  return out;
}

// chattr +i where the file system and our rights allow it.
bool SetImmutable(const fs::path& p, bool on) {
  // Read access is enough for the flag calls, and O_NONBLOCK keeps the open from waiting if the
  // path is a pipe.
  const int fd = ::open(p.c_str(), O_RDONLY | O_NONBLOCK);
  if (fd < 0) {
    return false;
  }
  int flags = 0;
  // The flags are set as a whole, so they are read first and just the immutable bit is changed.
  // Either call fails where the file system has no such flags, and setting the bit also needs the
  // privilege.
  bool ok = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
  if (ok) {
    flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
    ok = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
  }
  ::close(fd);
  return ok;
}

// Owns a fresh folder for one test or one table row and removes it at the end of the scope. It
// cannot be copied, since two owners would both delete the same folder.
class TempFolder {
 public:
  TempFolder() {
    std::string pattern = (fs::temp_directory_path() / "zandolin-write-XXXXXX").string();
    // mkdtemp writes the chosen name over the X's in place, so it needs a writable buffer, and the
    // pattern then holds the real path.
    if (::mkdtemp(pattern.data()) != nullptr) {
      root_ = pattern;
    }
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
  ~TempFolder() {
    std::error_code ec;
    // An immutable file cannot be deleted even by root, and entries cannot be removed from a
    // folder without write permission. Both are undone before remove_all, or those situations
    // would leave their folders behind.
    for (fs::recursive_directory_iterator it(root_, ec), end; !ec && it != end; it.increment(ec)) {
      (void)SetImmutable(it->path(), false);
      fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ec);
    }
    // The walk visits what is inside the root but not the root itself, so it gets its rights back
    // separately.
    fs::permissions(root_, fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(root_, ec);
  }
  [[nodiscard]] const fs::path& Path() const { return root_; }

 private:
  fs::path root_;
};

// The stage folder as a save finds it: two files, their backups, and beside
// it a folder that is none of the save's business.
struct Stage {
  fs::path Dir;
  // It has to be a sibling of Dir named "outside", because one situation links to
  // "../outside/real-map.txt" from within Dir.
  fs::path Outside;
  fs::path Map() const { return Dir / "Map1.txt"; }
  fs::path Enemy() const { return Dir / "Enemy1.txt"; }
};

// All six texts differ, so the contents alone tell which version ended up in which place. The maps
// mix in carriage returns to show that the bytes are written as given.
constexpr const char* kOldMap = "old map\r\n";
constexpr const char* kOldEnemy = "old enemies\n";
constexpr const char* kOlderMap = "older map\n";
constexpr const char* kOlderEnemy = "older enemies\n";
constexpr const char* kNewMap = "new map\r\n1,2,3\r\n";
constexpr const char* kNewEnemy = "new enemies\n4,5,6\n";

// Regular files of our temporaries' names left in the folder.
std::vector<std::string> Leftovers(const fs::path& dir) {
  std::vector<std::string> out;
  for (const auto& e : fs::directory_iterator(dir)) {
    const std::string name = e.path().filename().string();
    // This is wider than the writer's own name pattern: any regular file starting with a dot
    // counts. Links do not, as symlink_status reports the link itself, so planted links are not
    // taken for leftovers.
    if (name[0] == '.' && fs::is_regular_file(e.symlink_status())) {
      out.push_back(name);
    }
  }
  return out;
}

enum class Outcome { Saved, Kept };

// One row of the table below. The rows are filled in by position, so one that needs a late field
// such as AlsoCheck must also spell out the fault fields before it; with a null FaultFile the step
// and error given there have no effect.
struct Situation {
  const char* Name;
  // Runs after the standard files are laid out and before the outside folder is recorded, so what
  // it does outside is not held against the save.
  std::function<bool(Stage&, std::string& skip)> Arrange;  // false: skipped, for skip's reason
  Outcome Expect;
  const char* Message;  // part of the error, for Kept
  WriteStep FaultStep = WriteStep::MakeTemporary;
  const char* FaultFile = nullptr;  // no fault when null
  int FaultError = ENOSPC;
  // When set, the comparison of the outside folder is left out, and AlsoCheck has to say what may
  // have changed there.
  bool OutsideChanges = false;  // a link's target is written on purpose
  std::function<void(const Stage&)> AlsoCheck = nullptr;
};

bool Nothing(Stage&, std::string&) { return true; }

TEST(SafeWriteTest, EverySituationKeepsTheOldFilesOrWritesTheNewWithoutTouchingAnythingElse) {
  std::vector<Situation> situations = {
      {"a plain save", Nothing, Outcome::Saved, ""},
      {"the disk full when the map's temporary is made", Nothing, Outcome::Kept, "No space left on device",
       WriteStep::MakeTemporary, "Map1.txt"},
      {"the disk full half way through the enemies", Nothing, Outcome::Kept,
       "Enemy1.txt: cannot write: No space left on device", WriteStep::Write, "Enemy1.txt"},
      {"the disk full when the map is flushed", Nothing, Outcome::Kept, "No space left on device",
       WriteStep::Sync, "Map1.txt"},
      {"the disk full when the old enemies are held", Nothing, Outcome::Kept, "No space left on device",
       WriteStep::HoldOld, "Enemy1.txt"},
      {"the map's rename refused", Nothing, Outcome::Kept,
       "Map1.txt: cannot replace it: Operation not permitted", WriteStep::Rename, "Map1.txt", EPERM},
      {"the enemies' rename refused after the map's went through: the map is put back", Nothing,
       Outcome::Kept, "Enemy1.txt: cannot replace it: Operation not permitted", WriteStep::Rename,
       "Enemy1.txt", EPERM},
      {"a read-only folder (even for root)",
       [](Stage& s, std::string&) {
         // Root is not held back by permission bits, so for this row to pass as root the writer
         // must look at the bits itself and refuse.
         fs::permissions(s.Dir, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                    fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
         return true;
       },
       Outcome::Kept, "Map1.txt: cannot write: Permission denied"},
      {"a folder in the map's place",
       [](Stage& s, std::string&) {
         fs::remove(s.Map());
         fs::create_directory(s.Map());
         // A file inside shows that the writer does not clear the folder away to make room for the
         // map.
         Spit(s.Map() / "inside.txt", "mine");
         return true;
       },
       Outcome::Kept, "Map1.txt: cannot write: a folder stands in its place", WriteStep::MakeTemporary,
       nullptr, 0, false, [](const Stage& s) { EXPECT_EQ(Slurp(s.Map() / "inside.txt"), "mine"); }},
      {"a folder in the backup's place",
       [](Stage& s, std::string&) {
         fs::remove(s.Dir / "Enemy1.txt.bak");
         // The obstacle belongs to the second file, yet the common checks expect the map and its
         // backup to be old as well: one file that cannot be saved holds back both.
         fs::create_directory(s.Dir / "Enemy1.txt.bak");
         return true;
       },
       Outcome::Kept, "Enemy1.txt.bak: cannot keep the backup: a folder stands in its place"},
      {"the enemy file immutable (chattr +i)",
       [](Stage& s, std::string& skip) {
         // The flag stays on after the row; the TempFolder destructor takes it off so that the
         // file can be deleted.
         if (!SetImmutable(s.Enemy(), true)) {
           skip = "chattr +i is not possible here (needs root and a file system with the flag)";
           return false;
         }
         return true;
       },
       Outcome::Kept, "Enemy1.txt: cannot replace it: the file is marked immutable"},
      {"the map a link to a file in another folder: written through, the link stays",
       [](Stage& s, std::string&) {
         fs::remove(s.Map());
         Spit(s.Outside / "real-map.txt", kOldMap);
         // The target is relative, so the writer must resolve it from the link's own folder and
         // not from the current directory.
         fs::create_symlink("../outside/real-map.txt", s.Map());
         return true;
       },
       Outcome::Saved, "", WriteStep::MakeTemporary, nullptr, 0, true,
       [](const Stage& s) {
         EXPECT_TRUE(fs::is_symlink(s.Map()));
         EXPECT_EQ(Slurp(s.Outside / "real-map.txt"), kNewMap);
         EXPECT_EQ(Slurp(s.Outside / "real-map.txt.bak"), kOldMap);
         EXPECT_EQ(Slurp(s.Outside / "victim.txt"), "victim");
         EXPECT_EQ(Slurp(s.Dir / "Map1.txt.bak"), kOlderMap) << "the backup is beside the file replaced";
       }},
      {"the map a link to a file not there yet: made where the link points",
       [](Stage& s, std::string&) {
         fs::remove(s.Map());
         // The target does not exist, so a plain existence check on the map says no. The writer
         // still has to see the link and create the file at its far end instead of replacing the
         // link.
         fs::create_symlink(s.Outside / "new-map.txt", s.Map());
         return true;
       },
       Outcome::Saved, "", WriteStep::MakeTemporary, nullptr, 0, true,
       [](const Stage& s) {
         EXPECT_TRUE(fs::is_symlink(s.Map()));
         EXPECT_EQ(Slurp(s.Outside / "new-map.txt"), kNewMap);
       }},
      {"links planted at the old fixed temporary names and at our own pattern",
       [](Stage& s, std::string&) {
         for (const char* name : {"Map1.txt.tmp", "Enemy1.txt.tmp", "Map1.txt.bak.tmp",
                                  ".Map1.txt.new-AAAAAA", ".Enemy1.txt.old-BBBBBB"}) {
           // Each link leads to victim.txt, so writing through any of them would change the
           // outside folder, which the snapshot comparison would catch.
           fs::create_symlink(s.Outside / "victim.txt", s.Dir / name);
         }
         return true;
       },
       Outcome::Saved, "", WriteStep::MakeTemporary, nullptr, 0, false,
       [](const Stage& s) {
         EXPECT_TRUE(fs::is_symlink(s.Dir / ".Map1.txt.new-AAAAAA")) << "a link is not ours to remove";
         EXPECT_FALSE(fs::is_symlink(s.Map()));
       }},
      {"files left by a killed save: ours removed, a look-alike of another name kept",
       [](Stage& s, std::string&) {
         Spit(s.Dir / ".Map1.txt.new-x1Y2z3", "half a m");
         Spit(s.Dir / ".Enemy1.txt.old-Q9w8E7", kOlderEnemy);
         // The two names above end in six characters after the dash, this one in eight, so it does
         // not fit the pattern and must survive. It is also the one name the leftover check at the
         // end of the loop lets through.
         Spit(s.Dir / ".Map1.txt.new-toolong1", "not ours");
         return true;
       },
       Outcome::Saved, "", WriteStep::MakeTemporary, nullptr, 0, false,
       [](const Stage& s) {
         EXPECT_FALSE(fs::exists(s.Dir / ".Map1.txt.new-x1Y2z3"));
         EXPECT_FALSE(fs::exists(s.Dir / ".Enemy1.txt.old-Q9w8E7"));
         EXPECT_EQ(Slurp(s.Dir / ".Map1.txt.new-toolong1"), "not ours");
       }},
      {"permissions of the old file kept",
       [](Stage& s, std::string&) {
         fs::permissions(s.Map(), fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
         return true;
       },
       Outcome::Saved, "", WriteStep::MakeTemporary, nullptr, 0, false,
       [](const Stage& s) {
         // The save puts a new file in the old one's place, so the mode has to be carried over.
         // The value is 0640, which a file made fresh under the common umask 022 would not get:
         // that gives 0644.
         EXPECT_EQ(fs::status(s.Map()).permissions(),
                   fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
       }},
  };

  for (const Situation& c : situations) {
    SCOPED_TRACE(c.Name);
    TempFolder temp;
    Stage s{temp.Path() / "stage", temp.Path() / "outside"};
    fs::create_directories(s.Dir);
    fs::create_directories(s.Outside);
    Spit(s.Map(), kOldMap);
    Spit(s.Enemy(), kOldEnemy);
    // The backups start one version behind the files. A save has to move everything on by one, old
    // into the backup and new into the file, while a refused save has to leave both versions where
    // they are.
    Spit(s.Dir / "Map1.txt.bak", kOlderMap);
    Spit(s.Dir / "Enemy1.txt.bak", kOlderEnemy);
    Spit(s.Outside / "victim.txt", "victim");
    std::string skip;
    if (!c.Arrange(s, skip)) {
      std::printf("[  SKIPPED ] %s: %s\n", c.Name, skip.c_str());
      continue;
    }
    const auto outsideBefore = Snapshot(s.Outside);
    // Noted before the save, so that a save which wrongly replaced the link could not change which
    // checks are made.
    const bool mapIsLink = fs::is_symlink(s.Map());

    WriteOptions options;
    options.KeepBackup = true;
    if (c.FaultFile != nullptr) {
      options.Fault = [&](WriteStep step, const fs::path& target) {
        // An error number makes the writer act as if that step had failed, and 0 lets it go on.
        // For the refused enemy rename the map's own Rename step gets 0, so the map has really
        // been replaced by then and must be put back.
        return step == c.FaultStep && target.filename() == c.FaultFile ? c.FaultError : 0;
      };
    }
    std::string error;
    // The order matters: the map comes first, and the row about putting it back relies on its
    // rename happening before that of the enemies.
    const bool saved = WriteFilesTogether({{s.Map(), kNewMap}, {s.Enemy(), kNewEnemy}}, options, error);
    // The checks need the folder open again.
    fs::permissions(s.Dir, fs::perms::owner_all, fs::perm_options::add);

    if (c.Expect == Outcome::Saved) {
      EXPECT_TRUE(saved) << error;
      EXPECT_EQ(Slurp(s.Map()), kNewMap);
      EXPECT_EQ(Slurp(s.Enemy()), kNewEnemy);
      // For a link the backup is made beside the target, so Map1.txt.bak does not change and the
      // row's own check covers it.
      if (!mapIsLink) {
        EXPECT_EQ(Slurp(s.Dir / "Map1.txt.bak"), kOldMap);
      }
      EXPECT_EQ(Slurp(s.Dir / "Enemy1.txt.bak"), kOldEnemy);
    } else {
      EXPECT_FALSE(saved);
      EXPECT_NE(error.find(c.Message), std::string::npos) << error;
      EXPECT_EQ(error.find(".new-"), std::string::npos) << "the message names the player's file: " << error;
      // Where a situation put a folder in the file's place there are no contents to compare; the
      // same goes for the backup below.
      if (!fs::is_directory(s.Map())) {
        EXPECT_EQ(Slurp(s.Map()), kOldMap);
      }
      EXPECT_EQ(Slurp(s.Enemy()), kOldEnemy);
      EXPECT_EQ(Slurp(s.Dir / "Map1.txt.bak"), kOlderMap);
      if (!fs::is_directory(s.Dir / "Enemy1.txt.bak")) {
        EXPECT_EQ(Slurp(s.Dir / "Enemy1.txt.bak"), kOlderEnemy);
      }
    }
    if (!c.OutsideChanges) {
      EXPECT_EQ(Snapshot(s.Outside), outsideBefore);
    }
    for (const std::string& name : Leftovers(s.Dir)) {
      EXPECT_EQ(name, ".Map1.txt.new-toolong1") << "a temporary left behind";
    }
    if (c.AlsoCheck) {
      c.AlsoCheck(s);
    }
  }
}

TEST(SafeWriteTest, ANewFileIsMadeForEveryoneTheUmaskAllowsAndAFileWithoutBackupLeavesNone) {
  TempFolder temp;
  const fs::path file = temp.Path() / "settings.ini";
  std::string error;
  ASSERT_TRUE(WriteFileSafely(file, "a = 1\n", {}, error)) << error;
  // The umask can be read just by setting it, so it is set to 0 for a moment and put back on the
  // next line.
  const mode_t mask = ::umask(0);
  ::umask(mask);
  // With a umask of 022 this is 0644. A temporary made private to its owner would show up here as
  // 0600.
  EXPECT_EQ(static_cast<mode_t>(fs::status(file).permissions()), 0666 & ~mask);
  ASSERT_TRUE(WriteFileSafely(file, "a = 2\n", {}, error)) << error;
  EXPECT_EQ(Slurp(file), "a = 2\n");
  // Counts the entries in the folder: after two saves there must be the file alone, without a
  // backup or a temporary.
  EXPECT_EQ(std::distance(fs::directory_iterator(temp.Path()), fs::directory_iterator()), 1);
}

TEST(SafeWriteTest, AFolderThatIsNotThereIsSaidSo) {
  TempFolder temp;
  std::string error;
  EXPECT_FALSE(WriteFileSafely(temp.Path() / "gone" / "settings.ini", "x", {}, error));
  EXPECT_NE(error.find("settings.ini: cannot write: the folder"), std::string::npos) << error;
}

TEST(SafeWriteTest, ARecordingIsMadeOnlyWhereNothingIsYet) {
  TempFolder temp;
  const fs::path taken = temp.Path() / "taken.replay";
  const fs::path link = temp.Path() / "link.replay";
  Spit(taken, "mine");
  // The link points at nothing, so a check that follows it would find the name free. Creation must
  // refuse the link itself, or the recording would be made at elsewhere.replay.
  fs::create_symlink(temp.Path() / "elsewhere.replay", link);
  std::string error;
  for (const fs::path& p : {taken, link}) {
    EXPECT_LT(CreateNewFile(p, error), 0);
    // The caller can tell a taken name from other failures by errno, so it must still be intact
    // after the error text has been built.
    EXPECT_EQ(errno, EEXIST);
  }
  EXPECT_EQ(Slurp(taken), "mine");
  EXPECT_FALSE(fs::exists(temp.Path() / "elsewhere.replay"));
  const int fd = CreateNewFile(temp.Path() / "new.replay", error);
  EXPECT_GE(fd, 0) << error;
  ::close(fd);
}

// A real full disk: a tmpfs of a few pages, where mounting one is allowed
// (root in a system that lets it).
TEST(SafeWriteTest, ARealFullDiskLeavesTheOldFileAndBackup) {
  TempFolder temp;
  const fs::path mountPoint = temp.Path() / "small";
  fs::create_directory(mountPoint);
  if (::mount("tmpfs", mountPoint.c_str(), "tmpfs", 0, "size=64k") != 0) {
    GTEST_SKIP() << "cannot mount a small tmpfs here: " << std::strerror(errno);
  }
  const fs::path file = mountPoint / "Map1.txt";
  Spit(file, kOldMap);
  Spit(mountPoint / "Map1.txt.bak", kOlderMap);
  // Fill what is left.
  {
    std::ofstream filler(mountPoint / "filler", std::ios::binary);
    const std::string block(4096, 'x');
    // 64 blocks of 4096 bytes are 256 KiB, four times the size of the mount, so the disk fills
    // before the loop runs out. Flushing each block makes the failure show in the loop condition
    // at once.
    for (int i = 0; i < 64 && filler; ++i) {
      filler << block << std::flush;
    }
  }
  std::string error;
  WriteOptions options;
  options.KeepBackup = true;
  // The checks from here on do not stop the test when they fail, so the unmount at the end is
  // reached and the temporary folder can be removed.
  EXPECT_FALSE(WriteFileSafely(file, std::string(32768, 'n'), options, error));
  EXPECT_NE(error.find("Map1.txt: cannot write: No space left on device"), std::string::npos) << error;
  EXPECT_EQ(Slurp(file), kOldMap);
  EXPECT_EQ(Slurp(mountPoint / "Map1.txt.bak"), kOlderMap);
  EXPECT_TRUE(Leftovers(mountPoint).empty());
  ::umount(mountPoint.c_str());
}

// A save is a generation number padded to a size that takes a while to
// write, so a kill lands in every step. "gen 17" + padding + "end".
std::string Generation(const char* what, int n) {
  std::string s = std::string(what) + " gen " + std::to_string(n) + "\n";
  // The length changes with the number, so neighbouring saves differ in size: generation 17 gives
  // 17 % 7 = 3 and so 23000 dots, generation 18 gives 24000.
  s.append(20000 + static_cast<std::size_t>(n % 7) * 1000, '.');
  return s + "\nend\n";
}

// The generation a whole file holds, or -1 for a torn or foreign one.
int GenerationOf(const std::string& bytes, const char* what) {
  const std::string head = std::string(what) + " gen ";
  if (bytes.rfind(head, 0) != 0) {
    return -1;
  }
  const int n = std::atoi(bytes.c_str() + head.size());
  // The number read from the first line is used to build the whole text again, and all bytes must
  // agree. A file cut short, or made of parts of two saves, gives -1 even though its first line is
  // good.
  return bytes == Generation(what, n) ? n : -1;
}

TEST(SafeWriteTest, SavesKilledAtRandomMomentsLeaveWholeFilesAndEarlierBackups) {
  TempFolder temp;
  const fs::path map = temp.Path() / "Map1.txt";
  const fs::path enemy = temp.Path() / "Enemy1.txt";
  // The fixed seed repeats the same delays from run to run, though where a kill lands still
  // depends on the machine.
  std::mt19937 random(20261215);
  int generation = 0;
  Spit(map, Generation("map", 0));
  Spit(enemy, Generation("enemy", 0));
  constexpr int kRuns = 40;
  int apart = 0;  // kills that fell between the two renames
  for (int run = 0; run < kRuns; ++run) {
    SCOPED_TRACE("run " + std::to_string(run));
    const int first = generation + 1;
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      WriteOptions options;
      options.KeepBackup = true;
      // The child saves one generation after another until it is killed. If a save fails it leaves
      // by _exit, which skips the destructors, so its copy of TempFolder does not delete the
      // folder the parent is using.
      for (int n = first;; ++n) {
        std::string error;
        if (!WriteFilesTogether({{map, Generation("map", n)}, {enemy, Generation("enemy", n)}}, options,
                                error)) {
          ::_exit(3);
        }
      }
    }
    // The delay is between 0 and just under 40 milliseconds, so some kills may come before the
    // first save is done and others after several.
    std::this_thread::sleep_for(std::chrono::microseconds(random() % 40000));
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the saving child failed on its own";

    // The child has been waited for by now, so nothing is writing while the files are read.
    const int mapGen = GenerationOf(Slurp(map), "map");
    const int enemyGen = GenerationOf(Slurp(enemy), "enemy");
    ASSERT_GE(mapGen, 0) << "the map is torn";
    ASSERT_GE(enemyGen, 0) << "the enemy file is torn";
    // Renamed map first: at most the map one save ahead.
    ASSERT_TRUE(enemyGen == mapGen || enemyGen + 1 == mapGen) << mapGen << " " << enemyGen;
    apart += enemyGen != mapGen ? 1 : 0;
    for (const auto& [backup, what, current] :
         {std::tuple{map, "map", mapGen}, std::tuple{enemy, "enemy", enemyGen}}) {
      const fs::path bak = BackupPathOf(backup);
      // There may be no backup yet if the first kills came before any save got far enough to make
      // one.
      if (fs::exists(bak)) {
        const int backupGen = GenerationOf(Slurp(bak), what);
        ASSERT_GE(backupGen, 0) << bak << " is torn";
        ASSERT_LT(backupGen, current) << bak << " is not an earlier save";
      }
    }
    // The map may be one ahead, so the higher number is kept. With the map at 12 and the enemies
    // at 11 the next child starts at 13, and any backup it makes is older than the file beside it.
    generation = std::max(mapGen, enemyGen);
  }
  // The next save cleans up what the kills left.
  std::string error;
  WriteOptions options;
  options.KeepBackup = true;
  ASSERT_TRUE(WriteFilesTogether(
      {{map, Generation("map", generation + 1)}, {enemy, Generation("enemy", generation + 1)}}, options,
      error))
      << error;
  EXPECT_TRUE(Leftovers(temp.Path()).empty());
  // The count of kills between the renames is printed and not checked, since it depends on timing;
  // a 0 means that this run did not exercise that case.
  std::printf("%d kills, %d saves reached, %d kills between the two renames\n", kRuns, generation, apart);
}

}  // namespace
}  // namespace zandolin::formats
