// The game's window on the page: the canvas. Keys, focus and the page's
// wishes arrive from the browser while the game waits between frames; they
// are queued and handed over in order by PumpEvents, as the desktop's event
// queue does. Pads are read through the Gamepad API at every pump.

#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "BrowserKeys.h"
#include "zandolin/platform/MainWindow.h"
#include "zandolin/platform/Page.h"

// clang-format off
EM_JS(char*, zandolin_page_next_run, (), {
  const page = Module.zandolinPage;
  const words = page && page.nextRun ? page.nextRun() : null;
  if (!words) return 0;
  return allocateUTF8(words.join("\n"));
});
EM_JS(void, zandolin_page_run_ended, (int status), {
  const page = Module.zandolinPage;
  if (page && page.runEnded) page.runEnded(status);
});
EM_JS(void, zandolin_page_caption, (const char* caption), {
  document.title = UTF8ToString(caption);
});
EM_JS(void, zandolin_page_message, (const char* text), {
  const page = Module.zandolinPage;
  if (page && page.say) page.say(UTF8ToString(text));
});
// Gives 0 when the page has no fullscreen hook, which SetFullscreen reports as a refusal.
EM_JS(int, zandolin_page_fullscreen, (int on), {
  const page = Module.zandolinPage;
  return page && page.fullscreen ? page.fullscreen(on !== 0) : 0;
});
// Milliseconds times the page's speed, where a missing or zero speed counts as 1: at speed 2, 1000
// ms reads as 2000. The "| 0" wraps the result to 32 bits, and TimeGetTime's cast to unsigned
// makes it a steadily rising count again until that wraps too.
EM_JS(int, zandolin_page_now, (), {
  return Math.floor(performance.now() * (Module.zandolinSpeed || 1)) | 0;
});
// clang-format on

namespace zandolin::platform {

namespace {

constexpr int32_t kClientWidth = 800;
constexpr int32_t kClientHeight = 600;
// The longest stretch of milliseconds PumpEvents lets pass before it gives the browser a turn.
constexpr uint32_t kMostMsAwake = 50;

// One waiting event. What decides which fields count: Key for a key, Focused for a focus change, X
// and Y for a mouse press; the other two kinds carry nothing more.
struct QueuedEvent {
  enum class Kind : uint8_t { Key, Focus, Close, Exposed, MouseDown };
  Kind What = Kind::Key;
  WindowKey Key;
  bool Focused = false;
  int32_t X = 0;
  int32_t Y = 0;
};

// The one window there is; the browser's callbacks find it here.
std::vector<QueuedEvent>* gQueue = nullptr;
// The focus state last taken from the browser. HasFocus reads it at once, so it can be ahead of
// the OnFocus call still waiting in the queue.
bool gFocused = true;

// Without a window the event is dropped, so the page may call in before Create or after the window
// is gone.
void Queue(const QueuedEvent& event) {
  if (gQueue != nullptr) {
    gQueue->push_back(event);
  }
}

// Stamps the key with the time it arrived, not the time it is pumped. The stamp comes from the
// browser's plain clock and does not follow the page's speed as TimeGetTime does.
void QueueKey(const PageKey& key, formats::KeyAction action, ComfortKey comfort) {
  QueuedEvent e;
  e.Key = WindowKey{formats::KeyEvent{action, key.VirtualKey}, key.Scancode, comfort,
                    static_cast<uint32_t>(emscripten_get_now())};
  Queue(e);
}

// Handles both key callbacks. Returning EM_TRUE stops the browser's own action for the key, such
// as scrolling on Space or the arrows; EM_FALSE leaves the key to the browser and queues nothing.
EM_BOOL OnKeyEvent(int type, const EmscriptenKeyboardEvent* event, void* /*user*/) {
  const std::optional<PageKey> key = PageKeyOf(event->code);
  if (!key) {
    return EM_FALSE;
  }
  // The browser's own shortcuts (reload, the inspector) stay the browser's.
  if (event->ctrlKey || event->metaKey) {
    return EM_FALSE;
  }
  formats::KeyAction action = formats::KeyAction::Up;
  if (type == EMSCRIPTEN_EVENT_KEYDOWN) {
    action = event->repeat ? formats::KeyAction::Repeat : formats::KeyAction::Down;
  }
  QueueKey(*key, action, ComfortOfPageKey(event->key, event->code, event->altKey != 0));
  return EM_TRUE;
}

EM_BOOL OnFocusEvent(int type, const EmscriptenFocusEvent* /*event*/, void* /*user*/) {
  const bool focused = type == EMSCRIPTEN_EVENT_FOCUS;
  // Switching tabs can bring both a blur and a visibility change. Only a real change is queued, so
  // the handler does not hear the same state twice.
  if (focused != gFocused) {
    gFocused = focused;
    QueuedEvent e;
    e.What = QueuedEvent::Kind::Focus;
    e.Focused = focused;
    Queue(e);
  }
  return EM_FALSE;
}

// A hidden page counts as one that lost focus. The null event is fine because OnFocusEvent reads
// only the type.
EM_BOOL OnVisibility(int /*type*/, const EmscriptenVisibilityChangeEvent* event, void* user) {
  return OnFocusEvent(event->hidden ? EMSCRIPTEN_EVENT_BLUR : EMSCRIPTEN_EVENT_FOCUS, nullptr, user);
}

PadControl PadButtonOf(int button) {
  // The Gamepad API's standard layout.
  switch (button) {
    case 0:
      return PadControl::South;
    case 1:
      return PadControl::East;
    case 2:
      return PadControl::West;
    case 3:
      return PadControl::North;
    case 4:
      return PadControl::LeftShoulder;
    case 5:
      return PadControl::RightShoulder;
    // The browser reads the triggers as buttons past its own threshold.
    case 6:
      return PadControl::LeftTrigger;
    case 7:
      return PadControl::RightTrigger;
    case 8:
      return PadControl::Back;
    case 9:
      return PadControl::Start;
    case 10:
      return PadControl::LeftStickPress;
    case 11:
      return PadControl::RightStickPress;
    case 12:
      return PadControl::DPadUp;
    case 13:
      return PadControl::DPadDown;
    case 14:
      return PadControl::DPadLeft;
    case 15:
      return PadControl::DPadRight;
    case 16:
      return PadControl::Guide;
    default:
      return PadControl::Other;
  }
}

}  // namespace

// What the window remembers. Events is the vector gQueue points at, so the Impl has to stay at one
// address while the window lives; the unique_ptr sees to that when it is moved.
struct MainWindow::Impl {
  bool Shown = false;
  bool Fullscreen = false;
  bool PadsOpen = false;
  std::string Caption = kApplicationTitle;
  ScreenPoint VirtualCursor;
  std::vector<QueuedEvent> Events;
  // What was last reported for one pad, kept so that ReadPads can tell what changed. The 17
  // buttons are the indices 0 to 16 that PadButtonOf names.
  struct PadState {
    bool Connected = false;
    std::array<bool, 17> Buttons{};
    int32_t StickX = 0;
  };
  std::array<PadState, 4> Pads;
  uint32_t LastSleep = 0;

