#include <gtest/gtest.h>

#include <limits>

#include "FrameFixture.h"
#include "zandolin/presentation/FrameDrawing.h"

namespace zandolin::testing {
namespace {

using Field = FrameTest;

TEST_F(Field, EmptyFieldIsSky) {
  FieldFrame();
  for (auto [x, y] : {std::pair{0, 0}, {799, 599}, {400, 300}}) {
    EXPECT_EQ(At(x, y), kSky) << x << "," << y;
  }
}

TEST_F(Field, WallAtItsCameraRelativePlace) {
  G.CameraX = 300;
  G.CameraY = 200;
  AddWall(500, 400, 1);
  FieldFrame();
  EXPECT_EQ(At(200, 200), Opaque(WallRgb(1)));
  EXPECT_EQ(At(231, 231), Opaque(WallRgb(1)));
  EXPECT_EQ(At(199, 200), kSky);
  EXPECT_EQ(At(232, 200), kSky);
  EXPECT_EQ(At(200, 232), kSky);
}

TEST_F(Field, WaterLightensTheBallAdditively) {
  // The 33 x 33 ball covers 100..131 (squeezed into 32 pixels); water from
  // 120 to 151 lies half over it and half over the sky.
  Map().Ball.X = 100;
  Map().Ball.Y = 100;
  AddWall(120, 100, 2);
  FieldFrame();
  EXPECT_EQ(At(110, 110), Opaque(kBallRgb));
  EXPECT_EQ(At(125, 110), Opaque(0xC80064)) << "ball + water";
  EXPECT_EQ(At(140, 110), Opaque(0x40C0FF)) << "sky + water, blue saturated";
}

TEST_F(Field, OddBallIsCentredOnItsIntegerHalf) {
  G.CameraX = -50;
  Map().Ball.X = 10;  // screen 60, centre 60 + 16
  Map().Ball.Y = 0;
  FieldFrame();
  EXPECT_EQ(At(60, 0), Opaque(kBallRgb));
  EXPECT_EQ(At(91, 31), Opaque(kBallRgb));
  EXPECT_EQ(At(59, 10), kSky);
  EXPECT_EQ(At(92, 10), kSky);
}

TEST_F(Field, BallBlinksWhileInvulnerable) {
  Map().Ball.X = 100;
  Map().Ball.Y = 100;
  const std::pair<int32_t, bool> table[] = {{60, true}, {59, false}, {58, false}, {57, true},
                                            {56, true}, {0, true},   {-1, true}};
  for (auto [timer, shown] : table) {
    Map().Ball.HurtTimer = timer;
    FieldFrame();
    EXPECT_EQ(At(116, 116), shown ? Opaque(kBallRgb) : kSky) << "HurtTimer " << timer;
  }
}

TEST_F(Field, RemovedThingsAndKindsWithoutPictureAreNotDrawn) {
  Map().RemoveWall(AddWall(0, 0, 6));
  AddWall(100, 0, 0);
  AddWall(200, 0, 11);
  AddEnemy(300, 0, 2).Removed = true;
  AddEnemy(400, 0, 8);
  AddEnemy(500, 0, 0);
  AddWall(600, 0, 4);
  FieldFrame();
  for (int x : {0, 100, 200, 300, 400, 500}) {
    EXPECT_EQ(At(x + 5, 5), kSky) << x;
  }
  EXPECT_EQ(At(605, 5), Opaque(WallRgb(4)));
}

// Checkpoint posts and hint signs are the full game's: the classic game
// leaves them out as it does any kind it does not know, so its picture is
// the same with or without them.
TEST_F(Field, PostsAndSignsAreDrawnInTheFullGameOnly) {
  constexpr uint32_t kPostRgb = 0x11AA11;
  constexpr uint32_t kTouchedRgb = 0x22BB22;
  constexpr uint32_t kSignRgb = 0x33CC33;
  Files.Put(presentation::kCheckpointPicture, SolidBmp(32, 32, kPostRgb));
  Files.Put(presentation::kCheckpointTouchedPicture, SolidBmp(32, 32, kTouchedRgb));
  Files.Put(presentation::kHintSignPicture, SolidBmp(32, 32, kSignRgb));
  const auto post = static_cast<uint32_t>(AddWall(100, 100, kCheckpoint));
  AddWall(200, 100, kCheckpoint);
  AddWall(300, 100, kHintSign);
  Map().TouchedCheckpoints = {post};
  struct Case {
    GameMode Mode;
    uint32_t Touched, Untouched, Sign;
  };
  // Classic first: the full game loads the pictures the first time it draws.
  for (const Case c : {Case{GameMode::Classic, kSky, kSky, kSky},
                       Case{GameMode::Full, Opaque(kTouchedRgb), Opaque(kPostRgb), Opaque(kSignRgb)}}) {
    G.Mode = c.Mode;
    FieldFrame();
    EXPECT_EQ(At(116, 116), c.Touched) << static_cast<int>(c.Mode);
    EXPECT_EQ(At(216, 116), c.Untouched) << static_cast<int>(c.Mode);
    EXPECT_EQ(At(316, 116), c.Sign) << static_cast<int>(c.Mode);
  }
}

TEST_F(Field, EnemiesFaceAsTheFrameLeftThem) {
  for (auto [facesLeft, leftRgb] : {std::pair{true, kFacingLeftRgb}, {false, kFacingRightRgb}}) {
    Map().Enemies.clear();
    AddEnemy(100, 100, 1).FacesLeft = facesLeft;
    FieldFrame();
    EXPECT_EQ(At(100, 110), Opaque(leftRgb)) << "FacesLeft " << facesLeft;
    EXPECT_EQ(At(131, 110), Opaque(leftRgb == kFacingLeftRgb ? kFacingRightRgb : kFacingLeftRgb));
  }
}

TEST_F(Field, CrusherIsAColumnFiftyWideDownToItsBottomLine) {
  G.CameraY = -100;
  AddEnemy(300, 0, 7).Dir = 120;
  FieldFrame();
  EXPECT_EQ(At(325, 160), Opaque(kColumnRgb));
  EXPECT_EQ(At(301, 102), Opaque(kColumnRgb));
  EXPECT_EQ(At(348, 217), Opaque(kColumnRgb));
  EXPECT_EQ(At(299, 160), kSky);
  EXPECT_EQ(At(350, 160), kSky);
  EXPECT_EQ(At(325, 99), kSky);
  EXPECT_EQ(At(325, 220), kSky);
}

TEST_F(Field, CrusherAtItsBottomLineShowsNothing) {
  AddEnemy(300, 100, 7).Dir = 100;
  FieldFrame();
  EXPECT_EQ(At(325, 100), kSky);
}

TEST_F(Field, LaterQuadsPaintOverEarlierOnes) {
  AddWall(100, 100, 1);
  AddWall(110, 100, 3);
  AddEnemy(120, 100, 4).FacesLeft = true;
  FieldFrame();
  EXPECT_EQ(At(105, 105), Opaque(WallRgb(1)));
  EXPECT_EQ(At(115, 105), Opaque(WallRgb(3)));
  EXPECT_EQ(At(125, 105), Opaque(EnemyRgb(4)));
}

// Everything is queued, on the screen or far off it; far-off quads must not
// upset the renderer.
TEST_F(Field, FarOffQuadsAreHarmless) {
  constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
  constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
  G.CameraX = kMin;
  AddWall(kMax, 0, 1);
  AddWall(0, kMin, 5);
  AddEnemy(kMin + 10, 300, 7).Dir = kMax;  // a column billions of pixels high
  AddEnemy(kMin + 100, 0, 7).Dir = kMin;
  FieldFrame();
  EXPECT_EQ(At(20, 400), Opaque(kColumnRgb));
  EXPECT_EQ(At(120, 400), kSky);
}

// Enemies wholly off the screen are left out; one that reaches onto it by a
// single pixel row or column is still drawn.
TEST_F(Field, EnemiesReachingOntoTheScreenByOnePixelAreDrawn) {
  struct Case {
    int32_t X, Y;
    int PixelX, PixelY;
  };
  for (const Case c :
       {Case{-31, 100, 0, 110}, Case{799, 100, 799, 110}, Case{100, -31, 110, 0}, Case{100, 599, 110, 599}}) {
    Map().Enemies.clear();
    AddEnemy(c.X, c.Y, 3);
    G.CameraX = 5000;  // the same place seen from far off: nothing
    G.CameraY = 0;
    FieldFrame();
    EXPECT_EQ(At(c.PixelX, c.PixelY), kSky);
    G.CameraX = 0;
    FieldFrame();
    EXPECT_EQ(At(c.PixelX, c.PixelY), Opaque(EnemyRgb(3))) << c.X << ", " << c.Y;
  }
  // A crusher whose column hangs from far above the screen down onto it.
  Map().Enemies.clear();
  AddEnemy(300, -100000, 7).Dir = 10;
  FieldFrame();
  EXPECT_EQ(At(325, 5), Opaque(kColumnRgb));
}

TEST(QueueField, EveryObjectQueuedInOrder) {
  std::string error;
  auto device = platform::Video::CreateOffscreen(800, 600, error);
  ASSERT_TRUE(device) << error;
  MemoryFiles files = GameData();
  presentation::Presenter unused(*device);
  presentation::GamePictures pictures;
  for (int n = 1; n <= 10; ++n) {
    pictures.WallTex[static_cast<size_t>(n)] =
        presentation::LoadPicture(*device, files, "pic\\W" + std::to_string(n) + ".bmp", error);
  }
  for (int n = 1; n <= 7; ++n) {
    pictures.EnemyTex[static_cast<size_t>(n)] =
        presentation::LoadPicture(*device, files, "pic\\E" + std::to_string(n) + ".bmp", error);
  }
  pictures.BallTex = presentation::LoadPicture(*device, files, "pic\\ball1.bmp", error);
  World g;
  g.CurrentLevel.emplace();
  g.CurrentLevel->Ball.HurtTimer = -1;
  Stage stage;
  for (int kind : {1, 2, 3, 2}) {
    Wall w;
    w.X = 100 * kind;
    w.Kind = static_cast<uint8_t>(kind);
    stage.Walls.push_back(w);
  }
  // Off the screen, with nothing of it to show: not queued at all.
  stage.Walls.push_back(Wall{100000, 0, 1});
  stage.Walls.push_back(Wall{0, -100000, 2});
  g.CurrentLevel->Layout = MakeStage(std::move(stage.Walls), g.Pictures);
  Enemy e;
  e.Kind = 7;
  e.Dir = 40;
  e.Y = 10;
  g.CurrentLevel->Enemies.push_back(e);
  Enemy far;  // off the screen: not queued either
  far.Kind = 1;
  far.X = 100000;
  g.CurrentLevel->Enemies.push_back(far);
  platform::TSXScene scene(*device);
  presentation::QueueField(scene, pictures, g);
  const auto& q = scene.Queue();
  ASSERT_EQ(q.size(), 6U);
  EXPECT_EQ(q[0].Texture, pictures.BallTex.get());
  EXPECT_EQ(q[1].Texture, pictures.WallTex[2].get());
  EXPECT_EQ(q[1].BlendMode, 1);
  EXPECT_EQ(q[2].Texture, pictures.WallTex[2].get());
  EXPECT_EQ(q[3].Texture, pictures.WallTex[1].get());
  EXPECT_EQ(q[4].Texture, pictures.WallTex[3].get());
  EXPECT_EQ(q[5].Texture, pictures.EnemyTex[7].get());
  EXPECT_TRUE(q[5].Smooth);
  EXPECT_FLOAT_EQ(q[5].Vertices[3].X, 50.0F);
  EXPECT_FLOAT_EQ(q[5].Vertices[3].Y, 30.0F);
  for (const auto& quad : q) {
    EXPECT_TRUE(quad.Overlay);
  }
}

}  // namespace
}  // namespace zandolin::testing
