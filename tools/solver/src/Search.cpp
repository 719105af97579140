#include "Search.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <thread>
#include <unordered_map>
#include <unordered_set>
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
  double Distance = 0.0;
  int64_t Niche = 0;
  uint64_t Place = 0;  // the ball's place and motion, coarsely: what counts as a revisit
  uint64_t Key = 0;    // what the state is, finely: see KeyOf
};

[[nodiscard]] uint64_t Mix(uint64_t h, int64_t v) {
  uint64_t x = h ^ (static_cast<uint64_t>(v) + 0x9E3779B97F4A7C15ULL + (h << 6) + (h >> 2));
  x ^= x >> 31;
  x *= 0xBF58476D1CE4E5B9ULL;
  x ^= x >> 27;
  return x;
}

[[nodiscard]] int64_t Quantize(double v, double perUnit) { return std::llround(v * perUnit); }

// States that agree on this are one state to the search: within a step the
// better scored stays, and a state the beam held in an earlier step is not
// taken again (it could only come back later and with less life). The ball's
// place counts to 2 px, its speed across to 1 px a frame and down to half
// that; the Up count up to where it stops mattering (a hold of 8 jumps at
// once); the water stroke and the hurt ball's safe time to a few frames; life
// to 32 points (less than a hit); every enemy to 4 px, and which walls are
// gone exactly. Merging cannot make a proof wrong: the state kept is one that
// was played, with its own path, and the replay is played back before it is
// written. What it can cost is a way only the dropped twin had; at these
// tolerances the next steps' choices make up the difference (twins a pixel
// apart land on the same tiles), while keys as fine as a pixel a frame and a
// quarter of it left the beam full of near twins and the search ten times as
// slow on stage 12.
[[nodiscard]] uint64_t KeyOf(const World& g) {
  const Level& map = *g.CurrentLevel;
  const Ball& b = map.Ball;
  uint64_t h = 0;
  h = Mix(h, b.X >> 1);
  h = Mix(h, b.Y >> 1);
  h = Mix(h, Quantize(b.SpeedX, 1));
  h = Mix(h, Quantize(b.SpeedY, 2));
  h = Mix(h, b.OnGround ? 1 : 0);
  h = Mix(h, std::min(g.UpHeldFrames, 8));
  h = Mix(h, b.JumpTimer > 0 ? 1 + b.JumpTimer / 4 : 0);
  h = Mix(h, b.HurtTimer >= 0 ? 1 + b.HurtTimer / 15 : 0);
  h = Mix(h, Quantize(b.Life, 1.0 / 32));
  h = Mix(h, Quantize(map.Gravity, 100));
  for (const uint32_t i : map.RemovedWalls) {
    h = Mix(h, i);
  }
  for (const Enemy& e : map.Enemies) {
    h = Mix(h, e.Removed ? -1 : (e.X >> 2));
    h = Mix(h, e.Y >> 2);
  }
  return h;
}

[[nodiscard]] uint64_t PlaceOf(const Ball& b) {
  uint64_t h = 0;
  h = Mix(h, b.X >> 4);
  h = Mix(h, b.Y >> 4);
  h = Mix(h, std::lround(b.SpeedX / 4));
  h = Mix(h, std::lround(b.SpeedY / 2));
  return Mix(h, b.OnGround ? 1 : 0);
}

// What one state of the beam led to: its children in the order of the
// actions, or the action that cleared the stage.
struct Expansion {
  std::vector<Node> Children;
  int32_t ClearAction = -1;
  int32_t ClearFrames = 0;
  double ClearLife = 0.0;
  int64_t States = 0;
};

class Pass {
 public:
  Pass(const World& start, const GoalDistance& guide, int32_t beam, int32_t stepFrames, int32_t stallFrames,
       int32_t threads, const SearchSettings& settings, double deadline)
      : start_(start),
        guide_(guide),
        beam_(beam),
        step_(stepFrames),
        stallFrames_(stallFrames),
        threads_(std::max(1, threads)),
        settings_(settings),
        deadline_(deadline) {
    // Below the lowest edge of every wall, platform and crusher column nothing
    // can stop the ball's fall again: such a state is as good as lost, and
    // dropping it at once keeps it from crowding the beam while it falls.
    lostAt_ = guide.Bottom();
    for (const Enemy& e : start.CurrentLevel->Enemies) {
      if (e.Kind == kPlatform && PictureSizes::HasEnemyPicture(e.Kind)) {
        lostAt_ = std::max(lostAt_, static_cast<int64_t>(e.Y) + start.Pictures.Enemy[e.Kind].Height);
      } else if (e.Kind == kCrusher) {
        lostAt_ = std::max(lostAt_, static_cast<int64_t>(e.Dir));
      }
    }
  }