  void ReadPads(const Handlers& handlers);
};

// Compares a fresh reading of up to four pads with the remembered one and reports only the
// differences. The sample call has to come first, because emscripten_get_gamepad_status answers
// from the snapshot it takes.
void MainWindow::Impl::ReadPads(const Handlers& handlers) {
  if (!PadsOpen || !handlers.OnPad || emscripten_sample_gamepad_data() != EMSCRIPTEN_RESULT_SUCCESS) {
    return;
  }
  const int count = std::min<int>(emscripten_get_num_gamepads(), static_cast<int>(Pads.size()));
  for (int i = 0; i < static_cast<int>(Pads.size()); ++i) {
    PadState& was = Pads[static_cast<size_t>(i)];
    EmscriptenGamepadEvent now{};
    const bool there = i < count && emscripten_get_gamepad_status(i, &now) == EMSCRIPTEN_RESULT_SUCCESS &&
                       now.connected != 0;
    if (!there) {
      if (was.Connected) {
        // Cleared so that a pad coming back starts with everything released; a button held at that
        // moment is then reported as a new press. No releases are sent for buttons held when the
        // pad went, only the one Removed event.
        was = PadState{};
        handlers.OnPad({PadEvent::Kind::Removed, i, PadControl::Other, false, 0});
      }
      continue;
    }
    // A new pad gets no event of its own; the handler first hears of it through a button or stick
    // change.
    was.Connected = true;
    for (int b = 0; b < static_cast<int>(was.Buttons.size()) && b < now.numButtons; ++b) {
      const bool down = now.digitalButton[b] != 0;
      if (down != was.Buttons[static_cast<size_t>(b)]) {
        was.Buttons[static_cast<size_t>(b)] = down;
        handlers.OnPad({PadEvent::Kind::Button, i, PadButtonOf(b), down, 0});
      }
    }
    if (now.numAxes > 0) {
      // The clamp keeps the value within -32767 to 32767, and the cast drops the fraction: 0.5
      // gives 16383. Just the first axis is read.
      const auto x = static_cast<int32_t>(std::clamp(now.axis[0], -1.0, 1.0) * 32767.0);
      if (x != was.StickX) {
        was.StickX = x;
        handlers.OnPad({PadEvent::Kind::Axis, i, PadControl::LeftStickX, false, x});
      }
    }
  }
}

std::unique_ptr<MainWindow> MainWindow::Create(bool headless, std::string& error) {
  return Create(headless, WindowSetup{}, error);
}

// Neither headless nor error is used here, and the fullscreen wish is only recorded; the page is
// not asked for it. gQueue is set before the callbacks are registered, so the first event already
// finds its queue.
std::unique_ptr<MainWindow> MainWindow::Create(bool /*headless*/, const WindowSetup& setup,
                                               std::string& /*error*/) {
  auto impl = std::make_unique<Impl>();
  impl->Fullscreen = setup.Fullscreen;
  gQueue = &impl->Events;
  gFocused = true;
  emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_TRUE, OnKeyEvent);
  emscripten_set_keyup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_TRUE, OnKeyEvent);
  emscripten_set_focus_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_TRUE, OnFocusEvent);
  emscripten_set_blur_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_TRUE, OnFocusEvent);
  emscripten_set_visibilitychange_callback(nullptr, EM_TRUE, OnVisibility);
  return std::unique_ptr<MainWindow>(new MainWindow(std::move(impl)));
}

