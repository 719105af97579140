// Whole paths of play through the headless program: tiny stages written here,
// keys from a replay, and the per-frame dump read back. Each test follows one
// thing a player does from the title screen on and checks where it leads.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "ProgramRun.h"

namespace zandolin::shell {
namespace {

using programrun::Json;
using programrun::TempDir;
namespace fs = std::filesystem;

// The shipped pictures: the ball is 28 x 28; a wall is 32 x 39, of which the
// top 32 rows are its box.
constexpr int kBall = 28;
constexpr int kTile = 32;
constexpr int kFloorY = 400;
constexpr int kRestY = kFloorY - kBall;  // a ball standing on the floor

constexpr int kBlock = 1;
constexpr int kHazard = 3;
constexpr int kHeal = 4;
constexpr int kBreakable = 6;
constexpr int kGoal = 7;

constexpr int kTitleFrames = 1;  // play starts in frame 2 with this replay start
constexpr std::string_view kStartPlay = "1 down enter\n2 up enter\n";

struct TestWall {
  int X;
  int Y;
  int Kind;
};

// What a map file holds, as the integers written into it.
struct TestLevel {
  int Gravity = 40;    // x100
  int JumpPower = 90;  // x10
  int Damage = 50;
  int Accel = 100;  // x100
  int MaxSpeed = 20;
  int BallX = 100;
  int BallY = kRestY;
  int MaxFall = 800;  // x100
  int LifeDrain = 0;  // x10
  std::vector<TestWall> Walls;
};

std::vector<TestWall> Floor(int blocks, int y = kFloorY) {
  std::vector<TestWall> walls;
  for (int i = 0; i < blocks; ++i) {
    walls.push_back({i * kTile, y, kBlock});
  }
  return walls;
}

std::vector<TestWall> Then(std::vector<TestWall> first, const std::vector<TestWall>& second) {
  first.insert(first.end(), second.begin(), second.end());
  return first;
}

std::string MapText(const TestLevel& level) {
  const auto line = [](int v) { return std::to_string(v) + "\n"; };
  std::string text = "gravity x100\n" + line(level.Gravity) + "jump power x10\n" + line(level.JumpPower) +
                     "damage\n" + line(level.Damage) + "acceleration x100\n" + line(level.Accel) +
                     "speed limit\n" + line(level.MaxSpeed) + "ball start x, y\n" + line(level.BallX) +
                     line(level.BallY) + "fall limit x100\n" + line(level.MaxFall) + "life drain x10\n" +
                     line(level.LifeDrain) + "walls: x, y, kind\n";
  for (const TestWall& w : level.Walls) {
    text += std::to_string(w.X) + "," + std::to_string(w.Y) + "," + std::to_string(w.Kind) + "\n";
  }
  return text;
}

int64_t Int(const Json& frame, std::string_view path) { return frame[path].AsInt(); }
double Num(const Json& frame, std::string_view path) { return frame[path].AsNumber(); }
bool Flag(const Json& frame, std::string_view path) { return frame[path].AsBool(); }

bool Has(const Json& frame, std::string_view listPath, int64_t value) {
  const auto values = frame[listPath].Ints();
  return std::find(values.begin(), values.end(), value) != values.end();
}

// The frames of one run, numbered as the program numbers them (from 1).
class PlayedFrames {
 public:
  explicit PlayedFrames(std::vector<Json> frames) : frames_(std::move(frames)) {}

  [[nodiscard]] int Frames() const { return static_cast<int>(frames_.size()); }
  [[nodiscard]] const Json& operator[](int frame) const { return frames_.at(static_cast<size_t>(frame - 1)); }

  // The first frame from `from` on that satisfies pred, or 0.
  template <typename Pred>
  [[nodiscard]] int First(Pred pred, int from = 1) const {
    for (int f = from; f <= Frames(); ++f) {
      if (pred((*this)[f])) {
        return f;
      }
    }
    return 0;
  }

