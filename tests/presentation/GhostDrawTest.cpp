// The ghost on the field: half the ball's picture over what lies behind, at
// the place its track holds for the stage's play frame, under the real ball,
// and nowhere when it is not racing this play.

#include <gtest/gtest.h>

#include <cstdlib>

#include "FrameFixture.h"
#include "zandolin/presentation/GhostBall.h"

namespace zandolin::testing {
namespace {

using presentation::GhostPose;
using presentation::GhostTrack;

// Half of the ball over the sky, channel by channel, as the device rounds.
bool HalfBallOverSky(uint32_t argb) {
  const auto near = [](uint32_t got, uint32_t want) {
    return std::abs(static_cast<int>(got) - static_cast<int>(want)) <= 2;
  };
  return near((argb >> 16) & 0xFF, (0xC8 * 128 + 0x40 * 127) / 255) &&
         near((argb >> 8) & 0xFF, (0x00 * 128 + 0xC0 * 127) / 255) &&
         near(argb & 0xFF, (0x00 * 128 + 0xFF * 127) / 255);
}

class Ghost : public FrameTest {
 protected:
  void SetUp() override {
    FrameTest::SetUp();
    Reset();
  }
  void Reset() {
    G.Mode = GameMode::Full;
    G.State = GameState::Play;
    G.StageNo = 2;
    G.CameraX = 50;
    G.CameraY = 20;
    Map().PlayFrames = 2;
  }
  // Play frame 2 puts the ghost's 33 x 33 ball (squeezed into 32 pixels)
  // at screen 100..131, 200..231.
  const GhostTrack track{2, {GhostPose{0, 0, 0.0}, GhostPose{150, 220, 0.0}, GhostPose{600, 500, 0.0}}};
};

TEST_F(Ghost, HalfTheBallAtItsPlaceForThePlayFrameAndUnderTheRealBall) {
  Show->SetGhost(track);
  FieldFrame();
  for (auto [x, y] : {std::pair{100, 200}, {131, 231}, {115, 215}}) {
    EXPECT_TRUE(HalfBallOverSky(At(x, y))) << x << "," << y << ": " << std::hex << At(x, y);
  }
  for (auto [x, y] : {std::pair{99, 210}, {132, 210}, {115, 199}, {115, 232}}) {
    EXPECT_EQ(At(x, y), kSky) << x << "," << y;
  }
  // The real ball where the ghost is covers it whole.
  Map().Ball.X = 150;
  Map().Ball.Y = 220;
  FieldFrame();
  EXPECT_EQ(At(115, 215), Opaque(kBallRgb));
}

TEST_F(Ghost, NoGhostOutsideThePlayItRaces) {
  struct Case {
    const char* Name;
    void (*Change)(World&);
  };
  const Case cases[] = {
      {"the classic game", [](World& g) { g.Mode = GameMode::Classic; }},
      {"another stage", [](World& g) { g.StageNo = 3; }},
      {"past the best clear's goal", [](World& g) { g.CurrentLevel->PlayFrames = 4; }},
      {"the card", [](World& g) { g.State = GameState::Results; }},
      {"the fall after a loss", [](World& g) { g.State = GameState::GameOver; }},
  };
  for (const Case& c : cases) {
    Reset();
    c.Change(G);
    Show->SetGhost(track);
    FieldFrame();
    EXPECT_EQ(At(115, 215), kSky) << c.Name;
  }
  Reset();
  Show->SetGhost(std::nullopt);
  FieldFrame();
  EXPECT_EQ(At(115, 215), kSky) << "no ghost set";
}

TEST_F(Ghost, PausedItStaysAndBeforeTheFirstPlayFrameItWaitsAtTheStart) {
  const std::pair<int32_t, GameState> table[] = {{2, GameState::Pause}, {0, GameState::Play}};
  for (const auto& [frames, state] : table) {
    Reset();
    Map().PlayFrames = frames;
    G.State = state;
    GhostTrack t = track;
    t.Poses[0] = t.Poses[1];  // both frames at the same place
    Show->SetGhost(t);
    FieldFrame();
    EXPECT_TRUE(HalfBallOverSky(At(115, 215))) << frames;
  }
}

}  // namespace
}  // namespace zandolin::testing
