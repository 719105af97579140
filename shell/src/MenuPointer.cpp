/*
 * Turns the mouse over a menu into key events, so that the game itself only sees keys. Hover and
 * Click note a wanted line, and ForFrame walks the menu there with at most one event a call, each
 * Down followed by its Up on the next call.
 */
#include "zandolin/shell/MenuPointer.h"

#include "zandolin/formats/KeyTable.h"

namespace zandolin::shell {

void MenuPointer::Hover(std::optional<int32_t> line) {
  if (line) {
    target_ = line;
  }
}

void MenuPointer::Click(std::optional<int32_t> line) {
  if (line) {
    target_ = line;
    choose_ = true;
  }
}

void MenuPointer::KeyPressed() {
  target_.reset();
  choose_ = false;
  yield_ = true;
}

std::vector<formats::KeyEvent> MenuPointer::ForFrame(const World& g) {
  using formats::GameKey;
  using formats::KeyAction;
  // Comes before the other checks, so a key pressed here is let go even if the menu has closed or
  // the player has touched a key.
  if (held_ != 0) {
    const int32_t key = held_;
    held_ = 0;
    return {{KeyAction::Up, key}};
  }
  if (yield_) {
    yield_ = false;
    return {};
  }
  if (g.State != GameState::Menu) {
    // What the pointer asked of a menu that has closed means nothing now.
    target_.reset();
    choose_ = false;
    return {};
  }
  const auto count = static_cast<int32_t>(MenuLines(g.Menu.From).size());
  if (target_ && (*target_ < 0 || *target_ >= count)) {
    target_.reset();
    choose_ = false;
  }
  if (!target_) {
    return {};
  }
  if (*target_ != g.Menu.Line) {
    held_ = formats::KeyCode(*target_ > g.Menu.Line ? GameKey::Down : GameKey::Jump);
    return {{KeyAction::Down, held_}};
  }
  // There: the keyboard moves the menu freely again.
  target_.reset();
  if (!choose_) {
    return {};
  }
  choose_ = false;
  held_ = formats::KeyCode(GameKey::Start);
  return {{KeyAction::Down, held_}};
}

}  // namespace zandolin::shell