 private:
  std::vector<Json> frames_;
};

class GameplayReplay : public ::testing::Test {
 protected:
  void SetUp() override { programrun::CopyPicturesAndWaves(data_); }

  void WriteStage(int n, const TestLevel& level) {
    programrun::WriteFile(data_ / ("Map" + std::to_string(n) + ".txt"), MapText(level));
    programrun::WriteFile(data_ / ("Enemy" + std::to_string(n) + ".txt"), "enemies: x, y, kind\n");
  }

  // The stage count comes from the map files present, so a case with fewer
  // stages than the one before starts from none.
  void RemoveStages() {
    for (const auto& entry : fs::directory_iterator(data_)) {
      const std::string name = entry.path().filename().string();
      if (name.rfind("Map", 0) == 0 || name.rfind("Enemy", 0) == 0) {
        fs::remove(entry.path());
      }
    }
  }

  // Runs the replay for `frames` frames; a run that fails or dumps a different
  // number of frames is a test failure, and the test stops at its ASSERT on
  // Frames().
  PlayedFrames Play(std::string_view replay, int frames) {
    programrun::WriteFile(temp_.Path() / "keys.txt", replay);
    const fs::path dump = temp_.Path() / "dump.jsonl";
    const programrun::RunResult r =
        programrun::RunProgram(temp_.Path(), {"--headless", "--data", data_.string(), "--replay",
                                              (temp_.Path() / "keys.txt").string(), "--frames",
                                              std::to_string(frames), "--dump", dump.string()});
    EXPECT_EQ(r.Status, 0) << r.Err;
    if (r.Status != 0) {
      return PlayedFrames({});
    }
    return PlayedFrames(programrun::ReadDump(dump));
  }

