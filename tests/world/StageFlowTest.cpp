#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <limits>

#include "WorldFixture.h"
#include "zandolin/world/StageFlow.h"

namespace zandolin {
namespace {

using testing::Numbers;
using testing::WorldFixture;

TEST(NextStage, GoesOnAndWrapsAfterTheLast) {
  struct Case {
    int32_t Stage, Count, Next;
  };
  const Case cases[] = {{1, 3, 2}, {2, 3, 3}, {3, 3, 1}, {1, 1, 1}, {5, 3, 1}};
  for (const auto& c : cases) {
    EXPECT_EQ(NextStage(c.Stage, c.Count), c.Next) << c.Stage << " of " << c.Count;
  }
}

TEST(ChooseStage, StepsAndWrapsPastEitherEnd) {
  struct Case {
    int32_t Stage, Count, Delta, Chosen;
  };
  const Case cases[] = {{1, 8, 1, 2},
                        {8, 8, 1, 1},
                        {1, 8, -1, 8},
                        {5, 8, -1, 4},
                        {1, 1, 1, 1},
                        {1, 1, -1, 1},
                        // A stage number past the count (possible only if files vanished) lands on 1.
                        {9, 8, 1, 1},
                        {std::numeric_limits<int32_t>::max(), 8, 1, 8}};
  for (const auto& c : cases) {
    EXPECT_EQ(ChooseStage(c.Stage, c.Count, c.Delta), c.Chosen)
        << c.Stage << " of " << c.Count << " by " << c.Delta;
  }
}

struct Fall {
  int Frames = 0;
  int32_t HighestBelowCamera = std::numeric_limits<int32_t>::max();
  int32_t LastBelowCamera = 0;
  int32_t X = 0;
};

// Runs the sequence to its end: the ball's top starts 300 below the camera's.
Fall RunFall(double stepX, int32_t startBelowCamera = 300) {
  WorldFixture w;
  w.g.CameraY = 1000;
  Ball& b = w.TheBall();
  b.X = 100;
  b.Y = 1000 + startBelowCamera;
  b.StepX = stepX;
  b.HurtTimer = 30;
  Fall fall;
  bool over = false;
  while (!over && fall.Frames < 1000) {
    over = GameOverFall(w.g);
    // The field is shown as the call leaves it.
    fall.HighestBelowCamera = std::min(fall.HighestBelowCamera, b.Y - w.g.CameraY);
    EXPECT_EQ(b.HurtTimer, -1);  // drawn without blinking
    EXPECT_EQ(b.StepX, stepX);   // never cut to a fraction here
    ++fall.Frames;
  }
  fall.LastBelowCamera = b.Y - w.g.CameraY;
  fall.X = b.X;
  return fall;
}

TEST(GameOverFall, HopsOnceThenFallsOffTheScreenInSixtyFrames) {
  const Fall fall = RunFall(0.0);
  EXPECT_EQ(fall.Frames, 60);
  EXPECT_EQ(fall.HighestBelowCamera, 195);
  EXPECT_EQ(fall.LastBelowCamera, 605);
  EXPECT_EQ(fall.X, 100);
}

TEST(GameOverFall, LastPlayStepKeepsActingSideways) {
  struct Case {
    double StepX;
    int32_t X;
  };
  // Trunc of the sum: a leftward fraction loses a pixel every frame, a
  // rightward one never adds up.
  for (const Case c : {Case{-0.3, 40}, Case{0.3, 100}, Case{1.5, 160}}) {
    const Fall fall = RunFall(c.StepX);
    EXPECT_EQ(fall.Frames, 60) << c.StepX;
    EXPECT_EQ(fall.X, c.X) << c.StepX;
  }
}

TEST(GameOverFall, BallAlreadyOffScreenStillHopsAndEndsInTheFirstFrame) {
  WorldFixture w;
  w.TheBall().Y = 700;
  EXPECT_TRUE(GameOverFall(w.g));
  EXPECT_TRUE(w.TheBall().DeathStarted);
  EXPECT_EQ(w.TheBall().SpeedY, -9.5);
  EXPECT_EQ(w.TheBall().Y, 690);
}

TEST(GameOverFall, TheHopIsGivenOnlyOnce) {
  WorldFixture w;
  EXPECT_FALSE(GameOverFall(w.g));
  EXPECT_FALSE(GameOverFall(w.g));
  EXPECT_EQ(w.TheBall().SpeedY, -9.0);
}

TEST(GameOverFall, DistanceBelowTheCameraWrapsAt32Bits) {
  WorldFixture w;
  w.g.CameraY = std::numeric_limits<int32_t>::max() - 100;
  w.TheBall().Y = std::numeric_limits<int32_t>::min() + 600;  // 701 below, across the wrap
  w.TheBall().DeathStarted = true;
  EXPECT_TRUE(GameOverFall(w.g));
}

}  // namespace
}  // namespace zandolin
