/*
 * Picks the menu's lines by the state it was opened from and turns a line number into a choice.
 */
#include "zandolin/world/PauseMenu.h"

#include "zandolin/world/World.h"

namespace zandolin {

std::span<const MenuChoice> MenuLines(GameState from) {
  if (from == GameState::Title) {
    return kTitleMenu;
  }
  return kPlayMenu;
}

MenuChoice ChosenLine(const PauseMenu& menu) {
  const std::span<const MenuChoice> lines = MenuLines(menu.From);
  // A line outside the list, such as -1, counts as Resume.
  if (menu.Line < 0 || static_cast<size_t>(menu.Line) >= lines.size()) {
    return MenuChoice::Resume;
  }
  return lines[static_cast<size_t>(menu.Line)];
}

}  // namespace zandolin
