#pragma once
// The play frame: one frame of GameState::Play with all its steps, including the life
// bar, the collision pass, every enemy, the camera and the pause key.

#include "zandolin/world/World.h"

namespace zandolin {

// What the window shows of a play frame is the field as it stands when this
// returns: drawing reads nothing that changes after the moment the frame is
// drawn, and each enemy's facing at that moment is kept in Enemy::FacesLeft.
void PlayFrame(World& g, const KeyInput& keys, FrameEvents& events);

// HurtBall: Damage from a ball that is not invulnerable, 60 frames of
// invulnerability, the hurt effect.
void HurtBall(World& g, FrameEvents& events);

}  // namespace zandolin