  // True when a way was found; result gets the frames.
  bool Run(SearchResult& result) {
    std::vector<Node> beam;
    beam.push_back(Node{start_});
    beam.back().Key = KeyOf(start_);
    seen_.insert(beam.back().Key);
    std::vector<int32_t> beamTrails{-1};
    int32_t frames = 0;
    double nearest = GoalDistance::kUnreachable;
    int32_t nearedAt = 0;
    int32_t nearestX = start_.CurrentLevel->Ball.X;
    int32_t nearestY = start_.CurrentLevel->Ball.Y;
    // How far the pass got, for every way it can end without a clear.
    const auto furthest = [&]() {
      return "; nearest the goal at (" + std::to_string(nearestX) + ", " + std::to_string(nearestY) +
             ") in play frame " + std::to_string(nearedAt);
    };
    std::vector<Expansion> expansions;
    while (frames < settings_.MaxFrames) {
      expansions.assign(beam.size(), Expansion{});
      const bool timedOut = ExpandAll(beam, expansions);
      for (const Expansion& e : expansions) {
        result.States += e.States;
      }
      // The first clear in the beam's order, whatever thread found it.
      for (size_t n = 0; n < beam.size(); ++n) {
        const Expansion& e = expansions[n];
        if (e.ClearAction >= 0) {
          Finish(beamTrails[n], static_cast<uint8_t>(e.ClearAction), e.ClearFrames, e.ClearLife, result);
          return true;
        }
      }
      if (timedOut) {
        char seconds[32];
        (void)std::snprintf(seconds, sizeof seconds, "%g", settings_.BudgetSeconds);
        result.Why = std::string("time budget of ") + seconds + " processor seconds used up" + furthest();
        return false;
      }
      std::vector<Node> children;
      std::unordered_map<uint64_t, size_t> byKey;
      for (size_t n = 0; n < beam.size(); ++n) {
        for (Node& child : expansions[n].Children) {
          child.ParentTrail = beamTrails[n];
          if (child.Distance < nearest - 1.0) {
            nearest = child.Distance;
            nearedAt = frames + step_;
            nearestX = child.Game.CurrentLevel->Ball.X;
            nearestY = child.Game.CurrentLevel->Ball.Y;
          }
          if (seen_.count(child.Key) != 0) {
            continue;  // the beam held this state before
          }
          const auto [it, added] = byKey.emplace(child.Key, children.size());
          if (added) {
            children.push_back(std::move(child));
          } else if (child.Score > children[it->second].Score) {
            children[it->second] = std::move(child);
          }
        }
      }
      expansions.clear();
      frames += step_;
      if (children.empty()) {
        result.Why = "every way ends in a lost life, a fall or a state tried before, by play frame " +
                     std::to_string(frames) + furthest();
        return false;
      }
      if (stallFrames_ > 0 && frames - nearedAt > stallFrames_) {
        result.Why =
            "no nearer to the goal for " + std::to_string(frames - nearedAt) + " play frames" + furthest();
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
        seen_.insert(node.Key);
        beamTrails.push_back(static_cast<int32_t>(trails_.size()));
        trails_.push_back({node.ParentTrail, node.Action});
      }
    }
    result.Why = "no clear within " + std::to_string(settings_.MaxFrames) + " play frames" + furthest();
    return false;
  }

 private:
  // Each state of the beam is played on by one thread at a time, on a copy of
  // its own; what comes out depends only on the state, so the beam that
  // follows is the same for any number of threads. True when the time
  // budget ran out on the way.
  [[nodiscard]] bool ExpandAll(const std::vector<Node>& beam, std::vector<Expansion>& out) {
    std::atomic<size_t> next{0};
    std::atomic<bool> late{false};
    const auto work = [&]() {
      World scratch;
      FrameEvents events;
      for (size_t n = next++; n < beam.size(); n = next++) {
        if (late.load(std::memory_order_relaxed)) {
          return;
        }
        Expand(beam[n], scratch, events, out[n]);
        if (ProcessorSeconds() > deadline_) {
          late = true;
        }
      }
    };
    const size_t helpers = std::min(static_cast<size_t>(threads_), beam.size()) - 1;
    std::vector<std::thread> pool;
    pool.reserve(helpers);
    for (size_t t = 0; t < helpers; ++t) {
      pool.emplace_back(work);
    }
    work();
    for (std::thread& t : pool) {
      t.join();
    }
    return late;
  }

