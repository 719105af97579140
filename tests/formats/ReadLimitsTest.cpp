// Oversized inputs on a real disk: each is refused with its file named, and
// without being read whole (the files are sparse, so the test costs no disk
// and a reader that read them would show in what it asked for).

#include <gtest/gtest.h>
#include <stdlib.h>  // mkdtemp
#include <unistd.h>  // truncate

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "zandolin/formats/Bmp.h"
#include "zandolin/formats/GameFiles.h"
#include "zandolin/formats/ReadLimits.h"
#include "zandolin/formats/WaveFile.h"
#include "zandolin/testing/PictureFixtures.h"
#include "zandolin/world/LevelLoader.h"

namespace zandolin::formats {
namespace {

namespace fs = std::filesystem;

// The game's files on disk, with the most any one read asked for.
class WatchedFiles final : public FileSource {
 public:
  // An unbounded read counts as the largest possible, so it fails the limit checks below.
  // ReadAtMost records the size asked for, not the size received.
  std::optional<std::string> Read(std::string_view name) override {
    Largest = std::string::npos;
    return files_.Read(name);
  }
  bool Exists(std::string_view name) override { return files_.Exists(name); }
  std::optional<std::string> ReadAtMost(std::string_view name, std::size_t maxBytes) override {
    Largest = std::max(Largest, maxBytes);
    return files_.ReadAtMost(name, maxBytes);
  }
  std::size_t Largest = 0;

