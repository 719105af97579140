// Levels at the edges of what the files allow, played by the random player
// through the headless program: coordinates at the 32-bit limits, pictures of
// one pixel or none, a hundred thousand walls, enemies stacked on each other,
// a ball that falls for ever and parameters at their limits. None may crash
// or trip a sanitizer: the game plays on or ends in its normal game over.
//
// ZANDOLIN_SOAK_SCALE (a whole number, default 1) multiplies the frames;
// scripts/soak.sh runs these longer.

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "ProgramRun.h"
#include "zandolin/testing/PictureFixtures.h"

namespace zandolin::shell {
namespace {

namespace fs = std::filesystem;
using programrun::RunResult;
using programrun::TempDir;
using programrun::WriteFile;

constexpr int32_t kNear = 2147483000;

// The nine parameter lines of a map file, as written.
struct Params {
  std::string Gravity = "40";
  std::string Jump = "90";
  std::string Damage = "50";
  std::string Accel = "20";
  std::string MaxSpeed = "20";
  std::string BallX = "100";
  std::string BallY = "440";
  std::string MaxFall = "800";
  std::string Drain = "1";
};

struct Object {
  int64_t X;  // written as the 32-bit value it wraps to
  int64_t Y;
  int Kind;
};

std::string Line(const Object& o) {
  return std::to_string(static_cast<int32_t>(static_cast<uint32_t>(o.X))) + "," +
         std::to_string(static_cast<int32_t>(static_cast<uint32_t>(o.Y))) + "," + std::to_string(o.Kind) +
         "\n";
}

std::string MapText(const Params& p, const std::vector<Object>& walls) {
  std::string t = "gravity\n" + p.Gravity + "\njump\n" + p.Jump + "\ndamage\n" + p.Damage + "\naccel\n" +
                  p.Accel + "\nspeed\n" + p.MaxSpeed + "\nstart\n" + p.BallX + "\n" + p.BallY + "\nfall\n" +
                  p.MaxFall + "\ndrain\n" + p.Drain + "\nwalls\n";
  for (const Object& w : walls) t += Line(w);
  return t;
}

std::string EnemyText(const std::vector<Object>& enemies) {
  std::string t = "enemies\n";
  for (const Object& e : enemies) t += Line(e);
  return t;
}

// A floor of n blocks from (x, y) on, 32 apart, wrapping past the limits.
std::vector<Object> Floor(int64_t x, int64_t y, int n, int kind = 1) {
  std::vector<Object> walls;
  walls.reserve(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) walls.push_back({x + 32LL * i, y, kind});
  return walls;
}

// One of every enemy kind, spread along a row.
std::vector<Object> EveryEnemy(int64_t x, int64_t y) {
  std::vector<Object> enemies;
  for (int kind = 1; kind <= 7; ++kind) enemies.push_back({x + 200LL * kind, y, kind});
  return enemies;
}

struct TestLevel {
  Params P;
  std::vector<Object> Walls;
  std::vector<Object> Enemies;
};

// A stage around (x, y): the ball above a floor that reaches both ways, every
// wall kind and every enemy kind in reach.
TestLevel Around(int64_t x, int64_t y) {
  TestLevel l;
  l.P.BallX = std::to_string(static_cast<int32_t>(static_cast<uint32_t>(x)));
  l.P.BallY = std::to_string(static_cast<int32_t>(static_cast<uint32_t>(y)));
  l.Walls = Floor(x - 32LL * 40, y + 64, 120);
  for (int kind = 1; kind <= 10; ++kind) l.Walls.push_back({x + 96LL * kind, y + 32, kind});
  l.Enemies = EveryEnemy(x, y - 40);
  return l;
}

// The few fields these checks read, picked out of a dump line without
// parsing all of it: the lines of a level with hundreds of enemies are long.
struct Frame {
  int64_t State = -1;
  int64_t Stage = -1;
  int64_t StageCount = -1;
  int64_t BallX = 0;
  int64_t BallY = 0;
};

enum class Outcome : uint8_t { Plays, Refused };

struct ExtremeCase {
  const char* Name;
  std::function<void(const fs::path& data)> Build;
  int Frames;
  Outcome Expect = Outcome::Plays;
  const char* ErrFragment = "";  // Refused: the file named on standard error
  // Plays: a look at the dump beyond the common checks.
  std::function<void(const std::vector<Frame>& frames)> Check = nullptr;
};

void WriteLevel(const fs::path& data, const TestLevel& l) {
  WriteFile(data / "Map1.txt", MapText(l.P, l.Walls));
  WriteFile(data / "Enemy1.txt", EnemyText(l.Enemies));
}

std::function<void(const fs::path&)> Writes(const TestLevel& l) {
  return [l](const fs::path& data) { WriteLevel(data, l); };
}

TestLevel WithParams(const std::array<std::string, 7>& v) {
  TestLevel l = Around(100, 440);
  l.P.Gravity = v[0];
  l.P.Jump = v[1];
  l.P.Damage = v[2];
  l.P.Accel = v[3];
  l.P.MaxSpeed = v[4];
  l.P.MaxFall = v[5];
  l.P.Drain = v[6];
  return l;
}

// Every picture of the game (18 and the title) replaced by one of w x h.
void AllPictures(const fs::path& data, uint32_t w, uint32_t h) {
  const std::string bmp = testing::SolidBmp(w, h, 0x808080);
  WriteFile(data / "Menu.bmp", bmp);
  for (const fs::directory_entry& f : fs::directory_iterator(data / "pic")) WriteFile(f.path(), bmp);
}

int64_t IntAfter(const std::string& line, const std::string& key, size_t from = 0) {
  const size_t at = line.find(key, from);
  if (at == std::string::npos) {
    ADD_FAILURE() << "no " << key << " in " << line.substr(0, 100);
    return 0;
  }
  return std::stoll(line.substr(at + key.size(), 24));
}

std::vector<Frame> ReadFrames(const fs::path& dump) {
  std::vector<Frame> frames;
  for (const std::string& line : programrun::SplitLines(programrun::ReadFile(dump))) {
    Frame f;
    f.State = IntAfter(line, "\"state\":");
    f.Stage = IntAfter(line, "\"stage\":");
    f.StageCount = IntAfter(line, "\"stageCount\":");
    const size_t ball = line.find("\"ball\":{");
    f.BallX = IntAfter(line, "\"x\":", ball);
    f.BallY = IntAfter(line, "\"y\":", ball);
    frames.push_back(f);
  }
  return frames;
}

int64_t MinOf(const std::vector<Frame>& frames, int64_t Frame::*field) {
  int64_t v = INT64_MAX;
  for (const Frame& f : frames) v = std::min(v, f.*field);
  return v;
}
int64_t MaxOf(const std::vector<Frame>& frames, int64_t Frame::*field) {
  int64_t v = INT64_MIN;
  for (const Frame& f : frames) v = std::max(v, f.*field);
  return v;
}

std::vector<ExtremeCase> Cases() {
  std::vector<ExtremeCase> cases;
  cases.push_back({"NearTheUpperLimits", Writes(Around(kNear, kNear)), 2000, Outcome::Plays, "",
                   [](const std::vector<Frame>& frames) {
                     // The floor runs on past the limit; the camera follows the
                     // ball there and wraps with it.
                     EXPECT_GT(MaxOf(frames, &Frame::BallX), kNear - 1000);
                   }});
  cases.push_back({"NearTheLowerLimits", Writes(Around(-kNear, -kNear)), 2000});
  {
    // The ball right at the seam, walls and enemies on both sides of it.
    TestLevel l = Around(2147483647LL - 200, 2147483647LL - 300);
    l.Walls = Floor(2147483647LL - 32LL * 30, 2147483647LL - 236, 60);
    cases.push_back({"AcrossTheSeam", Writes(l), 2000});
  }
  cases.push_back({"OnePixelPictures",
                   [](const fs::path& data) {
                     AllPictures(data, 1, 1);
                     WriteLevel(data, Around(100, 440));
                   },
                   2000});
  cases.push_back(
      {"ZeroSizeWallPicture",
       [](const fs::path& data) { WriteFile(data / "pic" / "W3.bmp", testing::SolidBmp(0, 0, 0)); }, 50,
       Outcome::Refused, "pic\\W3.bmp"});
  cases.push_back(
      {"ZeroHeightBallPicture",
       [](const fs::path& data) { WriteFile(data / "pic" / "ball1.bmp", testing::SolidBmp(5, 0, 0)); }, 50,
       Outcome::Refused, "pic\\ball1.bmp"});
  cases.push_back({"ZeroWidthTitlePicture",
                   [](const fs::path& data) { WriteFile(data / "Menu.bmp", testing::SolidBmp(0, 7, 0)); }, 50,
                   Outcome::Refused, "Menu.bmp"});
  {
    // Every wall is tested against the ball and every enemy in every frame.
    TestLevel l = Around(100, 440);
    for (int i = 0; i < 100000; ++i) {
      l.Walls.push_back({-40000 + 37LL * (i % 2000), 600 + 29LL * (i / 2000), 1 + i % 12});
    }
    cases.push_back({"AHundredThousandWalls", Writes(l), 200});
  }
  {
    TestLevel l = Around(100, 440);
    for (int kind = 1; kind <= 7; ++kind) {
      for (int i = 0; i < 50; ++i) l.Enemies.push_back({300, 380, kind});
    }
    cases.push_back({"FiftyOfEachEnemyOnOneSpot", Writes(l), 600});
  }
  {
    // No floor and the fall limit and the gravity as high as they go: the
    // ball's y wraps round the 32-bit range again and again.
    TestLevel l;
    l.P.Gravity = "2147483647";
    l.P.MaxFall = "2147483647";
    l.P.Drain = "0";
    l.Enemies = EveryEnemy(0, 0);
    cases.push_back(
        {"FallingForEver", Writes(l), 2000, Outcome::Plays, "", [](const std::vector<Frame>& frames) {
           EXPECT_LT(MinOf(frames, &Frame::BallY), -1000000000);
           EXPECT_GT(MaxOf(frames, &Frame::BallY), 1000000000);
         }});
  }
  cases.push_back({"ParametersAtTheTop",
                   Writes(WithParams({"2147483647", "2147483647", "2147483647", "2147483647", "2147483647",
                                      "2147483647", "2147483647"})),
                   1000});
  cases.push_back({"ParametersAtTheBottom",
                   Writes(WithParams({"-2147483648", "-2147483648", "-2147483648", "-2147483648",
                                      "-2147483648", "-2147483648", "-2147483648"})),
                   2000});
  cases.push_back({"ParametersZero", Writes(WithParams({"0", "0", "0", "0", "0", "0", "0"})), 2000});
  cases.push_back(
      {"ParametersInHexadecimal",
       Writes(WithParams({"$7FFFFFFF", "0x80000000", "$FFFFFFFF", "X7fffffff", "0X1", "x0", "$80000001"})),
       2000});
  cases.push_back(
      {"LifeGrowsSpeedHuge",
       Writes(WithParams({"40", "90", "-2147483648", "2147483647", "2147483647", "800", "-2147483648"})),
       2000});
  {
    // Kinds without pictures: 0, 11, 255 (and 256, which is 0 again).
    TestLevel l = Around(100, 440);
    for (const int kind : {0, 11, 255, 256}) {
      l.Walls.push_back({160, 440, kind});
      l.Enemies.push_back({200, 400, kind});
    }
    l.Enemies.push_back({200, 400, 8});
    cases.push_back({"KindsWithoutPictures", Writes(l), 2000});
  }
  return cases;
}

int Scale() {
  const char* text = std::getenv("ZANDOLIN_SOAK_SCALE");
  const int scale = text != nullptr ? std::atoi(text) : 1;
  return scale > 0 ? scale : 1;
}

// Transitions the dump may show from one frame to the next.
void CheckStateFlow(const std::vector<Frame>& frames) {
  for (size_t i = 0; i < frames.size(); ++i) {
    const int64_t state = frames[i].State;
    ASSERT_GE(state, 0);
    ASSERT_LE(state, 4);
    const int64_t stage = frames[i].Stage;
    ASSERT_GE(stage, 1);
    ASSERT_LE(stage, frames[i].StageCount);
    if (i + 1 == frames.size()) {
      break;
    }
    const int64_t next = frames[i + 1].State;
    switch (state) {
      case 2:  // a clear lasts one frame and goes straight to play
        ASSERT_EQ(next, 0) << "frame " << i + 1;
        break;
      case 4:  // the fall ends on the title
        ASSERT_TRUE(next == 4 || next == 1) << "frame " << i + 1;
        break;
      case 1:  // the title leads only to play
        ASSERT_TRUE(next == 1 || next == 0) << "frame " << i + 1;
        break;
      case 3:
        ASSERT_TRUE(next == 3 || next == 0) << "frame " << i + 1;
        break;
      default:
        break;
    }
  }
}

void PrintTo(const ExtremeCase& c, std::ostream* os) { *os << c.Name; }

class ExtremeLevel : public ::testing::TestWithParam<ExtremeCase> {};

TEST_P(ExtremeLevel, PlaysOnOrIsRefusedCleanly) {
  const ExtremeCase& c = GetParam();
  TempDir temp;
  const fs::path data = temp.Path() / "data";
  // Only stage 1: the random player stays on the level under test.
  programrun::CopyPicturesAndWaves(data);
  WriteLevel(data, Around(100, 440));
  c.Build(data);

  const int frames = c.Frames * Scale();
  const fs::path dump = temp.Path() / "dump.jsonl";
  // Screenshots make the frames around them draw, so the drawing sees the
  // level too. The classic game: the flow checked below is the design's.
  const RunResult r = programrun::RunProgram(
      temp.Path(),
      {"--headless", "--classic", "--data", data.string(), "--random-keys", "4242", "--frames",
       std::to_string(frames), "--dump", dump.string(), "--screenshot", "40:a.png", "--screenshot",
       std::to_string(frames / 2) + ":b.png", "--screenshot", std::to_string(frames) + ":c.png"});
  if (c.Expect == Outcome::Refused) {
    EXPECT_EQ(r.Status, 3) << r.Err;
    EXPECT_NE(r.Err.find(c.ErrFragment), std::string::npos) << r.Err;
    EXPECT_EQ(programrun::ReadFile(dump), "");
    return;
  }
  ASSERT_EQ(r.Status, 0) << r.Err;
  EXPECT_EQ(r.Err, "");
  const std::vector<Frame> dumped = ReadFrames(dump);
  ASSERT_EQ(dumped.size(), static_cast<size_t>(frames));
  CheckStateFlow(dumped);
  int64_t played = 0;
  for (const Frame& f : dumped) played += f.State == 0 ? 1 : 0;
  EXPECT_GT(played, 0) << "the random player never got the level started";
  if (c.Check) {
    c.Check(dumped);
  }
}

INSTANTIATE_TEST_SUITE_P(Levels, ExtremeLevel, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<ExtremeCase>& p) {
                           return std::string(p.param.Name);
                         });

}  // namespace
}  // namespace zandolin::shell