MainWindow::MainWindow(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

// The callbacks go before the Impl does, so none can reach a queue that is being freed. gQueue is
// cleared only if it still points at this window's queue, as a later Create may have moved it.
MainWindow::~MainWindow() {
  emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_TRUE, nullptr);
  emscripten_set_keyup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_TRUE, nullptr);
  emscripten_set_focus_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_TRUE, nullptr);
  emscripten_set_blur_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_TRUE, nullptr);
  emscripten_set_visibilitychange_callback(nullptr, EM_TRUE, nullptr);
  if (gQueue == &impl_->Events) {
    gQueue = nullptr;
  }
}

bool MainWindow::Headless() const { return false; }
int32_t MainWindow::ClientWidth() const { return kClientWidth; }
int32_t MainWindow::ClientHeight() const { return kClientHeight; }
void MainWindow::Show() { impl_->Shown = true; }
bool MainWindow::Shown() const { return impl_->Shown; }
int32_t MainWindow::Scale() const { return 1; }
bool MainWindow::Fullscreen() const { return impl_->Fullscreen; }

bool MainWindow::SetFullscreen(bool fullscreen, std::string& error) {
  if (zandolin_page_fullscreen(fullscreen ? 1 : 0) == 0) {
    error = "the browser refused fullscreen";
    return false;
  }
  // Changed only once the page has agreed, so after a refusal Fullscreen() still tells the old
  // state.
  impl_->Fullscreen = fullscreen;
  return true;
}

Enlarger MainWindow::Enlarge() const { return Enlarger::Software; }

// Opens no device: it sets the flag without which ReadPads does nothing. The mappings file is not
// read, because buttons are taken by the browser's standard numbering.
std::string MainWindow::OpenGamepads(const std::string& /*mappingsFile*/) {
  impl_->PadsOpen = true;
  return "gamepads through the browser's Gamepad API (standard layout)";
}

void MainWindow::SetCaption(const std::string& caption) {
  impl_->Caption = caption;
  zandolin_page_caption(caption.c_str());
}

const std::string& MainWindow::Caption() const { return impl_->Caption; }

void MainWindow::ShowMessage(const std::string& text) {
  std::fprintf(stderr, "%s: %s\n", kApplicationTitle, text.c_str());
  std::fflush(stderr);
  zandolin_page_message(text.c_str());
}

// Hands over the queued events first, then the pad changes, then lets the browser run if it has
// waited too long. The handlers are called from here, not from the browser's callbacks, which only
// fill the queue.
void MainWindow::PumpEvents(const Handlers& handlers) {
  // Handlers may close the window; what came after the close still goes.
  std::vector<QueuedEvent> events;
  // Taking the whole queue leaves an empty one behind. Events that arrive while a handler runs go
  // there and wait for the next pump, and the vector being walked does not grow under the loop.
  events.swap(impl_->Events);
  for (const QueuedEvent& e : events) {
    switch (e.What) {
      case QueuedEvent::Kind::Key:
        // One key goes to one handler: OnWindowKey when it is set, otherwise OnKey, which gets the
        // event without scancode, comfort key or time.
        if (handlers.OnWindowKey) {
          handlers.OnWindowKey(e.Key);
        } else if (handlers.OnKey) {
          handlers.OnKey(e.Key.Event);
        }
        break;
      case QueuedEvent::Kind::Focus:
        if (handlers.OnFocus) handlers.OnFocus(e.Focused);
        break;
      case QueuedEvent::Kind::Close:
        if (handlers.OnCloseRequest) handlers.OnCloseRequest();
        break;
      case QueuedEvent::Kind::Exposed:
        if (handlers.OnExposed) handlers.OnExposed();
        break;
      case QueuedEvent::Kind::MouseDown:
        if (handlers.OnMouseDown) handlers.OnMouseDown(e.X, e.Y);
        break;
    }
  }
  impl_->ReadPads(handlers);
  // Frames that are due run back to back without waiting; the page must
  // still be drawn and heard now and then.
  const auto now = static_cast<uint32_t>(emscripten_get_now());
  // Unsigned subtraction stays right when the clock wraps: 10 less 4294967290 gives 16. With a
  // stamp of 1000, a pump at 1050 does not sleep and one at 1051 does.
  if (now - impl_->LastSleep > kMostMsAwake) {
    // Even a sleep of 0 returns to the browser's loop, where the canvas is drawn and the callbacks
    // can fill the queue for the next pump.
    emscripten_sleep(0);
    impl_->LastSleep = now;
  }
}

