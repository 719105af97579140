#pragma once
// One frame of each game state that moves the world. Drawing is the caller's:
// each routine calls drawField at the point where the frame is drawn, because
// what is drawn depends on that moment (enemies face by this frame's StepX,
// which the play frame reduces to its fraction right after drawing).

#include <functional>

#include "zandolin/formats/FileSource.h"
#include "zandolin/world/UDefs.h"

namespace zandolin {

using DrawFieldFn = std::function<void()>;

// gsPlay: the play frame with all its steps, including the life bar, the
// collision pass, every enemy, the camera and the pause key.
void PlayFrame(Globals& g, const KeyInput& keys, FrameEvents& events, const DrawFieldFn& drawField);

// HurtBall: Damage from a ball that is not invulnerable, 60 frames of
// invulnerability, effect 1.
void HurtBall(Globals& g, FrameEvents& events);

}  // namespace zandolin
