// The main window of a build without a display: only the headless one
// exists. There is no input but what the caller feeds in, messages go to
// standard error, and the pointer stays where the game last put it.

#include <chrono>
#include <cstdio>
#include <string>

#include "zandolin/platform/MainWindow.h"

namespace zandolin::platform {

namespace {
// Only a headless request yields a window, which is then a few plain values in Impl: setters store
// them and getters read them back, so the game sees its own changes with no display behind them.
// The client size stays 800 x 600, in fullscreen too. The clock at the end keeps no state of its
// own.
constexpr int32_t kClientWidth = 800;
constexpr int32_t kClientHeight = 600;
}  // namespace

struct MainWindow::Impl {
  bool Shown = false;
  bool Fullscreen = false;
  std::string Caption = kApplicationTitle;
  ScreenPoint VirtualCursor;
};

std::unique_ptr<MainWindow> MainWindow::Create(bool headless, std::string& error) {
  return Create(headless, WindowSetup{}, error);
}

// The setup is ignored: asking for Scale 2 and Fullscreen still gives Scale() 1 and Fullscreen()
// false.
std::unique_ptr<MainWindow> MainWindow::Create(bool headless, const WindowSetup& /*setup*/,
                                               std::string& error) {
  if (!headless) {
    error = "this build has no window: run it headless";
    return nullptr;
  }
  return std::unique_ptr<MainWindow>(new MainWindow(std::make_unique<Impl>()));
}

MainWindow::MainWindow(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
// Defaulted here, where Impl is complete, because unique_ptr needs the full type to delete it.
MainWindow::~MainWindow() = default;

bool MainWindow::Headless() const { return true; }
int32_t MainWindow::ClientWidth() const { return kClientWidth; }
int32_t MainWindow::ClientHeight() const { return kClientHeight; }
void MainWindow::Show() { impl_->Shown = true; }
bool MainWindow::Shown() const { return impl_->Shown; }
int32_t MainWindow::Scale() const { return 1; }
bool MainWindow::Fullscreen() const { return impl_->Fullscreen; }

bool MainWindow::SetFullscreen(bool fullscreen, std::string& /*error*/) {
  impl_->Fullscreen = fullscreen;
  return true;
}

Enlarger MainWindow::Enlarge() const { return Enlarger::Software; }
std::string MainWindow::OpenGamepads(const std::string& /*mappingsFile*/) { return "no gamepads headless"; }
void MainWindow::SetCaption(const std::string& caption) { impl_->Caption = caption; }
const std::string& MainWindow::Caption() const { return impl_->Caption; }

void MainWindow::ShowMessage(const std::string& text) {
  std::fprintf(stderr, "%s: %s\n", kApplicationTitle, text.c_str());
  std::fflush(stderr);
}

void MainWindow::PumpEvents(const Handlers& /*handlers*/) {}
// Returns at once whatever the timeout, so it gives a calling loop no pause.
void MainWindow::WaitForEvent(int32_t /*timeoutMs*/) {}

ScreenPoint MainWindow::GetCursorPos() { return impl_->VirtualCursor; }
// The point is stored unclamped, so it may lie outside WindowRect.
void MainWindow::SetCursorPos(int32_t x, int32_t y) { impl_->VirtualCursor = {x, y}; }
ScreenRect MainWindow::WindowRect() { return {0, 0, kClientWidth, kClientHeight}; }
bool MainWindow::HasFocus() { return false; }

uint32_t SystemClock::TimeGetTime() {
  const auto sinceStart = std::chrono::steady_clock::now().time_since_epoch();
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(sinceStart).count();
  // The cast keeps the low 32 bits, so 4294967296 ms reads as 0. Unsigned subtraction still works
  // across the wrap: 5 - 4294967290 gives 11.
  return static_cast<uint32_t>(static_cast<uint64_t>(ms));
}

}  // namespace zandolin::platform
