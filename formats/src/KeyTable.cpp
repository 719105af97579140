#include "zandolin/formats/KeyTable.h"

namespace zandolin::formats {

std::string_view PadControlName(PadControl control) {
  switch (control) {
    case PadControl::DPadLeft:
      return "D-pad left";
    case PadControl::DPadRight:
      return "D-pad right";
    case PadControl::DPadUp:
      return "D-pad up";
    case PadControl::DPadDown:
      return "D-pad down";
    case PadControl::South:
      return "south button";
    case PadControl::East:
      return "east button";
    case PadControl::West:
      return "west button";
    case PadControl::North:
      return "north button";
    case PadControl::Start:
      return "Start";
    case PadControl::LeftStickX:
      return "left stick";
    case PadControl::LeftStickLeft:
      return "left stick left";
    case PadControl::LeftStickRight:
      return "left stick right";
    case PadControl::Back:
      return "Back";
    case PadControl::Other:
      break;
  }
  return "another control";
}

}  // namespace zandolin::formats
