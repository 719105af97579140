#pragma once
// Key events as the window reports them: the game's own key events.

#include "zandolin/world/KeyEvent.h"

namespace zandolin::platform {

using zandolin::KeyAction;
using zandolin::KeyEvent;

}  // namespace zandolin::platform
