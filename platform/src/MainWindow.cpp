#include "zandolin/platform/MainWindow.h"

#include <SDL.h>
#include <SDL_image.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdio>
#include <filesystem>
#include <vector>

#include "MainWindowInternal.h"
#include "X11Pointer.h"
#include "zandolin/platform/VirtualKeys.h"

namespace zandolin::platform {

#ifndef ZANDOLIN_APP_ID
#define ZANDOLIN_APP_ID "io.github.zandolin.Zandolin"
#endif

// The 64 px icon, built into the program (platform/CMakeLists.txt).
extern const unsigned char kWindowIconPng[];
extern const size_t kWindowIconPngSize;

namespace {
constexpr int32_t kClientWidth = 800;
constexpr int32_t kClientHeight = 600;
// How far each further game window moves along, right and down: enough to
// show the window under it, as window managers cascade.
constexpr int kWindowPlaceStep = 48;

// Desktops match a window to its menu entry, and so to its name and icon, by
// the window's class (X11) or application id (Wayland): both are the
// .desktop file's id. Set before the video starts, which is when SDL reads
// them; a value the player set is left alone.
void NameTheApplication() {
  (void)setenv("SDL_VIDEO_X11_WMCLASS", ZANDOLIN_APP_ID, 0);
  (void)setenv("SDL_VIDEO_WAYLAND_WMCLASS", ZANDOLIN_APP_ID, 0);
  SDL_SetHintWithPriority(SDL_HINT_APP_NAME, kApplicationTitle, SDL_HINT_DEFAULT);
}

// A window without its icon is still the game; a failure here costs nothing.
void SetIcon(SDL_Window* window) {
  SDL_RWops* rw = SDL_RWFromConstMem(kWindowIconPng, static_cast<int>(kWindowIconPngSize));
  if (rw == nullptr) {
    return;
  }
  if (SDL_Surface* icon = IMG_LoadPNG_RW(rw)) {
    SDL_SetWindowIcon(window, icon);
    SDL_FreeSurface(icon);
  }
  SDL_RWclose(rw);
}

// The largest whole multiple of the picture that fits the usable area of the
// desktop the window opens on (the first display: where SDL centres it).
int32_t LargestScaleThatFits() {
  SDL_Rect usable{};
  if (SDL_GetDisplayUsableBounds(0, &usable) != 0) {
    return 1;
  }
  return std::max(1, std::min(usable.w / kClientWidth, usable.h / kClientHeight));
}

// The largest 4:3 window that leaves a margin of a tenth of the usable
// desktop, in whole steps of 4 x 3 so its shape is the picture's exactly;
// never smaller than the picture itself where the desktop has room for it.
SDL_Point FillingSize() {
  SDL_Rect usable{};
  if (SDL_GetDisplayUsableBounds(0, &usable) != 0 || usable.w <= 0 || usable.h <= 0) {
    return {kClientWidth, kClientHeight};
  }
  const int64_t steps =
      std::min(static_cast<int64_t>(usable.w) * 9 / 10 / 4, static_cast<int64_t>(usable.h) * 9 / 10 / 3);
  const int64_t least = kClientHeight / 3;
  const int64_t chosen = std::max(steps, least);
  return {static_cast<int>(chosen * 4), static_cast<int>(chosen * 3)};
}

// A machine without a graphics device node has no GPU driver; OpenGL there
// would be a software rasteriser, slower than our own enlargement, so it is
// not even loaded.
bool HasGraphicsDevice() {
  std::error_code ec;
  return std::filesystem::exists("/dev/dri", ec);
}

ComfortKey ComfortOf(const SDL_Keysym& key) {
  const bool alt = (key.mod & KMOD_ALT) != 0;
  const bool other = (key.mod & (KMOD_CTRL | KMOD_GUI)) != 0;
  if (key.sym == SDLK_F11 || (alt && (key.sym == SDLK_RETURN || key.sym == SDLK_KP_ENTER))) {
    return ComfortKey::Fullscreen;
  }
  if (alt || other) {
    return ComfortKey::None;
  }
  switch (key.sym) {
    case SDLK_m:
      return ComfortKey::Mute;
    case SDLK_MINUS:
    case SDLK_KP_MINUS:
      return ComfortKey::VolumeDown;
    case SDLK_EQUALS:
    case SDLK_PLUS:
    case SDLK_KP_PLUS:
      return ComfortKey::VolumeUp;
    default:
      return ComfortKey::None;
  }
}

PadControl PadButton(Uint8 button) {
  switch (button) {
    case SDL_CONTROLLER_BUTTON_A:
      return PadControl::South;
    case SDL_CONTROLLER_BUTTON_B:
      return PadControl::East;
    case SDL_CONTROLLER_BUTTON_X:
      return PadControl::West;
    case SDL_CONTROLLER_BUTTON_Y:
      return PadControl::North;
    case SDL_CONTROLLER_BUTTON_START:
      return PadControl::Start;
    case SDL_CONTROLLER_BUTTON_BACK:
      return PadControl::Back;
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
      return PadControl::DPadLeft;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
      return PadControl::DPadRight;
    case SDL_CONTROLLER_BUTTON_DPAD_UP:
      return PadControl::DPadUp;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
      return PadControl::DPadDown;
    case SDL_CONTROLLER_BUTTON_GUIDE:
      return PadControl::Guide;
    case SDL_CONTROLLER_BUTTON_LEFTSTICK:
      return PadControl::LeftStickPress;
    case SDL_CONTROLLER_BUTTON_RIGHTSTICK:
      return PadControl::RightStickPress;
    case SDL_CONTROLLER_BUTTON_LEFTSHOULDER:
      return PadControl::LeftShoulder;
    case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER:
      return PadControl::RightShoulder;
    case SDL_CONTROLLER_BUTTON_MISC1:
      return PadControl::Misc;
    case SDL_CONTROLLER_BUTTON_PADDLE1:
      return PadControl::Paddle1;
    case SDL_CONTROLLER_BUTTON_PADDLE2:
      return PadControl::Paddle2;
    case SDL_CONTROLLER_BUTTON_PADDLE3:
      return PadControl::Paddle3;
    case SDL_CONTROLLER_BUTTON_PADDLE4:
      return PadControl::Paddle4;
    case SDL_CONTROLLER_BUTTON_TOUCHPAD:
      return PadControl::Touchpad;
    default:
      return PadControl::Other;
  }
}

}  // namespace

struct MainWindow::Impl {
  bool Headless = true;
  SDL_Window* Window = nullptr;
  bool VideoStarted = false;
  bool Shown = false;
  int32_t Scale = 1;
  // The window's size out of fullscreen: Scale times the picture, or the
  // size that fills the desktop.
  int32_t Width = kClientWidth;
  int32_t Height = kClientHeight;
  bool Fullscreen = false;
  bool MayAccelerate = false;
  Enlarger Enlarge = Enlarger::Software;
  bool PadsStarted = false;
  std::vector<SDL_GameController*> Pads;
  // Which triggers are down, by pad: SDL reads them as axes.
  struct TriggersDown {
    SDL_JoystickID Pad = 0;
    bool Left = false;
    bool Right = false;
  };
  std::vector<TriggersDown> Triggers;

