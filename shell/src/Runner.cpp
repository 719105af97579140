#include "zandolin/shell/Runner.h"

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "PlatformParts.h"
#include "zandolin/formats/GameFiles.h"
#include "zandolin/formats/Replay.h"
#include "zandolin/platform/MainWindow.h"
#include "zandolin/platform/Video.h"
#include "zandolin/platform/VideoLog.h"
#include "zandolin/presentation/MenuDrawing.h"
#include "zandolin/presentation/Presenter.h"
#include "zandolin/shell/DataFolder.h"
#include "zandolin/shell/FrameDump.h"
#include "zandolin/shell/GameWindow.h"
#include "zandolin/shell/Ghost.h"
#include "zandolin/shell/Hints.h"
#include "zandolin/shell/InputRouter.h"
#include "zandolin/shell/Language.h"
#include "zandolin/shell/MenuPointer.h"
#include "zandolin/shell/Notices.h"
#include "zandolin/shell/OptionsScreen.h"
#include "zandolin/shell/ProgressStore.h"
#include "zandolin/shell/Recording.h"
#include "zandolin/shell/SettingsStore.h"
#include "zandolin/shell/StageRecords.h"
#include "zandolin/shell/UserFolders.h"
#include "zandolin/shell/WindowSlot.h"
#include "zandolin/world/RandomKeys.h"

namespace zandolin::shell {

namespace {

// Headless time: it stands still while a frame runs and jumps to the next due
// time between frames, so frames run back to back 33 ms apart.
class VirtualClock final : public platform::MillisecondClock {
 public:
  uint32_t TimeGetTime() override { return now_; }
  void Advance(int32_t ms) { now_ += static_cast<uint32_t>(ms); }

