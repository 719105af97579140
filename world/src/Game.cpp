#include "zandolin/world/Game.h"

#include <array>
#include <utility>

#include "Motion.h"
#include "zandolin/world/Checkpoints.h"
#include "zandolin/world/PlayFrame.h"
#include "zandolin/world/StageFlow.h"
#include "zandolin/world/Wrap.h"

namespace zandolin {

using formats::GameKey;

namespace {

struct Frame {
  World& G;
  FileSource& Files;
  FrameResult& Result;
  FrameEvents Events;
};

// The Level constructor in the frame that needs it: the old level goes, the
// new one replaces it even when its files are bad (such a level is never
// played: the window closes).
void RebuildLevel(Frame& f) {
  f.G.CurrentLevel.reset();
  LevelBuild build = BuildLevel(f.G, f.Files);
  f.G.CurrentLevel = std::move(build.Map);
  if (build.Error) {
    f.Result.Failure = std::move(build.Error);
    f.Result.CloseWindow = true;
  }
}

void PlayState(Frame& f) {
  f.Result.Picture = Shown::Field;
  PlayFrame(f.G, f.G.KeysDown, f.Events);
}

void TitleState(Frame& f) {
  World& g = f.G;
  g.Life.Visible = false;
  // The label shows the stage as it was before this frame's key.
  f.Result.Picture = Shown::Title;
  f.Result.TitleStage = g.StageNo;
  const std::optional<GameKey> key = FreshKey(g);
  if (!key) {
    return;
  }
  switch (*key) {
    case GameKey::Start:
      // Play starts next frame on the level that is already built.
      f.Events.PlayEffect(Effect::MenuChoose);
      g.State = GameState::Play;
      g.RunCleared = 0;
      g.RunFrames = 0;
      f.Result.TitleMenu = TitleMenuChange::Close;
      break;
    case GameKey::Left:
    case GameKey::Right:
      f.Events.PlayEffect(Effect::MenuMove);
      g.StageNo = ChooseStage(g.StageNo, g.StageCount, *key == GameKey::Left ? -1 : 1);
      // Kept: rebuilt even when the wrap brought back the same stage.
      RebuildLevel(f);
      break;
    default:
      break;
  }
}

void GoToNextStage(Frame& f) {
  World& g = f.G;
  g.StageNo = NextStage(g.StageNo, g.StageCount);
  RebuildLevel(f);
  Ball& ball = g.CurrentLevel->Ball;
  ball.StepX = ball.StepX + rules::kClearNudge;
  g.State = GameState::Play;
}

void ClearState(Frame& f) {
  World& g = f.G;
  if (g.Mode == GameMode::Full && g.CurrentLevel) {
    // The field stays up under the card.
    f.Result.Picture = Shown::Field;
    FaceByStep(*g.CurrentLevel);
    ShowResults(g);
    g.State = GameState::Results;
    return;
  }
  // Draws nothing: the window keeps the last picture of play for this frame.
  GoToNextStage(f);
}

void ResultsState(Frame& f) {
  World& g = f.G;
  f.Result.Picture = Shown::Field;
  if (g.CurrentLevel) {
    FaceByStep(*g.CurrentLevel);
  }
  g.Card.ShownFrames = Add32(g.Card.ShownFrames, 1);
  const bool enter = FreshKey(g) == GameKey::Start;
  if (!enter && g.Card.ShownFrames < kResultsFrames) {
    return;
  }
  if (g.StageNo >= g.StageCount) {
    g.State = GameState::Ending;
    g.EndingFrames = 0;
    return;
  }
  GoToNextStage(f);
}

void EndingState(Frame& f) {
  World& g = f.G;
  f.Result.Picture = Shown::Field;
  if (g.CurrentLevel) {
    FaceByStep(*g.CurrentLevel);
  }
  g.EndingFrames = Add32(g.EndingFrames, 1);
  const bool enter = FreshKey(g) == GameKey::Start;
  if (!enter && g.EndingFrames < kEndingFrames) {
    return;
  }
  // Back to the title on the first stage, as a new game would begin.
  g.State = GameState::Title;
  g.StageNo = 1;
  f.Result.TitleMenu = TitleMenuChange::Open;
  RebuildLevel(f);
}

void PauseState(Frame& f) {
  World& g = f.G;
  f.Result.Picture = Shown::Field;
  if (g.CurrentLevel) {
    FaceByStep(*g.CurrentLevel);
  }
  if (FreshKey(g) == GameKey::Start) {
    g.State = GameState::Play;
  }
}

void GameOverState(Frame& f) {
  World& g = f.G;
  f.Result.Picture = Shown::Field;
  if (!g.CurrentLevel || !GameOverFall(g)) {
    return;
  }
  if (g.Mode == GameMode::Full) {
    ComeBack(g);
    g.State = GameState::Play;
    return;
  }
  g.State = GameState::Title;
  f.Result.TitleMenu = TitleMenuChange::Open;
  RebuildLevel(f);
}

// One routine per state, by state code.
constexpr std::array<void (*)(Frame&), 7> kStateRoutines{
    &PlayState, &TitleState, &ClearState, &PauseState, &GameOverState, &ResultsState, &EndingState};

}  // namespace

std::optional<LevelLoadError> StartGame(World& g, const PictureSizes& pictures, FileSource& files) {
  g.StageNo = 1;
  g.State = GameState::Title;
  // Kind-7 enemies take their bottom line from the pictures, so the level
  // comes after them.
  g.Pictures = pictures;
  LevelBuild build = BuildLevel(g, files);
  g.CurrentLevel = std::move(build.Map);
  if (build.Error) {
    return std::move(build.Error);
  }
  g.StageCount = CountStages(files);
  return std::nullopt;
}

void HoldKey(KeyInput& held, const formats::KeyEvent& event) {
  const bool down = event.Action != formats::KeyAction::Up;
  // GetKeyState is only ever asked about the steering keys.
  const std::optional<GameKey> part = formats::KeyPart(event.Key);
  if (!part) {
    return;
  }
  switch (*part) {
    case GameKey::Left:
      held.Left = down;
      break;
    case GameKey::Right:
      held.Right = down;
      break;
    case GameKey::Jump:
      held.Up = down;
      break;
    case GameKey::Dash:
      held.Space = down;
      break;
    default:
      break;
  }
}

void AppendKeyChanges(const KeyInput& was, const KeyInput& now, std::vector<formats::KeyEvent>& out) {
  const auto change = [&](bool before, bool after, GameKey key) {
    if (before != after) {
      out.push_back({after ? formats::KeyAction::Down : formats::KeyAction::Up, formats::KeyCode(key)});
    }
  };
  change(was.Left, now.Left, GameKey::Left);
  change(was.Right, now.Right, GameKey::Right);
  change(was.Up, now.Up, GameKey::Jump);
  change(was.Space, now.Space, GameKey::Dash);
}

void HandleKey(World& g, const formats::KeyEvent& event) {
  const bool down = event.Action != formats::KeyAction::Up;
  HoldKey(g.KeysDown, event);
  // Kept: any key going up forgets the last key, even with another still
  // down; that one counts again only when its auto-repeat comes.
  g.LastKey = down ? event.Key : 0;
}

FrameResult RunFrame(World& g, std::span<const formats::KeyEvent> keys, FileSource& files) {
  for (const formats::KeyEvent& event : keys) {
    HandleKey(g, event);
  }
  FrameResult result;
  Frame frame{g, files, result, {}};
  // The state is read once: a state set during the frame acts in the next.
  // A code outside the table runs no routine.
  if (const auto state = static_cast<uint8_t>(g.State); state < kStateRoutines.size()) {
    kStateRoutines[state](frame);
  }
  result.Effects = std::move(frame.Events.Effects);
  // The classic game sounds its own two effects and nothing else.
  if (g.Mode == GameMode::Full) {
    result.FullGameEffects = std::move(frame.Events.FullGameEffects);
  }
  result.CheckpointTouched = frame.Events.CheckpointTouched;
  result.HintDue = frame.Events.HintDue;
  result.SignHint = frame.Events.SignHint;
  if (frame.Events.EnemyError) {
    result.Caption = kEnemyErrorCaption;
  }
  g.KeyHeld = g.LastKey != 0;
  return result;
}

}  // namespace zandolin