  TriggersDown& TriggersOf(SDL_JoystickID pad) {
    const auto it =
        std::find_if(Triggers.begin(), Triggers.end(), [&](const TriggersDown& t) { return t.Pad == pad; });
    if (it != Triggers.end()) {
      return *it;
    }
    return Triggers.emplace_back(TriggersDown{pad, false, false});
  }
  std::string Caption = kApplicationTitle;
  // Headless there is no pointer; it stays where the caller last put it.
  ScreenPoint VirtualCursor;

  // The pad, when this opened it; null when it is no game controller or
  // was open already (SDL tells of the pads there at start-up once more).
  SDL_GameController* OpenPad(int deviceIndex) {
    if (SDL_IsGameController(deviceIndex) != SDL_TRUE) {
      return nullptr;
    }
    const SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(deviceIndex);
    for (SDL_GameController* pad : Pads) {
      if (SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad)) == id) {
        return nullptr;
      }
    }
    SDL_GameController* pad = SDL_GameControllerOpen(deviceIndex);
    if (pad != nullptr) {
      Pads.push_back(pad);
    }
    return pad;
  }

  ~Impl() {
    for (SDL_GameController* pad : Pads) {
      SDL_GameControllerClose(pad);
    }
    if (PadsStarted) {
      SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    }
    if (Window != nullptr) {
      SDL_DestroyWindow(Window);
    }
    if (VideoStarted) {
      SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
  }
};

std::unique_ptr<MainWindow> MainWindow::Create(bool headless, std::string& error) {
  return Create(headless, WindowSetup{}, error);
}