 private:
  TempDir temp_;
  fs::path data_ = temp_.Path() / "data";
};

TEST_F(GameplayReplay, FallingBallLandsOnTheBlockAndStaysOnIt) {
  struct Case {
    const char* Name;
    int StartY;
    int Frames;
    bool ReachesMaxFall;  // MaxFall 8 plus the push of 1: 9 pixels a frame
  };
  for (const Case& c : {Case{"short drop", 300, 60, false}, Case{"long drop", 0, 90, true}}) {
    SCOPED_TRACE(c.Name);
    TestLevel level;
    level.BallY = c.StartY;
    level.Walls = Floor(8);
    WriteStage(1, level);
    const PlayedFrames run = Play(kStartPlay, c.Frames);
    ASSERT_EQ(run.Frames(), c.Frames);

    int fastest = 0;
    for (int f = kTitleFrames + 1; f <= run.Frames(); ++f) {
      const int y = static_cast<int>(Int(run[f], "ball.y"));
      const int drop = y - static_cast<int>(Int(run[f - 1], "ball.y"));
      EXPECT_EQ(Int(run[f], "ball.x"), 100) << "frame " << f;
      // The look-ahead may stop the ball short of the block, never push it up
      // or let it sink in.
      EXPECT_GE(drop, 0) << "frame " << f;
      EXPECT_LE(y, kRestY) << "frame " << f;
      fastest = std::max(fastest, drop);
    }
    EXPECT_LE(fastest, 9);
    EXPECT_EQ(fastest == 9, c.ReachesMaxFall) << "fastest drop " << fastest;

    const int landed =
        run.First([](const Json& f) { return Int(f, "ball.y") == kRestY && Flag(f, "ball.onGround"); });
    ASSERT_NE(landed, 0) << "never came to rest on the block";
    EXPECT_LE(landed, run.Frames() - 20);
    for (int f = landed; f <= run.Frames(); ++f) {
      EXPECT_EQ(Int(run[f], "ball.y"), kRestY) << "frame " << f;
      EXPECT_TRUE(Flag(run[f], "ball.onGround")) << "frame " << f;
      EXPECT_EQ(Num(run[f], "ball.speedY"), 0.0) << "frame " << f;
      EXPECT_EQ(Num(run[f], "ball.stepY"), 0.0) << "frame " << f;
    }
  }
}

TEST_F(GameplayReplay, UpHeldLongerJumpsHigherAndTheBallLandsAgain) {
  constexpr double kJumpPower = 9.0;
  constexpr double kGravity = 0.4;
  constexpr int kUpDown = 10;
  struct Case {
    int Held;       // frames Up stays down
    int JumpFrame;  // on release for short taps, at the ninth held frame otherwise
    double Speed;   // SpeedY the jump gives, before that frame's gravity
  };
  const Case cases[] = {
      {2, kUpDown + 2, -(kJumpPower / 3)},
      {5, kUpDown + 5, -(kJumpPower / 3) * 2},
      {10, kUpDown + 8, -kJumpPower},
  };
  int lastRise = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE("Up held " + std::to_string(c.Held) + " frames");
    TestLevel level;
    level.Walls = Floor(8);
    WriteStage(1, level);
    const PlayedFrames run = Play(std::string(kStartPlay) + std::to_string(kUpDown) + " down up\n" +
                                      std::to_string(kUpDown + c.Held) + " up up\n",
                                  90);
    ASSERT_EQ(run.Frames(), 90);

    for (int f = kTitleFrames + 2; f < c.JumpFrame; ++f) {
      EXPECT_EQ(Int(run[f], "ball.y"), kRestY) << "frame " << f;
      EXPECT_TRUE(Flag(run[f], "ball.onGround")) << "frame " << f;
    }
    const Json& jump = run[c.JumpFrame];
    EXPECT_FALSE(Flag(jump, "ball.onGround"));
    EXPECT_DOUBLE_EQ(Num(jump, "ball.speedY"), c.Speed + kGravity);
    EXPECT_LT(Int(jump, "ball.y"), kRestY);

    // The look-ahead may stop the falling ball a few pixels short of the floor
    // first; it is back when it stands on the floor itself.
    const int landed = run.First(
        [](const Json& f) { return Int(f, "ball.y") == kRestY && Flag(f, "ball.onGround"); }, c.JumpFrame);
    ASSERT_NE(landed, 0) << "never landed again";
    int apex = c.JumpFrame;
    for (int f = c.JumpFrame; f < landed; ++f) {
      if (Int(run[f], "ball.y") < Int(run[apex], "ball.y")) {
        apex = f;
      }
    }
    // Up all the way to the top, then down all the way to the floor.
    for (int f = c.JumpFrame + 1; f <= landed; ++f) {
      const int64_t step = Int(run[f], "ball.y") - Int(run[f - 1], "ball.y");
      if (f <= apex) {
        EXPECT_LE(step, 0) << "frame " << f;
      } else {
        EXPECT_GE(step, 0) << "frame " << f;
      }
    }
    // Up was let go in the air, so there is no second jump.
    for (int f = landed; f <= run.Frames(); ++f) {
      EXPECT_EQ(Int(run[f], "ball.y"), kRestY) << "frame " << f;
      EXPECT_TRUE(Flag(run[f], "ball.onGround")) << "frame " << f;
    }
    const int rise = kRestY - static_cast<int>(Int(run[apex], "ball.y"));
    EXPECT_GT(rise, lastRise);
    lastRise = rise;
  }
}

TEST_F(GameplayReplay, HealItemSetsLifeBackToExactly700) {
  constexpr int kHealIndex = 0;
  struct Case {
    const char* Name;
    int Damage;
    int LifeDrain;  // x10
    bool Hazard;
    const char* Keys;
    int Frames;
  };
  const Case cases[] = {
      // Right into the hazard, which throws the ball back; then left to the item.
      {"after a hazard", 300, 0, true, "3 down right\n30 up right\n31 down left\n", 100},
      {"after a big drain", 50, 100, false, "3 down left\n", 60},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    TestLevel level;
    level.BallX = 160;
    level.Damage = c.Damage;
    level.LifeDrain = c.LifeDrain;
    level.Walls = {{32, kRestY, kHeal}};
    if (c.Hazard) {
      level.Walls.push_back({256, kRestY, kHazard});
    }
    level.Walls = Then(level.Walls, Floor(21));
    WriteStage(1, level);
    const PlayedFrames run = Play(std::string(kStartPlay) + c.Keys, c.Frames);
    ASSERT_EQ(run.Frames(), c.Frames);

    const int taken = run.First([](const Json& f) { return !f["removedWalls"].Items().empty(); });
    ASSERT_NE(taken, 0) << "the item was never taken";
    int hurts = 0;
    for (int f = kTitleFrames + 1; f < taken; ++f) {
      hurts += Has(run[f], "effects", 1) ? 1 : 0;
      const double expected = 700.0 - (c.LifeDrain / 10.0) * (f - kTitleFrames) - c.Damage * hurts;
      EXPECT_DOUBLE_EQ(Num(run[f], "ball.life"), expected) << "frame " << f;
    }
    EXPECT_EQ(hurts, c.Hazard ? 1 : 0);
    EXPECT_LT(Num(run[taken - 1], "ball.life"), 600.0);
    EXPECT_EQ(Num(run[taken], "ball.life"), 700.0);
    for (int f = taken; f <= run.Frames(); ++f) {
      EXPECT_EQ(run[f]["removedWalls"].Ints(), std::vector<int64_t>{kHealIndex}) << "frame " << f;
    }
  }
}

TEST_F(GameplayReplay, OnlyABallFasterThanMaxSpeedBreaksTheBlock) {
  constexpr int kBlockIndex = 0;
  constexpr int kBlockX = 480;
  constexpr double kMaxSpeed = 20;
  constexpr double kDrain = 1.0;
  for (const bool space : {true, false}) {
    SCOPED_TRACE(space ? "Right with Space" : "Right alone");
    TestLevel level;
    level.BallX = 64;
    level.LifeDrain = 10;
    level.Walls = Then({{kBlockX, kRestY, kBreakable}}, Floor(32));
    WriteStage(1, level);
    const PlayedFrames run =
        Play(std::string(kStartPlay) + "3 down right\n" + (space ? "3 down space\n" : ""), 120);
    ASSERT_EQ(run.Frames(), 120);

    const int broken = run.First([](const Json& f) { return Has(f, "removedWalls", kBlockIndex); });
    int effects0 = 0;
    double fastest = 0;
    for (int f = 1; f <= run.Frames(); ++f) {
      effects0 += Has(run[f], "effects", 0) ? 1 : 0;
      fastest = std::max(fastest, Num(run[f], "ball.speedX"));
    }
    if (space) {
      ASSERT_NE(broken, 0) << "the block was never broken";
      EXPECT_TRUE(Has(run[broken], "effects", 0));
      EXPECT_EQ(effects0, 1);
      EXPECT_GT(Num(run[broken], "ball.speedX"), kMaxSpeed);
      EXPECT_DOUBLE_EQ(Num(run[broken], "ball.life"), Num(run[broken - 1], "ball.life") - kDrain + 30.0);
      EXPECT_GT(Int(run[run.Frames()], "ball.x"), kBlockX + kTile) << "the ball did not go on through";
    } else {
      // Exactly MaxSpeed is not fast: the block stands and stops the ball.
      EXPECT_EQ(broken, 0);
      EXPECT_EQ(effects0, 0);
      EXPECT_EQ(fastest, kMaxSpeed);
      for (int f = 1; f <= run.Frames(); ++f) {
        EXPECT_LE(Int(run[f], "ball.x"), kBlockX - kBall + 2) << "frame " << f;
      }
    }
  }
}

// Stage n has its floor and start lower and further right than stage n - 1,
// so a dumped ball shows which level it is on.
TestLevel NumberedStage(int n) {
  TestLevel level;
  level.BallX = 60 + 20 * n;
  level.BallY = 300 + 40 * n;
  level.Walls = Then({{300, level.BallY, kGoal}}, Floor(20, level.BallY + kBall));
  return level;
}

TEST_F(GameplayReplay, TouchingTheGoalClearsForOneFrameThenPlaysTheNextStage) {
  struct Case {
    int StageCount;
    const char* TitleKeys;
    int Played;
    int Next;
  };
  const Case cases[] = {
      {2, "", 1, 2},
      {1, "", 1, 1},
      // Left on the title wraps to the last stage, whose clear wraps to stage 1.
      {3, "1 down left\n2 up left\n", 3, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.StageCount) + " stages, playing stage " + std::to_string(c.Played));
    RemoveStages();
    for (int n = 1; n <= c.StageCount; ++n) {
      WriteStage(n, NumberedStage(n));
    }
    const PlayedFrames run = Play(std::string(c.TitleKeys) + "3 down enter\n4 up enter\n4 down right\n", 80);
    ASSERT_EQ(run.Frames(), 80);

    const int cleared = run.First([](const Json& f) { return Int(f, "state") == 2; });
    ASSERT_NE(cleared, 0) << "the goal was never touched";
    for (int f = 3; f <= cleared; ++f) {
      EXPECT_EQ(Int(run[f], "stage"), c.Played) << "frame " << f;
    }
    EXPECT_EQ(Int(run[cleared - 1], "state"), 0);

    const TestLevel next = NumberedStage(c.Next);
    const Json& fresh = run[cleared + 1];
    EXPECT_EQ(Int(fresh, "state"), 0);
    EXPECT_EQ(Int(fresh, "stage"), c.Next);
    EXPECT_EQ(Int(fresh, "ball.x"), next.BallX);
    EXPECT_EQ(Int(fresh, "ball.y"), next.BallY);
    EXPECT_DOUBLE_EQ(Num(fresh, "ball.stepX"), 0.01);
    EXPECT_EQ(Num(fresh, "ball.speedX"), 0.0);
    EXPECT_EQ(Num(fresh, "ball.life"), 700.0);
    EXPECT_TRUE(fresh["removedWalls"].Items().empty());
    EXPECT_EQ(Int(fresh, "camera.1"), next.BallY - 300);
    // The life bar lives on the form and goes on as it was.
    EXPECT_EQ(Int(fresh, "lifeBar"), Int(run[cleared], "lifeBar"));

    EXPECT_EQ(Int(run[cleared + 2], "state"), 0);
    EXPECT_EQ(Int(run[cleared + 2], "stage"), c.Next);
  }
}

