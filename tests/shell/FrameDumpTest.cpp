// The --dump line: numbers that read back exactly, escaped strings, and every
// field from the start.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>

#include "zandolin/shell/FrameDump.h"
#include "zandolin/world/Level.h"

namespace zandolin::shell {
namespace {

// Value goes in and Text is the exact output expected, so a case pins the spelling as well as the
// number.
struct NumberCase {
  double Value;
  const char* Text;
};

class JsonNumberTest : public ::testing::TestWithParam<NumberCase> {};

TEST_P(JsonNumberTest, IsTheShortestTextThatReadsBack) {
  std::string out;
  AppendJsonNumber(out, GetParam().Value);
  EXPECT_EQ(out, GetParam().Text);
  // NaN and the infinities are written as null, which strtod cannot read back. For -0.0 the
  // numeric check proves little, since -0.0 == 0.0; its sign is held by the text comparison above.
  if (std::isfinite(GetParam().Value)) {
    EXPECT_EQ(std::strtod(out.c_str(), nullptr), GetParam().Value);
  }
}

// 0.1 + 0.2 needs all 17 digits because "0.3" reads back as a different double, while 5e-324, the
// smallest double above zero, needs just one.
INSTANTIATE_TEST_SUITE_P(
    Values, JsonNumberTest,
    ::testing::Values(NumberCase{0.0, "0"}, NumberCase{700.0, "700"}, NumberCase{0.1, "0.1"},
                      NumberCase{0.1 + 0.2, "0.30000000000000004"}, NumberCase{-0.3, "-0.3"},
                      NumberCase{1.0 / 3.0, "0.3333333333333333"}, NumberCase{0.01, "0.01"},
                      NumberCase{-0.0, "-0"}, NumberCase{1e21, "1e+21"}, NumberCase{5e-324, "5e-324"},
                      NumberCase{std::numeric_limits<double>::quiet_NaN(), "null"},
                      NumberCase{-std::numeric_limits<double>::infinity(), "null"}));

TEST(JsonStringTest, EscapesWhatJsonNeedsAndKeepsUtf8) {
  std::string out;
  AppendJsonString(out, "エラー発生 \"a\\b\"\n\t\x01\x1f/");
  EXPECT_EQ(out, "\"エラー発生 \\\"a\\\\b\\\"\\n\\t\\u0001\\u001f/\"");
}

TEST(FrameDumpTest, HasEveryFieldInItsPlace) {
  World g;
  g.StageNo = 2;
  g.StageCount = 3;
  g.State = GameState::Pause;
  g.CameraX = -75;
  g.CameraY = 140;
  g.Life.Width = 650;
  g.UpHeldFrames = 4;
  g.CurrentLevel.emplace();
  Level& map = *g.CurrentLevel;
  map.Gravity = 0.25;
  map.Ball.X = 10;
  map.Ball.Y = 20;
  map.Ball.StepX = 0.01;
  map.Ball.SpeedY = -9.5;
  map.Ball.HurtTimer = -1;
  map.Ball.OnGround = true;
  // Four walls make both 3 and 1 valid to remove. They go in descending order, yet the dump lists
  // [1,3], so the output order does not follow the order of removal.
  map.Layout = MakeStage(std::vector<Wall>(4, Wall{0, 0, kBreakable}), g.Pictures);
  map.RemoveWall(3);
  map.RemoveWall(1);
  Enemy& e = map.Enemies.emplace_back();
  e.Kind = 7;
  e.X = 300;
  e.Y = 40;
  e.Dir = 160;
  e.Heading = 1.5;
  e.Landed = true;

  // The repeated Hurt must survive: effects are written as numbers in the order given, here
  // [1,0,1], not as a set.
  const std::string line = FrameDumpLine(12, g, "Zandolin", {Effect::Hurt, Effect::Smash, Effect::Hurt});
  EXPECT_EQ(
      line,
      "{\"frame\":12,\"state\":3,\"stage\":2,\"stageCount\":3,\"camera\":[-75,140],\"lifeBar\":650,"
      "\"lifeBarVisible\":true,\"upHeld\":4,\"gravity\":0.25,\"caption\":\"Zandolin\",\"effects\":[1,0,1],"
      "\"ball\":{\"x\":10,\"y\":20,\"stepX\":0.01,\"stepY\":0,\"speedX\":0,\"speedY\":-9.5,\"life\":700,"
      "\"hurtTimer\":-1,\"jumpTimer\":0,\"onGround\":true,\"angle\":0,\"deathStarted\":false},"
      "\"removedWalls\":[1,3],"
      "\"enemies\":[{\"kind\":7,\"x\":300,\"y\":40,\"dir\":160,\"mode\":-1,\"removed\":false,\"stepX\":0,"
      "\"stepY\":0,\"speedY\":0,\"heading\":1.5,\"landed\":true}]}");
  // The line comes back without a newline of its own; one inside it would split a frame's record
  // in two.
  EXPECT_EQ(line.find('\n'), std::string::npos);
}

}  // namespace
}  // namespace zandolin::shell
