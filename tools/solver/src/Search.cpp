#include "Search.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <unordered_map>
#include <utility>

#include "GoalDistance.h"
#include "zandolin/world/Kinds.h"
#include "zandolin/world/Level.h"
#include "zandolin/world/PlayFrame.h"

namespace zandolin::solver {
namespace {

// Processor seconds of this process: the budget must not run out sooner on a
// machine that is busy with other work.
[[nodiscard]] double ProcessorSeconds() { return static_cast<double>(std::clock()) / CLOCKS_PER_SEC; }

// What the player holds for one step. Up is the only key whose timing within
// a step matters: a jump's height is decided by how long Up was held when it
// is let go, so besides holding it through the step there is a short tap.
struct Action {
  int8_t Horizontal;  // -1 left, 0 neither, 1 right
  bool Space;
  uint8_t Up;  // 0 released, 1 held, 2 tapped: held for the step's first kTapFrames frames
};
constexpr int32_t kTapFrames = 2;  // released on the third frame: a third of a full jump

constexpr std::array<Action, 15> kActions{{
    {1, false, 0},
    {1, false, 1},
    {1, false, 2},
    {1, true, 0},
    {1, true, 1},
    {1, true, 2},
    {0, false, 0},
    {0, false, 1},
    {0, false, 2},
    {-1, false, 0},
    {-1, false, 1},
    {-1, false, 2},
    {-1, true, 0},
    {-1, true, 1},
    {-1, true, 2},
}};

[[nodiscard]] KeyInput KeysOf(const Action& a, int32_t frame) {
  KeyInput k;
  k.Left = a.Horizontal < 0;
  k.Right = a.Horizontal > 0;
  k.Space = a.Space;
  k.Up = a.Up == 1 || (a.Up == 2 && frame < kTapFrames);
  return k;
}

// Scores: one pixel nearer the goal is worth one point, one life point this
// much. A hit of 50 thus weighs like 50 pixels of progress.
constexpr double kLifeWeight = 1.0;
// Positions are told apart by regions of this many pixels, so the beam keeps
// states spread over the stage instead of crowding one promising spot.
constexpr int32_t kNicheShift = 6;
// Each earlier visit to much the same place and speed costs this many points,
// so a beam that is stuck in one spot (a wall it cannot jump, a pit it cannot
// leave) drifts toward places it has not tried, back the way it came too.
constexpr double kRevisitCost = 40.0;
// A pass that has come no nearer to the goal for this many play frames gives
// way to the next, wider one (the last pass keeps going).
constexpr int32_t kStallFrames = 900;

struct Trail {
  int32_t Parent;
  uint8_t Action;
};

struct Node {
  World Game;  // the whole game; its walls are shared, the rest copied
  int32_t ParentTrail = -1;
  uint8_t Action = 0;
  double Score = 0.0;
  int64_t Niche = 0;
  uint64_t Place = 0;  // the ball's place and motion, coarsely: what counts as a revisit
};

[[nodiscard]] uint64_t Mix(uint64_t h, int64_t v) {
  uint64_t x = h ^ (static_cast<uint64_t>(v) + 0x9E3779B97F4A7C15ULL + (h << 6) + (h >> 2));
  x ^= x >> 31;
  x *= 0xBF58476D1CE4E5B9ULL;
  x ^= x >> 27;
  return x;
}

class Pass {
 public:
  Pass(const World& start, const GoalDistance& guide, int32_t beam, int32_t stepFrames, int32_t stallFrames,
       const SearchSettings& settings, double deadline)
      : g_(start),
        guide_(guide),
        beam_(beam),
        step_(stepFrames),
        stallFrames_(stallFrames),
        settings_(settings),
        deadline_(deadline) {
    // Below the lowest edge of every wall, platform and crusher column nothing
    // can stop the ball's fall again: such a state is as good as lost, and
    // dropping it at once keeps it from crowding the beam while it falls.
    lostAt_ = guide.Bottom();
    for (const Enemy& e : g_.CurrentLevel->Enemies) {
      if (e.Kind == kPlatform && PictureSizes::HasEnemyPicture(e.Kind)) {
        lostAt_ = std::max(lostAt_, static_cast<int64_t>(e.Y) + g_.Pictures.Enemy[e.Kind].Height);
      } else if (e.Kind == kCrusher) {
        lostAt_ = std::max(lostAt_, static_cast<int64_t>(e.Dir));
      }
    }
  }