TEST_F(GameplayReplay, OutOfLifeOnStage2FallsOffAndComesBackToItsRebuiltTitle) {
  constexpr int kHealIndex = 0;
  constexpr int kEnter = 150;  // well after the title is back
  TestLevel first;
  first.Walls = Floor(8);
  WriteStage(1, first);
  // The ball starts on a heal item, so a played stage 2 has a wall missing
  // from its first frame on and a rebuilt one has it back.
  TestLevel second;
  second.BallX = 200;
  second.LifeDrain = 300;
  second.Walls = Then({{second.BallX, kRestY, kHeal}}, Floor(12));
  WriteStage(2, second);

  const PlayedFrames run =
      Play("1 down right\n2 up right\n3 down enter\n4 up enter\n" + std::to_string(kEnter) + " down enter\n" +
               std::to_string(kEnter + 1) + " up enter\n",
           kEnter + 10);
  ASSERT_EQ(run.Frames(), kEnter + 10);
  constexpr int kFirstPlay = 4;
  EXPECT_EQ(Int(run[kFirstPlay - 1], "stage"), 2);
  EXPECT_EQ(run[kFirstPlay]["removedWalls"].Ints(), std::vector<int64_t>{kHealIndex});

  const int over = run.First([](const Json& f) { return Int(f, "state") == 4; });
  ASSERT_NE(over, 0) << "life never ran out";
  for (int f = kFirstPlay; f < over; ++f) {
    EXPECT_EQ(Int(run[f], "state"), 0) << "frame " << f;
  }
  EXPECT_LE(Int(run[over], "lifeBar"), 0);
  EXPECT_LT(Num(run[over], "ball.life"), 0.0);

  // The ball stood on the floor with the camera right on it, nothing carried:
  // the hop takes its top up to 195 pixels below the camera's top edge and the
  // whole fall 60 frames.
  const int title = run.First([](const Json& f) { return Int(f, "state") == 1; }, over);
  ASSERT_NE(title, 0) << "the title never came back";
  EXPECT_EQ(title - over, 60);
  int64_t highest = 600;
  for (int f = over + 1; f < title; ++f) {
    const Json& fall = run[f];
    EXPECT_EQ(Int(fall, "state"), 4) << "frame " << f;
    EXPECT_TRUE(Flag(fall, "ball.deathStarted")) << "frame " << f;
    EXPECT_EQ(Int(fall, "ball.hurtTimer"), -1) << "frame " << f;
    EXPECT_EQ(Int(fall, "ball.x"), second.BallX) << "frame " << f;
    EXPECT_EQ(fall["camera"].Ints(), run[over]["camera"].Ints()) << "frame " << f;
    EXPECT_EQ(fall["removedWalls"].Ints(), std::vector<int64_t>{kHealIndex}) << "frame " << f;
    highest = std::min(highest, Int(fall, "ball.y") - Int(fall, "camera.1"));
  }
  EXPECT_EQ(Num(run[over + 1], "ball.speedY"), -9.5);
  EXPECT_EQ(highest, 195);
  EXPECT_LE(Int(run[title - 1], "ball.y") - Int(run[title - 1], "camera.1"), 600);

  // Back on the title with stage 2 selected and its level built anew.
  for (int f = title; f < kEnter; ++f) {
    const Json& t = run[f];
    EXPECT_EQ(Int(t, "state"), 1) << "frame " << f;
    EXPECT_EQ(Int(t, "stage"), 2) << "frame " << f;
    // The fall's last frame sets the title; the title's own frames hide the bar.
    EXPECT_EQ(Flag(t, "lifeBarVisible"), f == title) << "frame " << f;
    EXPECT_EQ(Int(t, "ball.x"), second.BallX) << "frame " << f;
    EXPECT_EQ(Int(t, "ball.y"), second.BallY) << "frame " << f;
    EXPECT_EQ(Num(t, "ball.life"), 700.0) << "frame " << f;
    EXPECT_FALSE(Flag(t, "ball.deathStarted")) << "frame " << f;
    EXPECT_EQ(Int(t, "ball.hurtTimer"), 0) << "frame " << f;
    EXPECT_TRUE(t["removedWalls"].Items().empty()) << "frame " << f;
    EXPECT_LE(Int(t, "lifeBar"), 0) << "frame " << f;
  }

  // Enter plays stage 2 again from its start, from the title: no 0.01 step.
  EXPECT_EQ(Int(run[kEnter], "state"), 0);
  const Json& again = run[kEnter + 1];
  EXPECT_EQ(Int(again, "stage"), 2);
  EXPECT_EQ(Int(again, "ball.x"), second.BallX);
  EXPECT_EQ(Num(again, "ball.stepX"), 0.0);
  EXPECT_EQ(again["removedWalls"].Ints(), std::vector<int64_t>{kHealIndex});
  EXPECT_TRUE(Flag(again, "lifeBarVisible"));
  // The bar grows back from where the last game left it.
  EXPECT_GT(Int(again, "lifeBar"), Int(run[kEnter], "lifeBar"));
  EXPECT_LT(Int(again, "lifeBar"), 700 / 20 + 1);
  for (int f = kEnter + 1; f <= run.Frames(); ++f) {
    EXPECT_EQ(Int(run[f], "state"), 0) << "frame " << f;
  }
}

}  // namespace
}  // namespace zandolin::shell
