/*
 * Builds a GameWindow whose time, pointer, focus, files and failures are all decided by the test.
 * The window and presenter fakes append to one shared log, so the order of calls across both can
 * be compared. A test first puts its files, then calls Start, which runs FormCreate and empties
 * the log so that later counts cover just what follows. From then on it sends key events and calls
 * Frame, which moves the clock to the due time and runs one idle pass.
 */
#pragma once
// A GameWindow on stand-ins: a clock and a pointer the test moves, a window and a
// presenter that write down what they are asked, and level files in memory.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "zandolin/shell/GameWindow.h"
#include "zandolin/testing/MemoryFiles.h"
#include "zandolin/world/Level.h"

namespace zandolin::shell::testing {

// On failure this prints the whole searched text, which a bare comparison with npos would not
// show.
inline ::testing::AssertionResult Contains(const std::string& text, const std::string& part) {
  if (text.find(part) != std::string::npos) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "\"" << part << "\" not in:\n" << text;
}

// A map file with the ball at (x, y), the usual parameters and the given wall
// lines.
inline std::string MapText(int x, int y, const std::vector<std::string>& walls = {}) {
  std::string text = "g\n40\nj\n90\nd\n50\na\n20\nm\n20\nxy\n" + std::to_string(x) + "\n" +
                     std::to_string(y) + "\nf\n800\nl\n1\nwalls\n";
  for (const auto& w : walls) text += w + "\n";
  return text;
}

class FakeClock final : public platform::MillisecondClock {
 public:
  // Time stands still until a test changes this, so one frame can be checked at an exact
  // millisecond.
  uint32_t Now = 0;
  uint32_t TimeGetTime() override { return Now; }
};

class FakeDesktop final : public platform::Desktop {
 public:
  platform::ScreenPoint Cursor{400, 300};
  platform::ScreenRect Rect{0, 0, 800, 600};
  bool Focus = true;
  std::vector<platform::ScreenPoint> Moves;

  platform::ScreenPoint GetCursorPos() override { return Cursor; }
  // Moves the pointer as well as recording the request, so the next frame starts from the
  // corrected position.
  void SetCursorPos(int32_t x, int32_t y) override {
    Cursor = {x, y};
    Moves.push_back(Cursor);
  }
  platform::ScreenRect WindowRect() override { return Rect; }
  bool HasFocus() override { return Focus; }
};

class FakeWindow final : public WindowInterface {
 public:
  // A reference to the fixture's log, which has to outlive this object.
  std::vector<std::string>& Log;
  explicit FakeWindow(std::vector<std::string>& log) : Log(log) {}
  void InitWindowMode() override { Log.push_back("InitWindowMode"); }
  void SetCaption(const std::string& caption) override { Log.push_back("Caption " + caption); }
  void ShowMessage(const GameMessage& m) override { Log.push_back("Message " + m.Text); }
};

class FakePresenter final : public PresenterInterface {
 public:
  std::vector<std::string>& Log;
  // Compared with the name passed to Call, such as "LoadPictures". "Device" is different:
  // DeviceHalted looks for it and leaves no log entry.
  std::string FailOn;            // the call that fails
  // Runs after the call is logged; a test can advance the clock here to make a frame slow.
  std::function<void()> OnDraw;  // runs inside every drawing call
  explicit FakePresenter(std::vector<std::string>& log) : Log(log) {}

  bool CreateTitleMenu(PartFailure& f) override { return Call("CreateTitleMenu", f); }
  void FreeTitleMenu() override { Log.push_back("FreeTitleMenu"); }
  bool LoadEffects(PartFailure& f) override { return Call("LoadEffects", f); }
  bool LoadPictures(PictureSizes& pictures, PartFailure& f) override {
    // A failed load returns before any size is written.
    if (!Call("LoadPictures", f)) return false;
    pictures.Ball = {32, 32};
    for (auto& p : pictures.Wall) p = {32, 32};
    for (auto& p : pictures.Enemy) p = {32, 32};
    // One kind differs from the common 32 x 32, so a test can tell that the loaded sizes arrived.
    pictures.Enemy[7] = {50, 120};
    return true;
  }
  void DrawField(const World&) override { Draw("DrawField"); }
  void DrawTitle(int32_t) override { Draw("DrawTitle"); }
  void PlayEffect(Effect e) override { Log.push_back("PlayEffect " + std::to_string(static_cast<int>(e))); }
  void ShowWindow(const World&) override { Log.push_back("ShowWindow"); }
  void Release() override { Log.push_back("Release"); }
  bool DeviceHalted(PartFailure& f) const override {
    if (FailOn == "Device") f = {"drawing device", "cannot be reset"};
    return FailOn == "Device";
  }

 private:
  // The name is logged before the failure is decided, so a failing step still appears in the log.
  bool Call(const std::string& name, PartFailure& f) {
    Log.push_back(name);
    if (FailOn == name) {
      f = {"some.file", "broken on purpose"};
      return false;
    }
    return true;
  }
  void Draw(const std::string& name) {
    Log.push_back(name);
    if (OnDraw) OnDraw();
  }
};

class FormTest : public ::testing::Test {
 protected:
  // Declared before window and presenter, which keep references to it. The form comes last and is
  // therefore destroyed first, while the parts it was given still exist.
  std::vector<std::string> log;
  zandolin::testing::MemoryFiles files{zandolin::testing::MemoryFiles::Names::AnyCase};
  FakeClock clock;
  FakeDesktop desktop;
  FakeWindow window{log};
  FakePresenter presenter{log};
  std::unique_ptr<GameWindow> form;

  // Files are read from FormCreate on, not here, so a test can still replace these defaults before
  // Start.
  FormTest() {
    files.Put("Map1.txt", MapText(100, 100));
    files.Put("Enemy1.txt", "enemies\n");
    form = std::make_unique<GameWindow>(WindowParts{window, presenter, files, clock, desktop});
  }

  // Three stages, each with its own ball start so a test can tell them apart.
  void ThreeStages() {
    for (int n = 1; n <= 3; ++n) {
      // Stage n puts its ball at x = 100 * n, so BallX() == 300 means stage 3 was built.
      files.Put("Map" + std::to_string(n) + ".txt", MapText(100 * n, 100));
      files.Put("Enemy" + std::to_string(n) + ".txt", "enemies\n");
    }
  }

  void Start() {
    form->FormCreate();
    ASSERT_FALSE(form->CloseRequested()) << ::testing::PrintToString(log);
    log.clear();
  }

  void Key(formats::KeyAction action, int32_t key) { form->HandleKey({action, key}); }
  void Down(int32_t key) { Key(formats::KeyAction::Down, key); }
  void Repeat(int32_t key) { Key(formats::KeyAction::Repeat, key); }
  void Up(int32_t key) { Key(formats::KeyAction::Up, key); }

  // Moves the clock to the next due time and runs that frame.
  void Frame() {
    // LastFrameTime is signed; adding in unsigned arithmetic lets the sum wrap like the clock
    // instead of overflowing.
    clock.Now = static_cast<uint32_t>(form->LastFrameTime) + 33U;
    const IdleResult r = form->ApplicationEvents1Idle();
    ASSERT_TRUE(r.FrameRan);
  }

  int BallX() const { return form->Game.CurrentLevel->Ball.X; }
  // Matches whole entries, not parts of them.
  int Count(const std::string& entry) const {
    return static_cast<int>(std::count(log.begin(), log.end(), entry));
  }
};

}  // namespace zandolin::shell::testing