  void Expand(const Node& parent, World& g, FrameEvents& events, Expansion& out) const {
    for (size_t a = 0; a < kActions.size(); ++a) {
      g = parent.Game;
      bool dead = false;
      for (int32_t f = 0; f < step_; ++f) {
        events.Reset();
        PlayFrame(g, KeysOf(kActions[a], f), events);
        ++out.States;
        const Ball& b = g.CurrentLevel->Ball;
        if (b.Life <= 0.0 || g.Life.Width <= 0 || g.State == GameState::GameOver) {
          dead = true;
          break;
        }
        if (g.State == GameState::Clear) {
          out.ClearAction = static_cast<int32_t>(a);
          out.ClearFrames = f + 1;
          out.ClearLife = b.Life;
          return;
        }
      }
      const Ball& b = g.CurrentLevel->Ball;
      if (dead || b.Y >= lostAt_) {
        continue;
      }
      Node child{g};
      child.Action = static_cast<uint8_t>(a);
      child.Place = PlaceOf(b);
      child.Key = KeyOf(g);
      const auto seen = visits_.find(child.Place);
      const double revisits = seen == visits_.end() ? 0.0 : static_cast<double>(seen->second);
      child.Distance = guide_.At(b);
      child.Score = -child.Distance + kLifeWeight * b.Life - kRevisitCost * revisits;
      child.Niche = (static_cast<int64_t>(b.X >> kNicheShift) << 32) ^ (b.Y >> kNicheShift);
      out.Children.push_back(std::move(child));
    }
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

  void Finish(int32_t trail, uint8_t lastAction, int32_t lastFrames, double lifeLeft,
              SearchResult& result) const {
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
    result.LifeLeft = lifeLeft;
  }

  const World& start_;
  const GoalDistance& guide_;
  int32_t beam_;
  int32_t step_;
  int32_t stallFrames_;
  int32_t threads_;
  const SearchSettings& settings_;
  double deadline_;  // processor seconds
  int64_t lostAt_ = 0;
  std::vector<Trail> trails_;
  std::unordered_map<uint64_t, uint32_t> visits_;
  std::unordered_set<uint64_t> seen_;
};

struct PassPlan {
  int32_t Beam;
  int32_t StepFrames;
};

[[nodiscard]] std::vector<PassPlan> Plans(const SearchSettings& s) {
  // Narrow and quick first; wider passes only for stages that need them. The
  // step lengths vary so a pass can find timings the one before missed.
  // With a guide that knows how the ball rises, most stages clear with a beam
  // of 20, and a narrow pass that fails does so within a second or two.
  const std::vector<PassPlan> automatic{{20, 4},   {60, 3},   {150, 4},  {500, 3},
                                        {1500, 4}, {4000, 5}, {10000, 3}};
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
  const GoalDistance guide(start);
  if (!guide.HasGoal()) {
    result.Why = "the stage has no goal (wall kind 7)";
    return result;
  }
  if (settings.Progress) {
    const double from = guide.At(start.CurrentLevel->Ball);
    settings.Progress("guide: cells of " + std::to_string(guide.CellSize()) + " px, a jump rises " +
                      std::to_string(guide.JumpCells()) + " of them; the start is " +
                      (from >= GoalDistance::kNoKnownWay
                           ? std::string("where no way the guide knows leads")
                           : std::to_string(static_cast<int64_t>(from)) + " px") +
                      " from the goal");
  }
  const std::vector<PassPlan> plans = Plans(settings);
  const int32_t threads = settings.Threads > 0
                              ? settings.Threads
                              : std::max(1, static_cast<int32_t>(std::thread::hardware_concurrency()));
  for (size_t p = 0; p < plans.size(); ++p) {
    const PassPlan& plan = plans[p];
    Pass pass(start, guide, plan.Beam, plan.StepFrames, p + 1 < plans.size() ? kStallFrames : 0, threads,
              settings, deadline);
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
