#include "zandolin/world/PlayFrame.h"

#include "zandolin/world/UMap.h"

namespace zandolin {

// Placeholder until the play rules land: draw, then the pause key.
void PlayFrame(Globals& g, const KeyInput& keys, FrameEvents& events, const DrawFieldFn& drawField) {
  (void)keys;
  (void)events;
  g.Life1.Visible = true;
  if (drawField) {
    drawField();
  }
  if (g.LastKey == VK_RETURN && !g.KeyHeld) {
    g.GameState = gsPause;
  }
}

void HurtBall(Globals& g, FrameEvents& events) {
  TBall& b = g.CurrentMap->Ball;
  if (b.HurtTimer < 0) {
    b.Life = b.Life - static_cast<double>(g.Damage);
    b.HurtTimer = 60;
    events.PlayEffect(1);
  }
}

}  // namespace zandolin