  // True when a way was found; result gets the frames.
  bool Run(SearchResult& result) {
    std::vector<Node> beam;
    beam.push_back(Node{g_});
    std::vector<int32_t> beamTrails{-1};
    int32_t frames = 0;
    double nearest = GoalDistance::kUnreachable;
    int32_t nearedAt = 0;
    while (frames < settings_.MaxFrames) {
      std::vector<Node> children;
      std::unordered_map<uint64_t, size_t> byKey;
      for (size_t n = 0; n < beam.size(); ++n) {
        for (size_t a = 0; a < kActions.size(); ++a) {
          g_ = beam[n].Game;
          bool dead = false;
          for (int32_t f = 0; f < step_; ++f) {
            events_.Reset();
            PlayFrame(g_, KeysOf(kActions[a], f), events_);
            ++result.States;
            const Ball& b = g_.CurrentLevel->Ball;
            if (b.Life <= 0.0 || g_.Life.Width <= 0 || g_.State == GameState::GameOver) {
              dead = true;
              break;
            }
            if (g_.State == GameState::Clear) {
              Finish(beamTrails[n], static_cast<uint8_t>(a), f + 1, result);
              return true;
            }
          }
          const Ball& b = g_.CurrentLevel->Ball;
          if (dead || b.Y >= lostAt_) {
            continue;
          }
          Node child{g_};
          child.ParentTrail = beamTrails[n];
          child.Action = static_cast<uint8_t>(a);
          child.Place = PlaceOf(b);
          const auto seen = visits_.find(child.Place);
          const double revisits = seen == visits_.end() ? 0.0 : static_cast<double>(seen->second);
          const double distance = guide_.At(b.X, b.Y);
          if (distance < nearest - 1.0) {
            nearest = distance;
            nearedAt = frames + step_;
          }
          child.Score = -distance + kLifeWeight * b.Life - kRevisitCost * revisits;
          child.Niche = (static_cast<int64_t>(b.X >> kNicheShift) << 32) ^ (b.Y >> kNicheShift);
          const uint64_t key = KeyOf(child);
          const auto [it, added] = byKey.emplace(key, children.size());
          if (added) {
            children.push_back(std::move(child));
          } else if (child.Score > children[it->second].Score) {
            children[it->second] = std::move(child);
          }
        }
        if (ProcessorSeconds() > deadline_) {
          char seconds[32];
          (void)std::snprintf(seconds, sizeof seconds, "%g", settings_.BudgetSeconds);
          result.Why = std::string("time budget of ") + seconds + " processor seconds used up";
          return false;
        }
      }
      frames += step_;
      if (children.empty()) {
        result.Why = "every way ends in a lost life or a fall by play frame " + std::to_string(frames);
        return false;
      }
      if (stallFrames_ > 0 && frames - nearedAt > stallFrames_) {
        result.Why = "no nearer to the goal than " + std::to_string(static_cast<int64_t>(nearest)) +
                     " px after play frame " + std::to_string(nearedAt);
        return false;
      }
      Select(children);
      if (settings_.Progress && (frames / step_) % 25 == 0) {
        const Ball& best = children.front().Game.CurrentLevel->Ball;
        settings_.Progress("play frame " + std::to_string(frames) + ": " + std::to_string(children.size()) +
                           " states, best at (" + std::to_string(best.X) + ", " + std::to_string(best.Y) +
                           ") life " + std::to_string(static_cast<int>(best.Life)) + " score " +
                           std::to_string(static_cast<int>(children.front().Score)));
      }
      beam = std::move(children);
      beamTrails.clear();
      for (const Node& node : beam) {
        ++visits_[node.Place];
        beamTrails.push_back(static_cast<int32_t>(trails_.size()));
        trails_.push_back({node.ParentTrail, node.Action});
      }
    }
    result.Why = "no clear within " + std::to_string(settings_.MaxFrames) + " play frames";
    return false;
  }

 private:
  // States that differ less than this are the same to the search; the
  // better scored one stays.
  [[nodiscard]] static uint64_t KeyOf(const Node& n) {
    const Level& map = *n.Game.CurrentLevel;
    const Ball& b = map.Ball;
    uint64_t h = 0;
    h = Mix(h, b.X >> 1);
    h = Mix(h, b.Y >> 1);
    h = Mix(h, std::lround(b.SpeedX));
    h = Mix(h, std::lround(b.SpeedY * 2));
    h = Mix(h, b.OnGround ? 1 : 0);
    h = Mix(h, std::min(n.Game.UpHeldFrames, 9));
    h = Mix(h, b.JumpTimer > 0 ? 1 : 0);
    h = Mix(h, b.HurtTimer >= 0 ? 1 : 0);
    for (const uint32_t i : map.RemovedWalls) {
      h = Mix(h, i);
    }
    for (const Enemy& e : map.Enemies) {
      h = Mix(h, e.Removed ? -1 : (e.X >> 3));
      h = Mix(h, e.Y >> 3);
    }
    return h;
  }

  [[nodiscard]] static uint64_t PlaceOf(const Ball& b) {
    uint64_t h = 0;
    h = Mix(h, b.X >> 4);
    h = Mix(h, b.Y >> 4);
    h = Mix(h, std::lround(b.SpeedX / 4));
    h = Mix(h, std::lround(b.SpeedY / 2));
    return Mix(h, b.OnGround ? 1 : 0);
  }

