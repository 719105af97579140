// The seeded random player: its random numbers are fixed by their
// definition, its title presses are all fresh and reach every stage, and
// every key it presses goes up again.

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <set>
#include <string>

#include "zandolin/world/RandomKeys.h"
#include "zandolin/world/StageFlow.h"
#include "zandolin/world/World.h"

namespace zandolin {
namespace {

constexpr int32_t kLeft = formats::KeyCode(formats::GameKey::Left);
constexpr int32_t kRight = formats::KeyCode(formats::GameKey::Right);
constexpr int32_t kUp = formats::KeyCode(formats::GameKey::Jump);
constexpr int32_t kSpace = formats::KeyCode(formats::GameKey::Dash);
constexpr int32_t kEnter = formats::KeyCode(formats::GameKey::Start);

using formats::KeyAction;

TEST(SplitMix64Test, GivesTheReferenceSequence) {
  // Pinned: a seed must replay the same game with any compiler or library.
  SplitMix64 zero(0);
  EXPECT_EQ(zero.Next(), 0xE220A8397B1DCDAFULL);
  EXPECT_EQ(zero.Next(), 0x6E789E6AA1B965F4ULL);
  EXPECT_EQ(zero.Next(), 0x06C45D188009454FULL);
  EXPECT_EQ(SplitMix64(12345).Next(), 0x22118258A9D111A0ULL);
}

TEST(SplitMix64Test, RangesStayInside) {
  SplitMix64 r(99);
  std::set<int32_t> seen;
  for (int i = 0; i < 2000; ++i) {
    const int32_t v = r.Between(4, 7);
    ASSERT_GE(v, 4);
    ASSERT_LE(v, 7);
    seen.insert(v);
    ASSERT_EQ(r.Below(1), 0);
  }
  EXPECT_EQ(seen.size(), 4U);
}

// The title screen as the game runs it: the key latch, fresh presses of Left,
// Right and Enter, and the game's own stage choice. Play lasts a while and then it is
// back to the title, as after a game over.
struct TitleModel {
  int32_t StageCount = 8;
  int32_t StageNo = 1;
  GameState State = GameState::Title;
  int32_t LastKey = 0;
  bool KeyHeld = false;
  int PlayFramesLeft = 0;
  int LostPresses = 0;  // title presses of the player that the latch swallowed

  void Deliver(const formats::KeyEvent& e) { LastKey = e.Action == KeyAction::Up ? 0 : e.Key; }

  // Returns the stage that play started on, or 0.
  int32_t RunFrame(bool pressedThisFrame) {
    int32_t started = 0;
    if (State == GameState::Title) {
      const bool fresh = !KeyHeld && LastKey != 0;
      if (pressedThisFrame && !fresh) {
        ++LostPresses;
      }
      if (fresh && LastKey == kEnter) {
        State = GameState::Play;
        PlayFramesLeft = 40;
        started = StageNo;
      } else if (fresh && (LastKey == kLeft || LastKey == kRight)) {
        StageNo = ChooseStage(StageNo, StageCount, LastKey == kLeft ? -1 : 1);
      }
    } else if (--PlayFramesLeft == 0) {
      State = GameState::Title;
    }
    KeyHeld = LastKey != 0;
    return started;
  }
};

TEST(RandomKeysTest, TitlePressesAreAllFreshAndReachEveryStage) {
  TitleModel game;
  RandomKeys keys(2024);
  std::map<int32_t, int> starts;
  for (int frame = 0; frame < 40000; ++frame) {
    bool pressed = false;
    const GameState shown = game.State;
    for (const formats::KeyEvent& e : keys.ForFrame({game.State, game.StageNo, game.StageCount})) {
      pressed = pressed || e.Action == KeyAction::Down;
      game.Deliver(e);
    }
    if (const int32_t stage = game.RunFrame(pressed && shown == GameState::Title); stage != 0) {
      ++starts[stage];
    }
  }
  EXPECT_EQ(game.LostPresses, 0);
  ASSERT_EQ(starts.size(), 8U);
  int total = 0;
  for (const auto& [stage, count] : starts) total += count;
  for (const auto& [stage, count] : starts) {
    // Uniform would be 1/8 of the starts; a stage far below that means the
    // selection does not really spread.
    EXPECT_GT(count * 8 * 3, total) << "stage " << stage;
  }
}

TEST(RandomKeysTest, EveryKeyGoesUpAgainAndPlayUsesAllKeys) {
  RandomKeys keys(7);
  std::map<int32_t, int> down;
  std::map<int32_t, int> balance;
  for (int frame = 0; frame < 20000; ++frame) {
    for (const formats::KeyEvent& e : keys.ForFrame({GameState::Play, 1, 1})) {
      if (e.Action == KeyAction::Down) {
        ++down[e.Key];
        ASSERT_EQ(balance[e.Key]++, 0) << "key " << e.Key << " went down twice";
      } else if (e.Action == KeyAction::Up) {
        ASSERT_EQ(balance[e.Key]--, 1) << "key " << e.Key << " went up while up";
      } else {
        ASSERT_EQ(balance[e.Key], 1) << "key " << e.Key << " repeats while up";
      }
    }
  }
  for (const int32_t key : {kLeft, kRight, kUp, kSpace, kEnter}) {
    EXPECT_GT(down[key], 10) << "key " << key;
  }
}

TEST(RandomKeysTest, SameSeedSameKeysOtherSeedOtherKeys) {
  auto stream = [](uint64_t seed) {
    RandomKeys keys(seed);
    std::string text;
    for (int frame = 0; frame < 3000; ++frame) {
      for (const formats::KeyEvent& e : keys.ForFrame({GameState::Play, 1, 1})) {
        text += std::to_string(frame) + ":" + std::to_string(static_cast<int>(e.Action)) + ":" +
                std::to_string(e.Key) + " ";
      }
    }
    return text;
  };
  EXPECT_EQ(stream(5), stream(5));
  EXPECT_NE(stream(5), stream(6));
}

}  // namespace
}  // namespace zandolin