std::unique_ptr<MainWindow> MainWindow::Create(bool headless, const WindowSetup& setup, std::string& error) {
  auto impl = std::make_unique<Impl>();
  impl->Headless = headless;
  NameTheApplication();
  if (headless) {
    // A headless run needs no sound card: the effects go to SDL's dummy
    // output unless the environment names a driver (tests use "disk").
    SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_DEFAULT);
  } else {
    // The picture is drawn with SDL's software renderer, as the headless
    // target does: the same pixels in both, and at 30 frames a second far
    // less processor than GL on a software rasteriser, which is what most
    // machines without a driver (and Xvfb) would get. Only the enlargement
    // may go to the graphics card. The environment can still choose
    // otherwise.
    SDL_SetHintWithPriority(SDL_HINT_RENDER_DRIVER, "software", SDL_HINT_DEFAULT);
    SDL_SetHintWithPriority(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0", SDL_HINT_DEFAULT);
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
      error = std::string("cannot open the display: ") + SDL_GetError();
      return nullptr;
    }
    impl->VideoStarted = true;
    impl->Scale = setup.Scale > 0 ? setup.Scale : LargestScaleThatFits();
    impl->Width = kClientWidth * impl->Scale;
    impl->Height = kClientHeight * impl->Scale;
    if (setup.Scale <= 0 && setup.FillDesktop) {
      const SDL_Point size = FillingSize();
      impl->Width = size.x;
      impl->Height = size.y;
      impl->Scale = std::max(1, size.y / kClientHeight);
    }
    impl->Fullscreen = setup.Fullscreen;
    Uint32 flags = SDL_WINDOW_BORDERLESS | SDL_WINDOW_HIDDEN;
    if (setup.Fullscreen) {
      flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    }
    impl->Enlarge = setup.Enlarge;
    impl->MayAccelerate =
        setup.Enlarge == Enlarger::Accelerated || (setup.Enlarge == Enlarger::Auto && HasGraphicsDevice());
    if (impl->MayAccelerate) {
      impl->Window = SDL_CreateWindow(kApplicationTitle, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                      impl->Width, impl->Height, flags | SDL_WINDOW_OPENGL);
      impl->MayAccelerate = impl->Window != nullptr;
    }
    if (impl->Window == nullptr) {
      impl->Window = SDL_CreateWindow(kApplicationTitle, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                      impl->Width, impl->Height, flags);
    }
    if (impl->Window == nullptr) {
      error = std::string("cannot create the window: ") + SDL_GetError();
      return nullptr;
    }
    if (setup.Place > 0 && !setup.Fullscreen) {
      int x = 0;
      int y = 0;
      SDL_GetWindowPosition(impl->Window, &x, &y);
      const int step = kWindowPlaceStep * setup.Place;
      SDL_SetWindowPosition(impl->Window, x + step, y + step);
    }
    SetIcon(impl->Window);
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
int32_t MainWindow::Scale() const { return impl_->Scale; }
bool MainWindow::Fullscreen() const { return impl_->Fullscreen; }
Enlarger MainWindow::Enlarge() const { return impl_->MayAccelerate ? impl_->Enlarge : Enlarger::Software; }

bool MainWindow::SetFullscreen(bool fullscreen, std::string& error) {
  if (impl_->Window == nullptr) {
    impl_->Fullscreen = fullscreen;
    return true;
  }
  if (SDL_SetWindowFullscreen(impl_->Window, fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
    error = std::string("cannot switch fullscreen: ") + SDL_GetError();
    return false;
  }
  if (!fullscreen) {
    // Back to the size it was made with, should the system have kept the
    // screen's.
    SDL_SetWindowSize(impl_->Window, impl_->Width, impl_->Height);
  }
  impl_->Fullscreen = fullscreen;
  return true;
}

std::string MainWindow::OpenGamepads(const std::string& mappingsFile) {
  if (impl_->Headless) {
    return "no gamepads headless";
  }
  if (!impl_->PadsStarted) {
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
      return std::string("no gamepads: ") + SDL_GetError();
    }
    impl_->PadsStarted = true;
  }
  std::string said = "gamepads on";
  std::error_code ec;
  if (!mappingsFile.empty() && std::filesystem::exists(mappingsFile, ec)) {
    const int added = SDL_GameControllerAddMappingsFromFile(mappingsFile.c_str());
    said = added < 0 ? mappingsFile + ": cannot be read: " + SDL_GetError()
                     : "gamepads on, " + std::to_string(added) + " mappings from " + mappingsFile;
  }
  // The pads already plugged in are opened now, so their first presses are
  // heard; their "added" events then find them open.
  for (int i = 0; i < SDL_NumJoysticks(); ++i) {
    (void)impl_->OpenPad(i);
  }
  return said + ", " + std::to_string(impl_->Pads.size()) + " plugged in";
}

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
        if (handlers.OnKey || handlers.OnWindowKey) {
          formats::KeyEvent key;
          if (event.type == SDL_KEYUP) {
            key.Action = formats::KeyAction::Up;
          } else {
            key.Action = event.key.repeat != 0 ? formats::KeyAction::Repeat : formats::KeyAction::Down;
          }
          key.Key = VirtualKeyFromSdl(event.key.keysym.sym);
          if (handlers.OnWindowKey) {
            handlers.OnWindowKey({key, static_cast<int32_t>(event.key.keysym.scancode),
                                  ComfortOf(event.key.keysym), event.key.timestamp});
          } else {
            handlers.OnKey(key);
          }
        }
        break;
      case SDL_CONTROLLERDEVICEADDED:
        if (SDL_GameController* pad = impl_->OpenPad(event.cdevice.which);
            pad != nullptr && handlers.OnPadPlugged) {
          const char* name = SDL_GameControllerName(pad);
          handlers.OnPadPlugged(true, name != nullptr ? name : "");
        }
        break;
      case SDL_CONTROLLERDEVICEREMOVED: {
        const auto gone = std::find_if(impl_->Pads.begin(), impl_->Pads.end(), [&](SDL_GameController* p) {
          return SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(p)) == event.cdevice.which;
        });
        if (gone != impl_->Pads.end()) {
          if (handlers.OnPadPlugged) {
            const char* name = SDL_GameControllerName(*gone);
            handlers.OnPadPlugged(false, name != nullptr ? name : "");
          }
          SDL_GameControllerClose(*gone);
          impl_->Pads.erase(gone);
        }
        std::erase_if(impl_->Triggers,
                      [&](const Impl::TriggersDown& t) { return t.Pad == event.cdevice.which; });
        if (handlers.OnPad) {
          handlers.OnPad({PadEvent::Kind::Removed, event.cdevice.which, PadControl::Other, false, 0});
        }
        break;
      }
      case SDL_CONTROLLERBUTTONDOWN:
      case SDL_CONTROLLERBUTTONUP:
        if (handlers.OnPad) {
          handlers.OnPad({PadEvent::Kind::Button, event.cbutton.which, PadButton(event.cbutton.button),
                          event.type == SDL_CONTROLLERBUTTONDOWN, 0});
        }
        break;
      case SDL_CONTROLLERAXISMOTION:
        if (handlers.OnPad && (event.caxis.axis == SDL_CONTROLLER_AXIS_TRIGGERLEFT ||
                               event.caxis.axis == SDL_CONTROLLER_AXIS_TRIGGERRIGHT)) {
          const bool left = event.caxis.axis == SDL_CONTROLLER_AXIS_TRIGGERLEFT;
          Impl::TriggersDown& triggers = impl_->TriggersOf(event.caxis.which);
          bool& down = left ? triggers.Left : triggers.Right;
          if (TriggerDown(down, event.caxis.value) != down) {
            down = !down;
            handlers.OnPad({PadEvent::Kind::Button, event.caxis.which,
                            left ? PadControl::LeftTrigger : PadControl::RightTrigger, down, 0});
          }
        } else if (handlers.OnPad) {
          handlers.OnPad(
              {PadEvent::Kind::Axis, event.caxis.which,
               event.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX ? PadControl::LeftStickX : PadControl::Other,
               false, event.caxis.value});
        }
        break;
      case SDL_MOUSEMOTION:
        if (handlers.OnMouseMove) {
          handlers.OnMouseMove(event.motion.x, event.motion.y);
        }
        break;
      case SDL_MOUSEBUTTONDOWN:
        if (handlers.OnMouseDown) {
          handlers.OnMouseDown(event.button.x, event.button.y);
        }
        break;
      case SDL_QUIT:
        if (handlers.OnCloseRequest) {
          handlers.OnCloseRequest();
        }
        break;
      case SDL_WINDOWEVENT:
        switch (event.window.event) {
          case SDL_WINDOWEVENT_CLOSE:
            if (handlers.OnCloseRequest) handlers.OnCloseRequest();
            break;
          case SDL_WINDOWEVENT_FOCUS_GAINED:
          case SDL_WINDOWEVENT_FOCUS_LOST:
            if (handlers.OnFocus) handlers.OnFocus(event.window.event == SDL_WINDOWEVENT_FOCUS_GAINED);
            break;
          case SDL_WINDOWEVENT_EXPOSED:
          case SDL_WINDOWEVENT_SIZE_CHANGED:
            if (handlers.OnExposed) handlers.OnExposed();
            break;
          default:
            break;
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
