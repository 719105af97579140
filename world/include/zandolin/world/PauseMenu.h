#pragma once
// The full game's pause menu: its lines and which of them a menu opened
// from a given state offers. The menu is world state, so what it changes in
// the game (a restart, going back to the title) is chosen by keys the
// recording holds and replays exactly.

#include <cstdint>
#include <span>

namespace zandolin {

enum class GameState : uint8_t;

enum class MenuChoice : uint8_t {
  Resume,
  RestartStage,
  Options,
  StageSelect,  // back to the title screen, on the stage played
  Quit,
};

// Opened from play (or Enter's pause) every line; on the title screen there
// is no stage to restart or leave.
inline constexpr MenuChoice kPlayMenu[] = {MenuChoice::Resume, MenuChoice::RestartStage, MenuChoice::Options,
                                           MenuChoice::StageSelect, MenuChoice::Quit};
inline constexpr MenuChoice kTitleMenu[] = {MenuChoice::Resume, MenuChoice::Options, MenuChoice::Quit};

struct PauseMenu {
  GameState From{};  // where Resume and Esc go back to
  int32_t Line = 0;  // the chosen line, an index into MenuLines(From)
};

[[nodiscard]] std::span<const MenuChoice> MenuLines(GameState from);

// The line the menu has chosen (Resume for a line out of range).
[[nodiscard]] MenuChoice ChosenLine(const PauseMenu& menu);

}  // namespace zandolin
