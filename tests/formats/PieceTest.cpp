/*
 * Checks the text form of a piece: a version line, a name and a size, then walls and enemies
 * placed in it. FormatPiece and ParsePiece are tested as inverses, and broken texts must be
 * refused with the line to blame and a reason. PieceFileName turns a free name into a file name.
 * ReadPieceFile and WritePieceFile are run on a real folder, where errors also name the file.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "zandolin/formats/Piece.h"

namespace zandolin::formats {
namespace {

TEST(PieceTest, ReadsWhatItWritesAndToleratesCommentsAndBreaks) {
  // The flag is false for a wall and true for an enemy, followed by x, y and kind. The optional
  // last number occurs on walls only: {false, 32, 32, 12, 4} is "wall 32,32,12,4".
  const Piece piece{"ledge with a sign",
                    4,
                    3,
                    {{false, 0, 64, 1, std::nullopt},
                     {false, 32, 32, 12, 4},
                     {true, 40, -7, 2, std::nullopt},
                     {true, 7, -88, 7, std::nullopt}}};
  const std::string text = FormatPiece(piece);
  Piece back;
  PieceError error;
  ASSERT_TRUE(ParsePiece(text, back, error)) << error.Reason;
  EXPECT_EQ(back, piece);

  const std::string handWritten =
      "zandolin piece 1\r\n# a ledge\r\n\r\n  name =  ledge with a sign \r\nsize = 4 3\r\nwall 0, 64, 1\r\n"
      "wall 32,32,12,4\nenemy 40,-7,2\nenemy 7,-88,7";
  // back still holds the first result, so equality shows that ParsePiece replaces the old
  // contents. Adding to them would leave eight items instead of four.
  ASSERT_TRUE(ParsePiece(handWritten, back, error)) << error.Reason;
  EXPECT_EQ(back, piece);
}

TEST(PieceTest, RefusesABrokenPieceNamingTheLine) {
  struct Case {
    const char* Text;
    int32_t Line;
    const char* Says;
  };
  const Case cases[] = {
      {"", 1, "not a piece file"},
      {"zandolin level 1\nname = a\nsize = 1 1\n", 1, "not a piece file"},
      {"zandolin piece 2\nname = a\nsize = 1 1\n", 1, "version 2"},
      {"zandolin piece 1\nsize = 1 1\n", 0, "no name"},
      {"zandolin piece 1\nname = a\n", 0, "no size"},
      {"zandolin piece 1\nname = a\nname = b\nsize = 1 1\n", 3, "name is given twice"},
      {"zandolin piece 1\nname = \nsize = 1 1\n", 2, "a name must be"},
      {"zandolin piece 1\nname = a\x01z\nsize = 1 1\n", 2, "a name must be"},
      {"zandolin piece 1\nname = a\nsize = 0 3\n", 3, "the size must be"},
      {"zandolin piece 1\nname = a\nsize = 1001 3\n", 3, "the size must be"},
      {"zandolin piece 1\nname = a\nsize = 3\n", 3, "the size must be"},
      {"zandolin piece 1\nname = a\nsize = 1 1\nsize = 1 1\n", 4, "size is given twice"},
      {"zandolin piece 1\nname = a\nwall 0,0,1\nsize = 1 1\n", 3, "before the size"},
      {"zandolin piece 1\nname = a\nsize = 1 1\nblock 0,0,1\n", 4, "not a line of a piece"},
      {"zandolin piece 1\nname = a\nsize = 1 1\nwall 0,0\n", 4, "a wall is"},
      {"zandolin piece 1\nname = a\nsize = 1 1\nwall 0,,1\n", 4, "a wall is"},
      {"zandolin piece 1\nname = a\nsize = 1 1\nwall 0,0,1,2,3\n", 4, "a wall is"},
      {"zandolin piece 1\nname = a\nsize = 1 1\nenemy 0,0,1,2\n", 4, "an enemy is"},
      {"zandolin piece 1\nname = a\nsize = 1 1\nwall 0,0,2147483648\n", 4, "a wall is"},
      {"zandolin piece 1\nname = a\nsize = 1 1\nwall 0,0,0\n", 4, "kind 0"},
      {"zandolin piece 1\nname = a\nsize = 1 1\nwall 0,0,256\n", 4, "kind 256"},
      // One tile plus the margin of four on each side.
      {"zandolin piece 1\nname = a\nsize = 1 1\nwall 160,0,1\n", 4, "outside the piece"},
      {"zandolin piece 1\nname = a\nsize = 1 1\nenemy 0,-129,1\n", 4, "outside the piece"},
  };
  for (const Case& c : cases) {
    Piece piece;
    PieceError error;
    EXPECT_FALSE(ParsePiece(c.Text, piece, error)) << c.Text;
    EXPECT_EQ(error.Line, c.Line) << c.Text;
    EXPECT_NE(error.Reason.find(c.Says), std::string::npos) << c.Text << " -> " << error.Reason;
  }
}

// Letters become lower case, and each run of other characters turns into one hyphen, dropped at
// the ends: " (" gives one hyphen and ")" none. Dots and slashes go the same way, so a name cannot
// point into another folder. With nothing left the result is empty, without even the extension.
TEST(PieceTest, FileNamesComeFromTheName) {
  EXPECT_EQ(PieceFileName("Water Tower (2 wide)"), "water-tower-2-wide.piece");
  EXPECT_EQ(PieceFileName("  --  "), "");
  EXPECT_EQ(PieceFileName("../../etc/passwd"), "etc-passwd.piece");
}

TEST(PieceTest, FilesNameThemselvesInTheirErrors) {
  const std::filesystem::path dir = std::filesystem::temp_directory_path() / "zandolin-piece-test";
  // The folder has a fixed name, and a failed ASSERT skips the removal at the end, so leftovers of
  // an earlier run are cleared first.
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir / "folder.piece");
  std::string error;
  Piece piece;
  EXPECT_FALSE(ReadPieceFile(dir / "missing.piece", piece, error));
  EXPECT_NE(error.find("missing.piece: file not found"), std::string::npos) << error;
  // A directory exists but is no readable file, so its message differs from that for a missing
  // one.
  EXPECT_FALSE(ReadPieceFile(dir / "folder.piece", piece, error));
  EXPECT_NE(error.find("folder.piece: cannot be read"), std::string::npos) << error;
  // The temporary stream closes at the end of this statement, so the text is on the disk before
  // the read below.
  std::ofstream(dir / "bad.piece") << "zandolin piece 1\nname = a\nsize = 2 2\nwall 1,2\n";
  EXPECT_FALSE(ReadPieceFile(dir / "bad.piece", piece, error));
  EXPECT_NE(error.find("bad.piece line 4: a wall is"), std::string::npos) << error;

  const Piece written{"pit", 2, 2, {{false, 0, 32, 3, std::nullopt}}};
  ASSERT_TRUE(WritePieceFile(dir / "pit.piece", written, error)) << error;
  ASSERT_TRUE(ReadPieceFile(dir / "pit.piece", piece, error)) << error;
  EXPECT_EQ(piece, written);
  // A default Piece has no name and is refused, and the refusal must not leave a file behind.
  EXPECT_FALSE(WritePieceFile(dir / "unnamed.piece", Piece{}, error));
  EXPECT_FALSE(std::filesystem::exists(dir / "unnamed.piece"));
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace zandolin::formats