 private:
  uint32_t now_ = 0;
};

void Complain(const std::string& text) {
  std::fprintf(stderr, "zandolin: %s\n", text.c_str());
  std::fflush(stderr);
}

struct FileCloser {
  void operator()(std::FILE* f) const { (void)std::fclose(f); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

// What the options ask for besides the game itself, set up before the game
// changes into its data folder so every name is taken from where the program
// was started.
struct Extras {
  std::optional<formats::ReplayFeed> Replay;
  formats::ReplayMode ReplayMode = formats::ReplayMode::Unnamed;
  std::optional<RandomKeys> Random;
  std::optional<ReplayRecorder> Record;
  File Dump;
  std::vector<ScreenshotRequest> Screenshots;
};

bool PrepareExtras(const RunOptions& o, Extras& x) {
  if (!o.ReplayFile.empty()) {
    std::ifstream in(o.ReplayFile, std::ios::binary);
    if (!in) {
      Complain(o.ReplayFile + ": cannot read the replay file");
      return false;
    }
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    formats::ReplayError error;
    auto replay = formats::ParseReplayFile(text, error);
    if (!replay) {
      Complain(o.ReplayFile + ":" + std::to_string(error.Line) + ": " + error.Reason);
      return false;
    }
    x.ReplayMode = replay->Mode;
    x.Replay.emplace(std::move(replay->Events));
  }
  if (o.RandomKeysSeed) {
    x.Random.emplace(*o.RandomKeysSeed);
  }
  auto openForWriting = [](const std::string& path, File& file) {
    file.reset(std::fopen(path.c_str(), "wb"));
    if (!file) {
      Complain(path + ": cannot write the file");
      return false;
    }
    return true;
  };
  if (!o.RecordFile.empty()) {
    std::string reason;
    x.Record = ReplayRecorder::Create(o.RecordFile, reason);
    if (!x.Record) {
      Complain(o.RecordFile + ": cannot write the file");
      return false;
    }
  }
  if (!o.DumpFile.empty() && !openForWriting(o.DumpFile, x.Dump)) {
    return false;
  }
  for (ScreenshotRequest shot : o.Screenshots) {
    std::error_code ec;
    const auto absolute = std::filesystem::absolute(shot.Path, ec);
    if (!ec) {
      shot.Path = absolute.string();
    }
    x.Screenshots.push_back(shot);
  }
  return true;
}

// The game's files: where --data says, or else the first place that holds
// them. False, with the message given, when there is none.
bool EnterDataFolder(const RunOptions& o, int& status) {
  std::filesystem::path folder = o.DataDir;
  if (folder.empty()) {
    const DataChoice choice = FindDataFolder(InstalledDataSearch());
    for (const std::string& warning : choice.Warnings) {
      Complain(warning);
    }
    if (choice.Folder.empty()) {
      Complain(choice.Error);
      status = kExitHalted;
      return false;
    }
    folder = choice.Folder;
  }
  if (folder != ".") {
    std::error_code ec;
    std::filesystem::current_path(folder, ec);
    if (ec) {
      Complain(folder.string() + ": cannot change into the data folder: " + ec.message());
      status = o.DataDir.empty() ? kExitHalted : kExitBadInput;
      return false;
    }
  }
  return true;
}

// The device log goes beside the program, as it always has, where that
// folder may be written. An installed program (its data beside it in
// ../share/zandolin) lives in a folder that is not the player's, even when
// root could write there, so its log goes to the player's state folder.
void ChooseDeviceLogFolder() {
  const std::string programFolder = platform::ProgramFolder();
  const DataSearch install = InstalledDataSearch();
  const bool installed = !programFolder.empty() && !install.FromProgram.empty() &&
                         HoldsGameFiles((install.ProgramFolder / install.FromProgram).lexically_normal());
  if (!programFolder.empty() && !installed && FolderWritable(programFolder)) {
    return;
  }
  const std::filesystem::path state = UserFolder(UserFolderKind::State);
  if (MakeUserFolder(state, "the device log is not kept")) {
    platform::SetDeviceLogFolder(state.string() + "/");
  } else {
    platform::SetDeviceLogFolder("");
  }
}

// A windowed session is recorded for the player unless it already is
// (--record), plays a recording (--replay) or was asked not to be.
bool RecordsOnItsOwn(const RunOptions& o) {
  return !o.Headless && !o.NoRecord && o.RecordFile.empty() && o.ReplayFile.empty();
}

platform::Enlarger EnlargerFor(RendererChoice choice) {
  switch (choice) {
    case RendererChoice::Software:
      return platform::Enlarger::Software;
    case RendererChoice::Accelerated:
      return platform::Enlarger::Accelerated;
    default:
      return platform::Enlarger::Auto;
  }
}

platform::PictureFit PictureFitFor(FitMode fit, GameMode mode) {
  switch (fit) {
    case FitMode::Sharp:
      return platform::PictureFit::Sharp;
    case FitMode::Smooth:
      return platform::PictureFit::Smooth;
    case FitMode::SharpBilinear:
      return platform::PictureFit::SharpBilinear;
    case FitMode::Auto:
      // The classic game keeps its window of whole multiples.
      return mode == GameMode::Full ? platform::PictureFit::SharpBilinear : platform::PictureFit::Whole;
    default:
      return platform::PictureFit::Whole;
  }
}

// The player's settings, read before the window opens. A headless run is for
// tests and recordings, so it reads none: it must play the same everywhere.
// Each warning is said on standard error and kept in warnings.
SettingsStore LoadSettings(const RunOptions& o, std::vector<std::string>& warnings) {
  if (o.Headless) {
    return {};
  }
  const std::filesystem::path folder = ConfigFolder();
  if (folder.empty()) {
    return {};
  }
  std::vector<std::string> messages;
  SettingsStore store = SettingsStore::Load(folder / "settings.ini", messages);
  for (const std::string& m : messages) {
    Complain(m);
  }
  warnings.insert(warnings.end(), messages.begin(), messages.end());
  return store;
}

formats::ReplayMode RecordedMode(GameMode mode) {
  return mode == GameMode::Full ? formats::ReplayMode::Full : formats::ReplayMode::Classic;
}

// The player's progress, read before the window opens. Only the full game
// keeps it, and a headless run none, so it plays the same everywhere.
ProgressStore LoadProgress(const RunOptions& o, GameMode mode) {
  if (o.Headless || mode != GameMode::Full) {
    return {};
  }
  std::vector<std::string> messages;
  ProgressStore store = ProgressStore::Load(ProgressFile(), messages);
  for (const std::string& m : messages) {
    Complain(m);
  }
  return store;
}

}  // namespace

GameMode ChooseMode(const RunOptions& o, bool hasReplay, formats::ReplayMode replayMode,
                    bool classicSetting) {
  bool classic = classicSetting;
  if (o.Classic) {
    classic = *o.Classic;
  } else if (hasReplay) {
    classic = replayMode != formats::ReplayMode::Full;
  }
  return classic ? GameMode::Classic : GameMode::Full;
}

int RunGame(const RunOptions& o, const RunHooks& hooks) {
  Extras extras;
  if (!PrepareExtras(o, extras)) {
    return kExitBadInput;
  }
  // Warnings about the player's files, for the notices once the game
  // speaks the player's language.
  std::vector<std::string> fileWarnings;
  SettingsStore store = LoadSettings(o, fileWarnings);
  Settings settings = store.Values();
  const GameMode mode = ChooseMode(o, extras.Replay.has_value(), extras.ReplayMode, settings.Classic);
  if (extras.Record) {
    extras.Record->WriteMode(RecordedMode(mode));
  }
  if (int status = kExitOk; !EnterDataFolder(o, status)) {
    return status;
  }
  ChooseDeviceLogFolder();
  // The full game speaks the player's language in a window; a headless run
  // keeps the built-in English so it looks the same everywhere.
  if (mode == GameMode::Full && !o.Headless) {
    std::vector<std::string> messages;
    formats::SetGameWords(LoadWords(".", ChooseLanguage(settings.SpokenLanguage), messages));
    for (const std::string& m : messages) {
      Complain(m);
    }
    fileWarnings.insert(fileWarnings.end(), messages.begin(), messages.end());
  }
  NoticeBoard notices;
  if (mode == GameMode::Full) {
    for (const std::string& m : fileWarnings) {
      notices.Raise(NoticeKind::FileWarning, FileWarningNotice(m));
    }
  }

  std::string error;
  const WindowSlot slot =
      o.Headless ? WindowSlot() : WindowSlot::Take(WindowSlot::Folder(), WindowSlot::Screen());
  const platform::PictureFit fit = PictureFitFor(settings.Fit, mode);
  const platform::WindowSetup setup{o.Scale.value_or(settings.Scale), o.Fullscreen || settings.Fullscreen,
                                    EnlargerFor(settings.Renderer), slot.Number(),
                                    fit == platform::PictureFit::SharpBilinear};
  std::unique_ptr<platform::MainWindow> window = platform::MainWindow::Create(o.Headless, setup, error);
  if (!window) {
    Complain(error);
    return kExitHalted;
  }
  std::unique_ptr<platform::Video> video =
      o.Headless ? platform::Video::CreateOffscreen(window->ClientWidth(), window->ClientHeight(), error)
                 : platform::Video::CreateForWindow(*window, fit, error);
  if (!video) {
    Complain(error);
    return kExitHalted;
  }
  formats::GameFiles files;
  StageRecords records(files, LoadProgress(o, mode));
  presentation::Presenter presenter(*video);
  presenter.SetVolume(settings.Volume, settings.Mute);
  presenter.SetMusicVolume(settings.MusicVolume, settings.Mute);
  // The full game sounds its music and further effects; --looks brings its
  // pictures and sounds to a classic run that asks for them.
  presenter.SetFullLook(o.Looks || mode == GameMode::Full);
  if (!o.Headless) {
    const std::filesystem::path mappings =
        store.File().empty() ? std::filesystem::path() : store.File().parent_path() / "gamecontrollerdb.txt";
    video->Log().Write(window->OpenGamepads(mappings.string()));
  }
  WindowPart windowPart(*window, *video, mode == GameMode::Full);
  PresenterPart presenterPart(presenter, files);
  platform::SystemClock systemClock;
  VirtualClock virtualClock;
  platform::MillisecondClock& clock =
      o.Headless ? static_cast<platform::MillisecondClock&>(virtualClock) : systemClock;

  GameWindow form(WindowParts{windowPart, presenterPart, files, clock, *window});
  form.Game.Mode = mode;
  if (mode == GameMode::Full) {
    presenterPart.BeforeTitle = [&](int32_t stageNo) {
      presenter.SetTitleSummary(records.SummaryFor(stageNo, form.Game.StageCount));
    };
  }
  // The ghost races the player's best clear; a headless run keeps no
  // records, so it has none.
  const std::filesystem::path replaysFolder = UserFolder(UserFolderKind::Data, "replays");
  GhostChooser ghost([&](int32_t stageNo) -> std::optional<GhostChooser::Best> {
    const formats::StageProgress* kept = settings.Ghost ? records.KeptFor(stageNo) : nullptr;
    if (kept == nullptr || !kept->Cleared || kept->Recording.empty() || replaysFolder.empty()) {
      return std::nullopt;
    }
    return GhostChooser::Best{kept->BestFrames, replaysFolder / kept->Recording};
  });
  HintBoard hints;
  MenuPointer menuPointer;
  bool padUsedLast = false;
  bool badOutput = false;

  // The session's own recording is made with its first key, so sessions
  // that were only looked at leave no empty files behind.
  const std::time_t sessionStart = std::time(nullptr);
  bool autoRecordTried = !RecordsOnItsOwn(o);
  // The file name of the session's own recording, kept with a best clear.
  std::string ownRecording;
  std::filesystem::path recordingsFolder;
  // Only a session that has played makes room for itself among the kept
  // recordings; one that never did is not kept at all.
  bool played = false;
  auto makeRoom = [&] {
    if (ownRecording.empty() || !played) {
      return;
    }
    std::set<std::string> spared{ownRecording};
    for (const auto& [key, stage] : records.Store().Values().Stages) {
      if (!stage.Recording.empty()) {
        spared.insert(stage.Recording);
      }
    }
    PruneRecordings(recordingsFolder, kKeptRecordings, spared);
  };
  bool noticesShown = false;
  auto deliver = [&](const formats::KeyEvent& event) {
    if (!autoRecordTried) {
      autoRecordTried = true;
      const std::filesystem::path folder = UserFolder(UserFolderKind::Data, "replays");
      if (MakeUserFolder(folder, "the session is not recorded")) {
        std::string reason;
        extras.Record = ReplayRecorder::CreateInFolder(folder, sessionStart, reason);
        if (!extras.Record) {
          Complain(reason + "; the session is not recorded");
        } else {
          extras.Record->WriteMode(RecordedMode(mode));
          ownRecording = std::filesystem::path(extras.Record->Path()).filename().string();
          recordingsFolder = folder;
          makeRoom();
        }
      }
    }
    if (extras.Record) {
      extras.Record->Write({form.FrameCount + 1, event});
    }
    form.HandleKey(event);
  };
  form.OnFrameStart = [&](int64_t frame) {
    if (!played && form.Game.State == GameState::Play) {
      played = true;
      makeRoom();
    }
    if (o.Headless) {
      // Nobody sees a headless frame unless a screenshot asks for it. The
      // window picture after frame F is made by F, or by F - 1 when F draws
      // nothing (a clear frame, which only ever follows a play frame).
      presenterPart.Drawing =
          std::any_of(extras.Screenshots.begin(), extras.Screenshots.end(),
                      [&](const ScreenshotRequest& s) { return s.Frame == frame || s.Frame == frame + 1; });
    }
    if (extras.Replay) {
      extras.Replay->ForFrame(frame, deliver);
    }
    // A replay or the random player is the only input while it plays.
    if (!extras.Replay && !extras.Random) {
      for (const formats::KeyEvent& event : menuPointer.ForFrame(form.Game)) {
        deliver(event);
      }
    }
    if (!notices.Empty()) {
      presenter.SetNotices(notices.Showing(clock.TimeGetTime()));
    } else if (noticesShown) {
      presenter.SetNotices({});
    }
    noticesShown = !notices.Empty();
    if (extras.Random) {
      // The random player reacts to what the previous frame left on screen.
      const GameView view{form.Game.State, form.Game.StageNo, form.Game.StageCount};
      for (const formats::KeyEvent& event : extras.Random->ForFrame(view)) {
        deliver(event);
      }
    }
  };
  form.OnFrameEnd = [&](int64_t frame) {
    if (mode == GameMode::Full) {
      records.AfterFrame(form.Game, ownRecording);
      if (ghost.AfterFrame(form.Game, files)) {
        presenter.SetGhost(ghost.Track());
      }
      // Shown from the next frame drawn on; a replay names the keyboard's keys.
      const std::string before = hints.Line();
      hints.AfterFrame(form.Game, form.LastFrame, settings.Hints, padUsedLast);
      if (hints.Line() != before) {
        presenter.SetHint(hints.Line());
      }
    }
    if (extras.Dump) {
      std::string line = FrameDumpLine(frame, form.Game, form.Caption, form.LastFrame.Effects);
      line += '\n';
      // Flushed frame by frame, so the file can be followed while the game
      // runs and holds every finished frame should the program die.
      if (std::fwrite(line.data(), 1, line.size(), extras.Dump.get()) != line.size() ||
          std::fflush(extras.Dump.get()) != 0) {
        Complain(o.DumpFile + ": cannot write the file");
        badOutput = true;
        form.Close();
      }
    }
    for (const ScreenshotRequest& shot : extras.Screenshots) {
      if (shot.Frame == frame && !video->SaveScreenshot(shot.Path, error)) {
        Complain(shot.Path + ": cannot write the screenshot: " + error);
        badOutput = true;
        form.Close();
      }
    }
    if (o.Frames && frame >= *o.Frames) {
      form.Close();
    }
    if (hooks.BetweenFrames) {
      hooks.BetweenFrames(frame);
    }
  };

  form.FormCreate();
  if (mode == GameMode::Full) {
    records.FillBestTimes(form.Game);
  }
  if (o.Frames && *o.Frames == 0) {
    form.Close();
  }

  // A setting changed in the game is written at once; a file that cannot
  // be written is said once, and the game goes on with the setting.
  bool saveFailed = false;
  auto saveSettings = [&] {
    if (!o.Headless && !saveFailed && !store.Save(settings, error)) {
      Complain(error);
      saveFailed = true;
    }
  };
  std::optional<OptionsScreen> options;
  InputRouter router(settings);
  router.ToGame = [&](const formats::KeyEvent& event) {
    // A replay or the random player is the only input while it plays, so it
    // plays the same with the window as without.
    if (!extras.Replay && !extras.Random) {
      if (event.Action == formats::KeyAction::Down) {
        menuPointer.KeyPressed();
      }
      deliver(event);
    }
  };
  router.InMenu = [&] { return form.Game.State == GameState::Menu; };
  router.OnComfort = [&](platform::ComfortKey key) {
    switch (key) {
      case platform::ComfortKey::Fullscreen:
        if (!window->SetFullscreen(!window->Fullscreen(), error)) {
          Complain(error);
          return;
        }
        settings.Fullscreen = window->Fullscreen();
        video->RefreshWindow();
        notices.Raise(NoticeKind::Fullscreen,
                      formats::Say(settings.Fullscreen ? "notice.fullscreen_on" : "notice.fullscreen_off"));
        break;
      case platform::ComfortKey::Mute:
        settings.Mute = !settings.Mute;
        notices.Raise(NoticeKind::Sound, formats::Say(settings.Mute ? "notice.mute_on" : "notice.mute_off"));
        break;
      case platform::ComfortKey::VolumeDown:
      case platform::ComfortKey::VolumeUp: {
        const int32_t step = key == platform::ComfortKey::VolumeUp ? kVolumeStep : -kVolumeStep;
        const int32_t volume = std::clamp(settings.Volume + step, 0, kMaxVolume);
        // Also at an end, so the player sees why nothing got louder.
        notices.Raise(NoticeKind::Volume,
                      formats::Say("notice.volume", {{"percent", std::to_string(volume)}}));
        if (volume == settings.Volume) {
          return;
        }
        settings.Volume = volume;
        break;
      }
      case platform::ComfortKey::None:
        return;
    }
    presenter.SetVolume(settings.Volume, settings.Mute);
    presenter.SetMusicVolume(settings.MusicVolume, settings.Mute);
    saveSettings();
    if (options) {
      options->Adopt(settings);
    }
  };
  FocusPause focusPause(settings.PauseUnfocused);

  // The options screen, over the pause menu, while the player has it open.
  // Only a player opens it: a replay or the random player is the only input
  // while it plays.
  const bool playerAtKeys = !o.Headless && !extras.Replay && !extras.Random;
  auto closeOptions = [&] {
    options.reset();
    presenter.SetOverlay({});
  };
  auto openOptions = [&] {
    options.emplace(settings);
    presenter.SetOverlay([&](platform::Video& device) {
      if (!options) {
        return;
      }
      const presentation::ListLayout layout = presentation::OptionsLayout(options->LineCount());
      const presentation::ListView view{options->Heading(), options->Names(), options->ValueTexts(),
                                        options->Chosen(),  options->Help(),  options->Notice()};
      // Over the pause menu, which must not show through.
      device.FillBox(layout.Left(), layout.Top(), layout.Width, layout.Height(), 0xFF101828U);
      presentation::WriteList(device, layout, view);
    });
  };
  // One step of the screen: what it changed is applied as the comfort keys
  // apply theirs, and written to settings.ini the same way.
  auto optionsStep = [&](const OptionsStep& step) {
    if (step.Changed && options) {
      Settings next = options->Current();
      if (next.Fullscreen != window->Fullscreen()) {
        if (window->SetFullscreen(next.Fullscreen, error)) {
          video->RefreshWindow();
        } else {
          Complain(error);
        }
        next.Fullscreen = window->Fullscreen();
        options->Adopt(next);
      }
      settings = next;
      presenter.SetVolume(settings.Volume, settings.Mute);
      presenter.SetMusicVolume(settings.MusicVolume, settings.Mute);
      focusPause.SetEnabled(settings.PauseUnfocused);
      router.Rebind(settings);
      saveSettings();
    }
    if (step.Closed) {
      closeOptions();
    }
  };
  auto optionsKey = [&](const platform::WindowKey& key) {
    if (options->WaitingForKey()) {
      if (key.Event.Action != formats::KeyAction::Down) {
        return;
      }
      if (key.Event.Key == formats::KeyCode(GameKey::Menu)) {
        optionsStep(options->Handle(OptionsInput::Back));
        return;
      }
      optionsStep(options->PressKey(key.Scancode, key.Event.Key, key.Comfort != platform::ComfortKey::None));
      return;
    }
    if (const std::optional<OptionsInput> input = OptionsInputFor(key.Event.Key)) {
      optionsStep(options->Handle(*input));
    }
  };
  auto optionsPad = [&](const platform::PadEvent& event) {
    if (event.What != platform::PadEvent::Kind::Button || !event.Pressed) {
      return;
    }
    if (options->WaitingForKey() && event.Control != platform::PadControl::Back &&
        event.Control != platform::PadControl::East) {
      optionsStep(options->PressPad(event.Control));
      return;
    }
    if (const std::optional<OptionsInput> input = OptionsInputFor(event.Control)) {
      optionsStep(options->Handle(*input));
    }
  };

  platform::MainWindow::Handlers handlers;
  handlers.OnWindowKey = [&](const platform::WindowKey& key) {
    // Keys going up still reach the game, so the one that chose Options
    // does not stay down in its latch.
    if (options && key.Event.Action != formats::KeyAction::Up) {
      optionsKey(key);
      return;
    }
    router.HandleKey(key);
    padUsedLast = router.PadUsedLast();
  };
  handlers.OnPad = [&](const platform::PadEvent& event) {
    if (options && (event.What != platform::PadEvent::Kind::Button || event.Pressed)) {
      optionsPad(event);
      return;
    }
    router.HandlePad(event);
    padUsedLast = router.PadUsedLast();
  };
  handlers.OnFocus = [&](bool focused) {
    if (!focused) {
      // Pads are not heard while the window is away; nothing may stay held.
      router.ReleasePads();
    }
    if (focusPause.FocusChanged(focused)) {
      presenter.PauseSound(focusPause.Paused());
      if (focusPause.Paused()) {
        // No frame runs to show it, so it goes onto the picture now.
        if (mode == GameMode::Full) {
          notices.Raise(NoticeKind::FocusPause, formats::Say("notice.focus_paused"));
          presenter.SetNotices(notices.Showing(clock.TimeGetTime()));
          presenter.ShowNoticesNow(form.Game);
          // The presenter has it now: the first frame back must take it
          // away again, although no frame ran while it was raised.
          noticesShown = true;
        }
      } else {
        notices.Drop(NoticeKind::FocusPause);
        // No burst of frames for the time away.
        form.RestartFrameGrid();
      }
    }
  };
  handlers.OnPadPlugged = [&](bool connected, const std::string& name) {
    notices.Raise(NoticeKind::Pad,
                  formats::Say(connected ? "notice.pad_connected" : "notice.pad_lost", {{"name", name}}));
  };
  // The mouse in the menus: the picture's pixel under the pointer, wherever
  // the window's enlargement and fit put the picture.
  const auto lineUnder = [&](int32_t x, int32_t y, const presentation::ListLayout& layout) {
    int px = 0;
    int py = 0;
    return video->PictureAt(x, y, px, py) ? layout.LineAt(px, py) : std::nullopt;
  };
  const auto mouse = [&](int32_t x, int32_t y, bool click) {
    if (!playerAtKeys || mode != GameMode::Full) {
      return;
    }
    if (options) {
      const std::optional<int32_t> line = lineUnder(x, y, presentation::OptionsLayout(options->LineCount()));
      if (line) {
        options->Point(*line);
        if (click) {
          optionsStep(options->Handle(OptionsInput::Choose));
        }
      }
      return;
    }
    if (form.Game.State == GameState::Menu) {
      const std::optional<int32_t> line = lineUnder(x, y, presentation::PauseMenuLayout(form.Game));
      click ? menuPointer.Click(line) : menuPointer.Hover(line);
    }
  };
  handlers.OnMouseMove = [&](int32_t x, int32_t y) { mouse(x, y, false); };
  handlers.OnMouseDown = [&](int32_t x, int32_t y) { mouse(x, y, true); };
  handlers.OnExposed = [&] { video->RefreshWindow(); };
  handlers.OnCloseRequest = [&] { form.Close(); };

  if (hooks.BetweenFrames) {
    hooks.BetweenFrames(0);
  }
  while (!form.CloseRequested()) {
    window->PumpEvents(handlers);
    if (form.CloseRequested()) {
      break;
    }
    if (focusPause.Paused()) {
      window->WaitForEvent(1000);
      continue;
    }
    const IdleResult idle = form.ApplicationEvents1Idle();
    if (idle.FrameRan && form.LastFrame.OpenOptions && playerAtKeys) {
      openOptions();
    } else if (options && form.Game.State != GameState::Menu) {
      closeOptions();
    }
    if (!idle.FrameRan) {
      if (o.Headless) {
        virtualClock.Advance(idle.MsUntilDue);
      } else {
        // Instead of spinning: sleep until the frame is due or input arrives.
        window->WaitForEvent(idle.MsUntilDue);
      }
    }
  }
  form.FormClose();
  if (!ownRecording.empty() && !played) {
    const std::filesystem::path unplayed = recordingsFolder / ownRecording;
    extras.Record.reset();
    std::error_code ec;
    std::filesystem::remove(unplayed, ec);
  }

  if (extras.Dump && !badOutput &&
      (std::fflush(extras.Dump.get()) != 0 || std::ferror(extras.Dump.get()) != 0)) {
    Complain(o.DumpFile + ": cannot write the file");
    badOutput = true;
  }
  switch (form.HowEnded()) {
    case Ending::Halted:
      return kExitHalted;
    case Ending::FailureMessage:
      return kExitFailureMessage;
    default:
      return badOutput ? kExitBadInput : kExitOk;
  }
}

}  // namespace zandolin::shell