 private:
  GameFiles files_;
};

class ReadLimitsTest : public ::testing::Test {
 protected:
  // Works in a fresh current directory, which the game's relative names start from. The two
  // subfolders are made here because Sparse does not create parents.
  void SetUp() override {
    previous_ = fs::current_path();
    std::string pattern = (fs::temp_directory_path() / "zandolin-limits-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    root_ = pattern;
    fs::current_path(root_);
    fs::create_directories("pic");
    fs::create_directories("wave");
  }
  void TearDown() override {
    // The folder is left before it is removed, and a failed removal is ignored.
    fs::current_path(previous_);
    std::error_code ec;
    fs::remove_all(root_, ec);
  }
  // head, then zeros up to size bytes (a hole on the disk).
  static void Sparse(const fs::path& path, const std::string& head, std::uintmax_t size) {
    // The temporary stream closes at the end of this statement, so the head is on the disk before
    // the file is stretched.
    std::ofstream(path, std::ios::binary) << head;
    fs::resize_file(path, size);
  }

  fs::path root_;
  fs::path previous_;
};

// A bitmap's headers without pixels: 14 bytes of file header and 40 of info header, which gives
// the pixel offset 54. The six zeros at the end fill the info header's remaining fields. A
// negative height is stored as its two's complement, the mark of a top-down picture.
std::string BmpHeader(int32_t width, int32_t height, uint16_t bits) {
  std::string s = "BM";
  testing::PutU32(s, 0);
  testing::PutU32(s, 0);
  testing::PutU32(s, 54);
  testing::PutU32(s, 40);
  testing::PutU32(s, static_cast<uint32_t>(width));
  testing::PutU32(s, static_cast<uint32_t>(height));
  testing::PutU16(s, 1);
  testing::PutU16(s, bits);
  for (int i = 0; i < 6; ++i) {
    testing::PutU32(s, 0);
  }
  return s;
}

// The 44 bytes before the samples of a PCM file: one channel of 16 bits at 22050 Hz, so 2 bytes a
// frame and 44100 bytes a second. Only dataBytes varies, and it need not match the file's real
// size.
std::string WaveHead(uint32_t dataBytes) {
  std::string s = "RIFF";
  testing::PutU32(s, 0);
  s += "WAVEfmt ";
  testing::PutU32(s, 16);
  testing::PutU16(s, 1);
  testing::PutU16(s, 1);
  testing::PutU32(s, 22050);
  testing::PutU32(s, 44100);
  testing::PutU16(s, 2);
  testing::PutU16(s, 16);
  s += "data";
  testing::PutU32(s, dataBytes);
  return s;
}

TEST_F(ReadLimitsTest, OversizedFilesAreRefusedByTheirSizeOrHeaderWithoutBeingReadWhole) {
  struct Case {
    const char* Name;
    const char* File;
    std::string Head;
    std::uintmax_t Size;
    const char* Reason;
    std::size_t MostRead;
  };
  const std::uintmax_t gigabyte = std::uintmax_t{1} << 30;
  // The sizes fit the headers: 16384 * 16384 * 3 + 54 = 805306422 and 8192 * 4096 * 4 + 54 =
  // 134217782, so the files are not refused for being cut short. The second has sides within 16384
  // but 33554432 pixels, twice the limit. MostRead is 4096 where the header alone must decide.
  const Case cases[] = {
      {"a 1 GB picture of 16384 x 16384", "pic/W1.bmp", BmpHeader(16384, 16384, 24), 805306422,
       "picture of 16384 x 16384 has more than the 16777216 pixels a picture may have", 4096},
      {"a picture within the sides but over the pixels", "pic/W1.bmp", BmpHeader(8192, 4096, 32), 134217782,
       "picture of 8192 x 4096 has more than the 16777216 pixels", 4096},
      {"a picture of 100000 x 100000", "pic/W1.bmp", BmpHeader(100000, -100000, 24), gigabyte,
       "picture of 100000 x 100000 is larger than 16384 pixels on a side", 4096},
      {"a picture whose pixels start past the end of any picture", "pic/W1.bmp",
       [] {
         // Bytes 10 to 13 hold the pixel offset, low byte first: FF FF FF 7F is 2147483647. The
         // header is otherwise good, so this case is allowed a read of up to 64 MB and 4096 bytes.
         std::string h = BmpHeader(4, 4, 24);
         h[10] = '\xFF';
         h[11] = '\xFF';
         h[12] = '\xFF';
         h[13] = '\x7F';
         return h;
       }(),
       gigabyte, "pixel data offset 2147483647 lies outside the file", (std::size_t{64} << 20) + 4096},
      {"a sound whose data chunk says 1 GB", "wave/S0.wav", WaveHead(1u << 30), gigabyte,
       "data chunk of 1073741824 bytes is larger than any effect may be (60 s)", 65536},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    Sparse(c.File, c.Head, c.Size);
    WatchedFiles files;
    std::string bytes;
    std::string reason;
    // The readers are given the game's form of the name, with a backslash: "pic\W1.bmp".
    const std::string name = std::string(c.File).replace(std::string(c.File).find('/'), 1, "\\");
    const bool picture = std::string(c.File).find(".bmp") != std::string::npos;
    bool read = picture ? ReadBmpFile(files, name, bytes, reason) : ReadWaveFile(files, name, bytes, reason);
    // A picture may pass the reader and be refused only by the decoder, so the refusal may come
    // from either, and reason holds the message of the one that failed.
    if (read && picture) {
      BmpPicture decoded;
      read = DecodeBmp(bytes, decoded, reason);
    }
    EXPECT_FALSE(read);
    EXPECT_NE(reason.find(c.Reason), std::string::npos) << reason;
    EXPECT_LE(files.Largest, c.MostRead);
    fs::remove(c.File);
  }
}

TEST_F(ReadLimitsTest, AStageFileOver64MbIsRefusedNamingIt) {
  // One byte over the limit, the smallest size that must be refused.
  Sparse("Map1.txt", "huge\n", (std::uintmax_t{64} << 20) + 1);
  std::ofstream("Enemy1.txt") << "e\n";
  WatchedFiles files;
  const std::vector<LevelLoadError> problems = CheckLevelFiles(1, files);
  ASSERT_FALSE(problems.empty());
  EXPECT_EQ(DescribeLevelLoadError(problems[0]), "Map1.txt: larger than the 64 MB a stage file may have");
  // Asking for one byte more than allowed is enough to tell a file that is too large from one
  // exactly at the limit.
  EXPECT_EQ(files.Largest, kMaxStageFileBytes + 1);

  // At the limit it is read and judged by its lines as always.
  fs::resize_file("Map1.txt", kMaxStageFileBytes);
  const std::vector<LevelLoadError> atLimit = CheckLevelFiles(1, files);
  ASSERT_FALSE(atLimit.empty());
  EXPECT_EQ(atLimit[0].Line, 2) << DescribeLevelLoadError(atLimit[0]);
}

TEST_F(ReadLimitsTest, ASmallFileBeyondItsLimitIsNotRead) {
  Sparse("settings.ini", "junk\n", std::uintmax_t{1} << 30);
  std::string bytes;
  std::string reason;
  EXPECT_EQ(ReadBoundedFile("settings.ini", kMaxSmallFileBytes, "a settings file", bytes, reason),
            BoundedRead::TooLarge);
  EXPECT_EQ(reason, "1073741824 bytes, more than the 1 MB a settings file may have");
  EXPECT_TRUE(bytes.empty());
  // Exactly the limit is still accepted. The read above gave TooLarge and left bytes empty.
  fs::resize_file("settings.ini", kMaxSmallFileBytes);
  EXPECT_EQ(ReadBoundedFile("settings.ini", kMaxSmallFileBytes, "a settings file", bytes, reason),
            BoundedRead::Read);
  EXPECT_EQ(bytes.size(), kMaxSmallFileBytes);
  EXPECT_EQ(ReadBoundedFile("missing.ini", kMaxSmallFileBytes, "a settings file", bytes, reason),
            BoundedRead::Missing);
  // A directory counts as Unreadable, not Missing, so a caller can tell a broken entry from an
  // absent file.
  fs::create_directory("folder.ini");
  EXPECT_EQ(ReadBoundedFile("folder.ini", kMaxSmallFileBytes, "a settings file", bytes, reason),
            BoundedRead::Unreadable);
}

TEST(LimitWarningsTest, TwentyWarningsThenACount) {
  std::vector<std::string> messages{"earlier, about another file"};
  for (int i = 1; i <= 25; ++i) {
    messages.push_back("settings.ini:" + std::to_string(i) + ": junk");
  }
  // The 1 is the index of the first message about this file, so the earlier one is left alone. Of
  // the 25 that follow, 20 stay and one line counts the other 5: 1 + 20 + 1 = 22.
  LimitWarnings(messages, 1, "settings.ini");
  ASSERT_EQ(messages.size(), 22U);
  EXPECT_EQ(messages[20], "settings.ini:20: junk");
  EXPECT_EQ(messages[21], "5 more problems in settings.ini");

  std::vector<std::string> few{"a", "b"};
  // Below the limit nothing is removed and no count is added.
  LimitWarnings(few, 0, "f");
  EXPECT_EQ(few.size(), 2U);
}

}  // namespace
}  // namespace zandolin::formats
