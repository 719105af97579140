#pragma once

#include <cstdint>

namespace zandolin {

// One wall, tile or item, as the level file lays it down. Walls never move;
// which of them are gone (items taken, blocks broken) the level keeps apart
// (Level::RemovedWalls), so one set of walls serves every copy of a game.
class Wall {
 public:
  int32_t X = 0;
  int32_t Y = 0;
  uint8_t Kind = 0;
};

// One enemy. Shares the wall's three fields; X and Y change as it moves.
class Enemy : public Wall {
 public:
  bool Removed = false;  // defeated
  // Kinds 1, 2 and 6: the walking direction, below 0 to the left, 0 or more to
  // the right. Kind 7, the crusher: its bottom line, the world Y of its lower
  // edge at rest (its start Y plus its picture's height); BottomLine() reads
  // it under that name.
  int32_t Dir = 0;
  int32_t Mode = -1;  // kind 7: -1 rising, 1 falling
  double StepX = 0.0;
  double StepY = 0.0;
  double SpeedY = 0.0;
  double Heading = 0.0;
  bool Landed = false;
  // Which way the picture faces when the field is drawn: by the sign of StepX
  // at the moment of drawing, which in a play frame is the whole step, before
  // it is cut to its fraction.
  bool FacesLeft = false;

  [[nodiscard]] int32_t BottomLine() const noexcept { return Dir; }
};

}  // namespace zandolin