// Sleeps the full time even if an event comes early, and hands nothing over: what arrives stays
// queued until PumpEvents. A negative timeout is raised to 0, since as unsigned -1 would be about
// 49 days.
void MainWindow::WaitForEvent(int32_t timeoutMs) {
  // The page runs (and its events arrive) only while the game sleeps.
  emscripten_sleep(static_cast<unsigned>(std::max(timeoutMs, 0)));
  // Stamped after the sleep, so a pump that follows directly does not yield again.
  impl_->LastSleep = static_cast<uint32_t>(emscripten_get_now());
}

ScreenPoint MainWindow::GetCursorPos() { return impl_->VirtualCursor; }
// Moves only the window's remembered point; the browser's pointer stays where it is.
void MainWindow::SetCursorPos(int32_t x, int32_t y) { impl_->VirtualCursor = {x, y}; }
ScreenRect MainWindow::WindowRect() { return {0, 0, kClientWidth, kClientHeight}; }
bool MainWindow::HasFocus() { return gFocused; }

uint32_t SystemClock::TimeGetTime() { return static_cast<uint32_t>(zandolin_page_now()); }

// Asks the page every 50 ms until it has a run to give, sleeping in between so that the page can
// go on working. The words come as one text joined by line breaks and are cut apart here; an empty
// list gives no arguments.
std::vector<std::string> WaitForPageRun() {
  for (;;) {
    if (char* words = zandolin_page_next_run()) {
      std::vector<std::string> args;
      std::string_view rest(words);
      // Cuts at each line break: "a\n\nb" gives "a", an empty word and "b". The loop ends when
      // nothing is left, so a line break at the very end adds no word.
      while (!rest.empty()) {
        const size_t end = rest.find('\n');
        args.emplace_back(rest.substr(0, end));
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
      }
      // The page allocated this text for us to free. It has to outlive the loop, because rest
      // looks into it; args holds copies.
      std::free(words);
      return args;
    }
    emscripten_sleep(50);
  }
}

void PageRunEnded(int status) { zandolin_page_run_ended(status); }

}  // namespace zandolin::platform

// The page's own controls, as the window's events.
extern "C" {

// A key pressed on the page itself. It joins the same queue as the keyboard, so the order between
// the two is kept. It carries no comfort key, so it does not set off mute, volume or fullscreen,
// and a name PageKeyOf does not know is ignored.
EMSCRIPTEN_KEEPALIVE void zandolin_page_key(const char* code, int down) {
  if (const auto key = zandolin::platform::PageKeyOf(code)) {
    zandolin::platform::QueueKey(
        *key, down != 0 ? zandolin::formats::KeyAction::Down : zandolin::formats::KeyAction::Up,
        zandolin::platform::ComfortKey::None);
  }
}

// Only asks: the window stays until the OnCloseRequest handler acts on it in a later pump.
EMSCRIPTEN_KEEPALIVE void zandolin_page_close() {
  zandolin::platform::QueuedEvent e;
  e.What = zandolin::platform::QueuedEvent::Kind::Close;
  zandolin::platform::Queue(e);
}

EMSCRIPTEN_KEEPALIVE void zandolin_page_exposed() {
  zandolin::platform::QueuedEvent e;
  e.What = zandolin::platform::QueuedEvent::Kind::Exposed;
  zandolin::platform::Queue(e);
}

// The point is passed to OnMouseDown as it came, with no scaling or bounds check, and the
// remembered cursor does not move.
EMSCRIPTEN_KEEPALIVE void zandolin_page_mouse_down(int x, int y) {
  zandolin::platform::QueuedEvent e;
  e.What = zandolin::platform::QueuedEvent::Kind::MouseDown;
  e.X = x;
  e.Y = y;
  zandolin::platform::Queue(e);
}
}
