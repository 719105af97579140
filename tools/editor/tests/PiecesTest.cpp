// Pieces without a window: cutting a box out of a stage, mirroring, laying
// a piece into a stage as one undo step, and reading the library.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "Pieces.h"
#include "zandolin/world/Kinds.h"

namespace zandolin::editor {
namespace {

namespace fs = std::filesystem;
using formats::Piece;
using formats::PieceObject;

PieceObject Wall(int32_t x, int32_t y, int32_t kind) { return {false, x, y, kind, std::nullopt}; }
PieceObject Foe(int32_t x, int32_t y, int32_t kind) { return {true, x, y, kind, std::nullopt}; }

// A stage with nothing in it but what a test places.
StageDocument Empty() {
  StageDocument doc = StageDocument::New(fs::temp_directory_path(), 1);
  std::vector<ObjectRef> all;
  for (std::size_t i = 0; i < doc.Content().Walls.size(); ++i) all.push_back({Layer::Wall, i});
  for (std::size_t i = 0; i < doc.Content().Enemies.size(); ++i) all.push_back({Layer::Enemy, i});
  doc.Delete(all);
  return doc;
}

TEST(PiecesTest, CutTakesWhatBelongsToTheBoxTiles) {
  StageDocument doc = Empty();
  // A floor at row 5 from column 10 to 13, a walker standing on it, a goal
  // whose lower tile is row 4, a crusher on the floor at column 12, a sign.
  for (int32_t c = 10; c <= 13; ++c) (void)doc.Place(Layer::Wall, kSolid, c * 32, 160);
  const Point walker = SnapEnemy(kWalker, 330, 130);  // column 10, row 4
  (void)doc.Place(Layer::Enemy, kWalker, walker.X, walker.Y);
  const Point goal = SnapWall(kGoal, 360, 130);  // lower tile column 11, row 4
  (void)doc.Place(Layer::Wall, kGoal, goal.X, goal.Y);
  const Point crusher = SnapEnemy(kCrusher, 390, 130);
  (void)doc.Place(Layer::Enemy, kCrusher, crusher.X, crusher.Y);
  const ObjectRef sign = doc.Place(Layer::Wall, kHintSign, 416, 96);
  doc.SetHint(sign.Index, 3);
  // Outside: column 9 and row 6.
  (void)doc.Place(Layer::Wall, kSolid, 288, 160);
  (void)doc.Place(Layer::Wall, kSolid, 320, 192);

  // The box is given by points anywhere in its corner tiles, either way round.
  const Piece piece = CutPiece(doc.Content(), "ledge", 13 * 32 + 31, 5 * 32 + 5, 10 * 32 + 1, 3 * 32 + 30);
  EXPECT_EQ(piece.Name, "ledge");
  EXPECT_EQ(piece.Width, 4);
  EXPECT_EQ(piece.Height, 3);
  const std::vector<PieceObject> expected{Wall(0, 64, kSolid),      Wall(32, 64, kSolid),
                                          Wall(64, 64, kSolid),     Wall(96, 64, kSolid),
                                          Wall(32, 0, kGoal),       {false, 96, 0, kHintSign, 3},
                                          Foe(0, 64 - 39, kWalker), Foe(64 + 7, 64 - 120, kCrusher)};
  EXPECT_EQ(piece.Objects, expected);
}

TEST(PiecesTest, MirrorKeepsEachObjectsDistanceFromTheOtherSide) {
  struct Case {
    PieceObject Before;
    PieceObject After;
  };
  // A piece five tiles wide (160 px).
  const Case cases[] = {
      {Wall(0, 32, kSolid), Wall(128, 32, kSolid)},
      {Wall(64, 0, kConveyorLeft), Wall(64, 0, kConveyorRight)},
      {Wall(32, 0, kConveyorRight), Wall(96, 0, kConveyorLeft)},
      {Wall(0, 0, kGoal), Wall(128, 0, kGoal)},
      {Foe(32, -7, kWalker), Foe(96, -7, kWalker)},
      // A platform covers three tiles, a crusher is centred on two.
      {Foe(0, 64, kPlatform), Foe(64, 64, kPlatform)},
      {Foe(7, -56, kCrusher), Foe(96 + 7, -56, kCrusher)},
      // Off the grid stays off the grid by as much.
      {Foe(10, 0, kChaser), Foe(118, 0, kChaser)},
  };
  for (const Case& c : cases) {
    const Piece piece{"p", 5, 3, {c.Before}};
    const Piece mirrored = MirrorPiece(piece);
    ASSERT_EQ(mirrored.Objects.size(), 1U);
    EXPECT_EQ(mirrored.Objects[0], c.After) << c.Before.X << " kind " << c.Before.Kind;
    EXPECT_EQ(MirrorPiece(mirrored), piece);
  }
}

TEST(PiecesTest, PlacingIsOneUndoStepAndCutsBackTheSame) {
  StageDocument doc = Empty();
  const Piece piece{"pit",
                    3,
                    2,
                    {Wall(0, 32, kSolid),
                     Wall(32, 32, kHazard),
                     Wall(64, 32, kConveyorLeft),
                     {false, 0, 0, kHintSign, 2},
                     Foe(64, -7, kHopper)}};
  // Anywhere in the tile: the piece lands on the tile's corner.
  const std::vector<ObjectRef> refs = PlacePiece(doc, piece, 640 + 20, 320 + 9, false);
  EXPECT_EQ(refs.size(), 5U);
  EXPECT_EQ(doc.Object(refs[0]).X, 640);
  EXPECT_EQ(doc.Object(refs[0]).Y, 352);
  EXPECT_EQ(CutPiece(doc.Content(), "pit", 640, 320, 640 + 64, 352), piece);
  EXPECT_NE(doc.MapText().find("640,320,12,2"), std::string::npos) << doc.MapText();

  (void)PlacePiece(doc, piece, 0, 0, true);
  Piece back = CutPiece(doc.Content(), "pit", 0, 0, 64, 32);
  EXPECT_EQ(back, MirrorPiece(piece));

  doc.Undo();
  doc.Undo();
  EXPECT_TRUE(doc.Content().Walls.empty());
  EXPECT_TRUE(doc.Content().Enemies.empty());
  EXPECT_TRUE(PlacePiece(doc, Piece{"empty", 1, 1, {}}, 0, 0, false).empty());
  EXPECT_TRUE(doc.CanRedo()) << "an empty piece changes nothing";
}

TEST(PiecesTest, TheLibraryListsGoodPiecesByNameAndNamesTheBadOnes) {
  const fs::path dir = fs::temp_directory_path() / "zandolin-piece-library-test";
  fs::remove_all(dir);
  fs::create_directories(dir);
  std::string error;
  ASSERT_TRUE(WritePieceFile(dir / "b.piece", Piece{"zig", 1, 1, {Wall(0, 0, 1)}}, error)) << error;
  ASSERT_TRUE(WritePieceFile(dir / "a.piece", Piece{"zag", 1, 1, {}}, error)) << error;
  std::ofstream(dir / "broken.piece") << "zandolin piece 1\nname = x\n";
  std::ofstream(dir / "notes.txt") << "not a piece";
  const PieceLibrary library = ReadPieceLibrary(dir);
  ASSERT_EQ(library.Pieces.size(), 2U);
  EXPECT_EQ(library.Pieces[0].Piece.Name, "zag");
  EXPECT_EQ(library.Pieces[1].Piece.Name, "zig");
  ASSERT_EQ(library.Problems.size(), 1U);
  EXPECT_NE(library.Problems[0].find("broken.piece: the piece has no size"), std::string::npos);
  EXPECT_TRUE(ReadPieceLibrary(dir / "missing").Pieces.empty());
  fs::remove_all(dir);
}

TEST(PiecesTest, EveryShippedPieceReads) {
  const PieceLibrary library = ReadPieceLibrary(fs::path(ZANDOLIN_DATA_DIR) / "pieces");
  EXPECT_TRUE(library.Problems.empty()) << library.Problems.front();
  EXPECT_GE(library.Pieces.size(), 20U);
}

}  // namespace
}  // namespace zandolin::editor
