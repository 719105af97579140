#include "zandolin/shell/Runner.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "PlatformParts.h"
#include "zandolin/formats/GameFiles.h"
#include "zandolin/formats/Replay.h"
#include "zandolin/platform/MainWindow.h"
#include "zandolin/platform/Video.h"
#include "zandolin/presentation/Presenter.h"
#include "zandolin/shell/FrameDump.h"
#include "zandolin/shell/RandomKeys.h"
#include "zandolin/shell/Unit1.h"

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
  std::optional<RandomKeys> Random;
  File Record;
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
    auto events = formats::ParseReplay(text, error);
    if (!events) {
      Complain(o.ReplayFile + ":" + std::to_string(error.Line) + ": " + error.Reason);
      return false;
    }
    x.Replay.emplace(std::move(*events));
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
  if (!o.RecordFile.empty() && !openForWriting(o.RecordFile, x.Record)) {
    return false;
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

}  // namespace

int RunGame(const RunOptions& o) {
  Extras extras;
  if (!PrepareExtras(o, extras)) {
    return kExitBadInput;
  }
  if (!o.DataDir.empty()) {
    std::error_code ec;
    std::filesystem::current_path(o.DataDir, ec);
    if (ec) {
      Complain(o.DataDir + ": cannot change into the data folder: " + ec.message());
      return kExitBadInput;
    }
  }

  std::string error;
  std::unique_ptr<platform::MainWindow> window = platform::MainWindow::Create(o.Headless, error);
  if (!window) {
    Complain(error);
    return kExitHalted;
  }
  std::unique_ptr<platform::Video> video =
      o.Headless ? platform::Video::CreateOffscreen(window->ClientWidth(), window->ClientHeight(), error)
                 : platform::Video::CreateForWindow(*window, error);
  if (!video) {
    Complain(error);
    return kExitHalted;
  }
  formats::GameFiles files;
  presentation::Presenter presenter(*video);
  WindowPart windowPart(*window);
  PresenterPart presenterPart(presenter, files);
  platform::SystemClock systemClock;
  VirtualClock virtualClock;
  platform::MillisecondClock& clock =
      o.Headless ? static_cast<platform::MillisecondClock&>(virtualClock) : systemClock;

  TForm1 form(FormParts{windowPart, presenterPart, files, clock, *window});
  bool badOutput = false;

  auto deliver = [&](const formats::KeyEvent& event) {
    if (extras.Record) {
      const std::string line = formats::FormatReplayEvent({form.FrameCount + 1, event}) + "\n";
      (void)std::fputs(line.c_str(), extras.Record.get());
      (void)std::fflush(extras.Record.get());
    }
    form.HandleKey(event);
  };
  form.OnFrameStart = [&](int64_t frame) {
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
    if (extras.Random) {
      // The random player reacts to what the previous frame left on screen.
      const GameView view{form.Game.GameState, form.Game.StageNo, form.Game.StageCount};
      for (const formats::KeyEvent& event : extras.Random->ForFrame(view)) {
        deliver(event);
      }
    }
  };
  form.OnFrameEnd = [&](int64_t frame) {
    if (extras.Dump) {
      std::string line = FrameDumpLine(frame, form.Game, form.Caption, form.Events.Effects);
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
  };

  form.FormCreate();
  if (o.Frames && *o.Frames == 0) {
    form.Close();
  }

  platform::MainWindow::Handlers handlers;
  handlers.OnKey = [&](const formats::KeyEvent& event) {
    // A replay or the random player is the only input while it plays, so it
    // plays the same with the window as without.
    if (!extras.Replay && !extras.Random) {
      deliver(event);
    }
  };
  handlers.OnCloseRequest = [&] { form.Close(); };

  while (!form.CloseRequested()) {
    window->PumpEvents(handlers);
    if (form.CloseRequested()) {
      break;
    }
    const IdleResult idle = form.ApplicationEvents1Idle();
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