  // The best states, at most a few per region of the stage while others wait;
  // the rest of the room is filled by score alone.
  void Select(std::vector<Node>& children) const {
    std::vector<size_t> order(children.size());
    for (size_t i = 0; i < order.size(); ++i) {
      order[i] = i;
    }
    std::stable_sort(order.begin(), order.end(),
                     [&](size_t a, size_t b) { return children[a].Score > children[b].Score; });
    const auto room = static_cast<size_t>(beam_);
    const size_t perNiche = std::max<size_t>(4, room / 16);
    std::vector<size_t> chosen;
    std::vector<size_t> waiting;
    std::unordered_map<int64_t, size_t> inNiche;
    for (const size_t i : order) {
      if (chosen.size() >= room) {
        break;
      }
      size_t& count = inNiche[children[i].Niche];
      if (count < perNiche) {
        ++count;
        chosen.push_back(i);
      } else {
        waiting.push_back(i);
      }
    }
    for (size_t w = 0; w < waiting.size() && chosen.size() < room; ++w) {
      chosen.push_back(waiting[w]);
    }
    std::vector<Node> kept;
    kept.reserve(chosen.size());
    for (const size_t i : chosen) {
      kept.push_back(std::move(children[i]));
    }
    children = std::move(kept);
  }

  void Finish(int32_t trail, uint8_t lastAction, int32_t lastFrames, SearchResult& result) const {
    std::vector<uint8_t> actions{lastAction};
    for (int32_t t = trail; t >= 0; t = trails_[static_cast<size_t>(t)].Parent) {
      actions.push_back(trails_[static_cast<size_t>(t)].Action);
    }
    std::reverse(actions.begin(), actions.end());
    result.Frames.clear();
    for (size_t i = 0; i < actions.size(); ++i) {
      const int32_t frames = i + 1 == actions.size() ? lastFrames : step_;
      for (int32_t f = 0; f < frames; ++f) {
        result.Frames.push_back(KeysOf(kActions[actions[i]], f));
      }
    }
    result.LifeLeft = g_.CurrentLevel->Ball.Life;
  }

  World g_;
  FrameEvents events_;
  const GoalDistance& guide_;
  int32_t beam_;
  int32_t step_;
  int32_t stallFrames_;
  const SearchSettings& settings_;
  double deadline_;  // processor seconds
  int64_t lostAt_ = 0;
  std::vector<Trail> trails_;
  std::unordered_map<uint64_t, uint32_t> visits_;
};

struct PassPlan {
  int32_t Beam;
  int32_t StepFrames;
};

[[nodiscard]] std::vector<PassPlan> Plans(const SearchSettings& s) {
  // Narrow and quick first; wider passes only for stages that need them. The
  // step lengths vary so a pass can find timings the one before missed.
  const std::vector<PassPlan> automatic{{150, 4}, {500, 3}, {1500, 4}, {4000, 5}, {10000, 3}};
  std::vector<PassPlan> plans;
  if (s.Beam > 0 && s.StepFrames > 0) {
    plans.push_back({s.Beam, s.StepFrames});
  } else if (s.Beam > 0) {
    for (const int32_t step : {4, 3, 5}) {
      plans.push_back({s.Beam, step});
    }
  } else {
    for (const PassPlan& p : automatic) {
      plans.push_back({p.Beam, s.StepFrames > 0 ? s.StepFrames : p.StepFrames});
    }
  }
  return plans;
}

}  // namespace

SearchResult SearchForClear(const World& start, const SearchSettings& settings) {
  SearchResult result;
  const double begun = ProcessorSeconds();
  const double deadline = begun + settings.BudgetSeconds;
  if (!start.CurrentLevel) {
    result.Why = "no level";
    return result;
  }
  const GoalDistance guide(*start.CurrentLevel, start.Pictures);
  if (!guide.HasGoal()) {
    result.Why = "the stage has no goal (wall kind 7)";
    return result;
  }
  const std::vector<PassPlan> plans = Plans(settings);
  for (size_t p = 0; p < plans.size(); ++p) {
    const PassPlan& plan = plans[p];
    Pass pass(start, guide, plan.Beam, plan.StepFrames, p + 1 < plans.size() ? kStallFrames : 0, settings,
              deadline);
    const std::string name =
        "beam " + std::to_string(plan.Beam) + ", " + std::to_string(plan.StepFrames) + " frames a step";
    if (pass.Run(result)) {
      result.Found = true;
      result.Settings = name;
      break;
    }
    result.Why = name + ": " + result.Why;
    if (ProcessorSeconds() > deadline) {
      break;
    }
  }
  result.Seconds = ProcessorSeconds() - begun;
  return result;
}

}  // namespace zandolin::solver
