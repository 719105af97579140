/*
 * Draws a message with one button over the window's picture and blocks in its own event loop until
 * the player dismisses it. Two sets of handlers are used in turn: the first empties the queue, the
 * second listens for the answer.
 */
#include "MessageScreen.h"

#include "zandolin/formats/Catalogue.h"
#include "zandolin/presentation/MessagePanel.h"

namespace zandolin::shell {

void ShowMessageInWindow(platform::MainWindow& window, platform::Video& video, const std::string& text,
                         bool fullGame) {
  if (!window.Shown()) {
    window.Show();
  }
  bool done = false;
  // What waits in the queue happened before the message appeared.
  platform::MainWindow::Handlers before;
  // Only a close request counts from the old events. Keys and clicks made before the message are
  // dropped here, or they would dismiss it unread.
  before.OnCloseRequest = [&] { done = true; };
  window.PumpEvents(before);

  const std::string button = fullGame ? formats::Say("message.close") : std::string("OK");
  const std::string hint = fullGame ? formats::Say("message.close_hint") : std::string();
  const presentation::PanelRect at = presentation::DrawMessage(video, text, button, hint).Button;
  video.ShowWindow();

  platform::MainWindow::Handlers handlers;
  handlers.OnWindowKey = [&](const platform::WindowKey& key) {
    // Keeps an earlier yes: a later event in the same pump must not set done back to false.
    done = done || key.Event.Action == formats::KeyAction::Down;
  };
  handlers.OnPad = [&](const platform::PadEvent& event) {
    done = done || (event.What == platform::PadEvent::Kind::Button && event.Pressed);
  };
  handlers.OnMouseDown = [&](int32_t x, int32_t y) {
    int px = 0;
    int py = 0;
    // The click comes in window coordinates and the button's rectangle is in the picture's, so the
    // point is converted first.
    done = done || (video.PictureAt(x, y, px, py) && at.Contains(px, py));
  };
  handlers.OnCloseRequest = [&] { done = true; };
  handlers.OnExposed = [&] { video.RefreshWindow(); };
  while (!done) {
    window.WaitForEvent(1000);
    window.PumpEvents(handlers);
  }
}

}  // namespace zandolin::shell
