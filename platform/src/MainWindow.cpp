#include "zandolin/platform/MainWindow.h"

#include <SDL.h>

#include <chrono>
#include <cstdio>

#include "MainWindowInternal.h"
#include "X11Pointer.h"
#include "zandolin/platform/VirtualKeys.h"

namespace zandolin::platform {

namespace {
constexpr int32_t kClientWidth = 800;
constexpr int32_t kClientHeight = 600;
}  // namespace

struct MainWindow::Impl {
  bool Headless = true;
  SDL_Window* Window = nullptr;
  bool VideoStarted = false;
  bool Shown = false;
  std::string Caption = kApplicationTitle;
  // Headless there is no pointer; it stays where the caller last put it.
  ScreenPoint VirtualCursor;

  ~Impl() {
    if (Window != nullptr) {
      SDL_DestroyWindow(Window);
    }
    if (VideoStarted) {
      SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
  }
};

std::unique_ptr<MainWindow> MainWindow::Create(bool headless, std::string& error) {
  auto impl = std::make_unique<Impl>();
  impl->Headless = headless;
  if (headless) {
    // A headless run needs no sound card: the effects go to SDL's dummy
    // output unless the environment names a driver (tests use "disk").
    SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_DEFAULT);
  } else {
    // The window draws with SDL's software renderer and copies straight to the
    // window, as the headless target does: the same pixels in both, and at 30
    // frames a second far less processor than GL on a software rasteriser,
    // which is what most machines without a driver (and Xvfb) would get.
    // The environment can still choose otherwise.
    SDL_SetHintWithPriority(SDL_HINT_RENDER_DRIVER, "software", SDL_HINT_DEFAULT);
    SDL_SetHintWithPriority(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0", SDL_HINT_DEFAULT);
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
      error = std::string("cannot open the display: ") + SDL_GetError();
      return nullptr;
    }
    impl->VideoStarted = true;
    impl->Window = SDL_CreateWindow(kApplicationTitle, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                    kClientWidth, kClientHeight, SDL_WINDOW_BORDERLESS | SDL_WINDOW_HIDDEN);
    if (impl->Window == nullptr) {
      error = std::string("cannot create the window: ") + SDL_GetError();
      return nullptr;
    }
    // The game reads key codes only; text input would just add IME traffic.
    SDL_StopTextInput();
  }
  return std::unique_ptr<MainWindow>(new MainWindow(std::move(impl)));
}

MainWindow::MainWindow(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
MainWindow::~MainWindow() = default;

SDL_Window* NativeWindow(MainWindow& window) { return window.impl_->Window; }

bool MainWindow::Headless() const { return impl_->Headless; }
int32_t MainWindow::ClientWidth() const { return kClientWidth; }
int32_t MainWindow::ClientHeight() const { return kClientHeight; }

void MainWindow::Show() {
  if (impl_->Window != nullptr && !impl_->Shown) {
    SDL_ShowWindow(impl_->Window);
    SDL_RaiseWindow(impl_->Window);
  }
  impl_->Shown = true;
}

bool MainWindow::Shown() const { return impl_->Shown; }

void MainWindow::SetCaption(const std::string& caption) {
  impl_->Caption = caption;
  if (impl_->Window != nullptr) {
    SDL_SetWindowTitle(impl_->Window, caption.c_str());
  }
}

const std::string& MainWindow::Caption() const { return impl_->Caption; }

void MainWindow::ShowMessage(const std::string& text) {
  if (impl_->Window != nullptr && SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_INFORMATION, kApplicationTitle,
                                                           text.c_str(), impl_->Window) == 0) {
    return;
  }
  std::fprintf(stderr, "%s: %s\n", kApplicationTitle, text.c_str());
  std::fflush(stderr);
}

void MainWindow::PumpEvents(const Handlers& handlers) {
  // Headless there is no window, but once anything (the sound) has started
  // SDL's events, SDL turns Ctrl+C into a quit event that must be heard.
  if (impl_->Headless && SDL_WasInit(SDL_INIT_EVENTS) == 0) {
    return;
  }
  SDL_Event event;
  while (SDL_PollEvent(&event) != 0) {
    switch (event.type) {
      case SDL_KEYDOWN:
      case SDL_KEYUP:
        if (handlers.OnKey) {
          formats::KeyEvent key;
          if (event.type == SDL_KEYUP) {
            key.Action = formats::KeyAction::Up;
          } else {
            key.Action = event.key.repeat != 0 ? formats::KeyAction::Repeat : formats::KeyAction::Down;
          }
          key.Key = VirtualKeyFromSdl(event.key.keysym.sym);
          handlers.OnKey(key);
        }
        break;
      case SDL_QUIT:
        if (handlers.OnCloseRequest) {
          handlers.OnCloseRequest();
        }
        break;
      case SDL_WINDOWEVENT:
        if (event.window.event == SDL_WINDOWEVENT_CLOSE && handlers.OnCloseRequest) {
          handlers.OnCloseRequest();
        }
        break;
      default:
        break;
    }
  }
}

void MainWindow::WaitForEvent(int32_t timeoutMs) {
  if (impl_->Headless || timeoutMs <= 0) {
    return;
  }
  // A null event leaves the event in the queue for PumpEvents.
  (void)SDL_WaitEventTimeout(nullptr, timeoutMs);
}

ScreenPoint MainWindow::GetCursorPos() {
  if (impl_->Headless) {
    return impl_->VirtualCursor;
  }
  int x = 0;
  int y = 0;
  if (!QueryX11Pointer(impl_->Window, x, y)) {
    SDL_GetGlobalMouseState(&x, &y);
  }
  return {x, y};
}

void MainWindow::SetCursorPos(int32_t x, int32_t y) {
  if (impl_->Headless) {
    impl_->VirtualCursor = {x, y};
    return;
  }
  (void)SDL_WarpMouseGlobal(x, y);
}

ScreenRect MainWindow::WindowRect() {
  if (impl_->Window == nullptr) {
    return {0, 0, kClientWidth, kClientHeight};
  }
  int x = 0;
  int y = 0;
  int w = 0;
  int h = 0;
  SDL_GetWindowPosition(impl_->Window, &x, &y);
  SDL_GetWindowSize(impl_->Window, &w, &h);
  int top = 0;
  int left = 0;
  int bottom = 0;
  int right = 0;
  if (SDL_GetWindowBordersSize(impl_->Window, &top, &left, &bottom, &right) != 0) {
    top = left = bottom = right = 0;
  }
  return {x - left, y - top, w + left + right, h + top + bottom};
}

bool MainWindow::HasFocus() {
  if (impl_->Window == nullptr) {
    return false;
  }
  return (SDL_GetWindowFlags(impl_->Window) & SDL_WINDOW_INPUT_FOCUS) != 0;
}

uint32_t SystemClock::TimeGetTime() {
  const auto sinceStart = std::chrono::steady_clock::now().time_since_epoch();
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(sinceStart).count();
  return static_cast<uint32_t>(static_cast<uint64_t>(ms));
}

}  // namespace zandolin::platform
