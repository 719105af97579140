#include "zandolin/presentation/FrameDrawing.h"

#include <algorithm>

#include "zandolin/presentation/StageLooks.h"
#include "zandolin/world/Kinds.h"
#include "zandolin/world/Level.h"
#include "zandolin/world/WallCursor.h"
#include "zandolin/world/Wrap.h"

namespace zandolin::presentation {
namespace {

constexpr uint32_t kOpaqueWhite = 0xFFFFFFFFU;

using platform::kBlendAdditive;
using platform::kBlendAlpha;
using platform::MakeVector2;
using platform::MakeVertex;

float ScreenCoord(int32_t world, int32_t camera) { return static_cast<float>(Sub32(world, camera)); }

// The crusher: a column from its top down to its bottom line Dir, its
// picture stretched over it and smoothed.
void QueueColumn(TSXScene& scene, const SpriteTexture& picture, const Enemy& e, int32_t cameraX,
                 int32_t cameraY) {
  int32_t length = Sub32(e.Y, e.Dir);
  if (length < 0) {
    length = Neg32(length);
  }
  const auto l = static_cast<float>(length);
  const float u = picture.MaxU();
  const float v = picture.MaxV();
  scene.PushQuad(MakeVector2(ScreenCoord(e.X, cameraX), ScreenCoord(e.Y, cameraY)),
                 {MakeVertex(kOpaqueWhite, 0, 0, 0, 0), MakeVertex(kOpaqueWhite, kColumnWidth, 0, u, 0),
                  MakeVertex(kOpaqueWhite, 0, l, 0, v), MakeVertex(kOpaqueWhite, kColumnWidth, l, u, v)},
                 &picture, kBlendAlpha, true, true, 0.0F);
}

// Whether an enemy's quad may reach onto the screen. Those that cannot would
// be clipped away whole, so leaving them out changes no pixel. The quad's
// corners are worked out in floats, which round far from the origin; the
// margin is wider than any such rounding.
bool EnemyOnScreen(const SpriteTexture& picture, const Enemy& e, int32_t cameraX, int32_t cameraY) {
  constexpr int64_t kMargin = 1024;
  const int64_t x = Sub32(e.X, cameraX);
  const int64_t y = Sub32(e.Y, cameraY);
  int64_t left = x;
  int64_t right = x + static_cast<int64_t>(picture.PictureWidth());
  int64_t top = y;
  int64_t bottom = y + static_cast<int64_t>(picture.PictureHeight());
  if (e.Kind == kCrusher) {
    int32_t length = Sub32(e.Y, e.Dir);
    if (length < 0) {
      length = Neg32(length);  // the lowest value stays negative: the column then hangs upward
    }
    right = x + static_cast<int64_t>(kColumnWidth);
    top = std::min(y, y + length);
    bottom = std::max(y, y + length);
  }
  return right > -kMargin && left < ClientWidth + kMargin && bottom > -kMargin &&
         top < ClientHeight + kMargin;
}

}  // namespace

FrameStart BeginFrame(platform::Video& device, TSXScene& scene, std::string& error, bool clear) {
  const int32_t level = device.TestCooperativeLevel();
  if (level == platform::Video::kDeviceNotReset) {
    return device.ResetDevice(error) ? FrameStart::Skip : FrameStart::Failed;
  }
  if (level != platform::Video::kOk) {
    return FrameStart::Skip;
  }
  device.BeginScene();
  if (clear) {
    scene.Clear(1, kSkyColour, 1.0F, 0);
  }
  return FrameStart::Draw;
}

void EndFrame(platform::Video& device, TSXScene& scene) {
  scene.Render();
  device.EndScene();
  device.Present();
}

void QueueField(TSXScene& scene, const GamePictures& pictures, const World& g, const StageLooks* look) {
  if (!g.CurrentLevel) {
    return;
  }
  const Level& map = *g.CurrentLevel;
  const int32_t cx = g.CameraX;
  const int32_t cy = g.CameraY;

  const Ball& ball = map.Ball;
  const SpriteTexture* ballPicture = pictures.BallTex.get();
  // There is one ball picture, and the ball always wears it.
  if (ballPicture != nullptr && BallShown(ball.HurtTimer)) {
    const auto halfW = static_cast<int32_t>(ballPicture->PictureWidth() / 2);
    const auto halfH = static_cast<int32_t>(ballPicture->PictureHeight() / 2);
    ballPicture->DrawRotated(scene, Add32(Sub32(ball.X, cx), halfW), Add32(Sub32(ball.Y, cy), halfH),
                             ball.Angle, true, kBlendAlpha);
  }

  // Only walls whose pictures reach onto the screen are queued; the rest
  // would be clipped away whole. The margin covers rounding at the edges.
  thread_local std::vector<FoundWall> scratch;
  WallCursor onScreen(map, g.Pictures, scratch);
  constexpr int64_t kMargin = 8;
  const Region screen = RegionOf()
                            .Add(static_cast<int64_t>(cx) - kMargin, static_cast<int64_t>(cy) - kMargin,
                                 static_cast<int64_t>(cx) + ClientWidth + kMargin,
                                 static_cast<int64_t>(cy) + ClientHeight + kMargin)
                            .Get();

  // Water after the ball, additive, so the ball shows lighter through it.
  // Water is never removed, and the pass has never asked.
  const SpriteTexture* water = pictures.WallTex[kWater].get();
  if (look != nullptr && look->Water() != nullptr) {
    water = look->Water();
  }
  if (water != nullptr) {
    onScreen.Aim(screen, 0);
    for (size_t i = 0; const Wall* found = onScreen.Next(i);) {
      const Wall& w = *found;
      if (w.Kind == kWater) {
        water->Draw(scene, Sub32(w.X, cx), Sub32(w.Y, cy), true, kBlendAdditive);
      }
    }
  }

  onScreen.Aim(screen, 0);
  Level::RemovedScan removed(map);
  for (size_t i = 0; const Wall* found = onScreen.Next(i);) {
    const Wall& w = *found;
    if (w.Kind == kWater || !PictureSizes::HasWallPicture(w.Kind) || removed(i, w.Kind)) {
      continue;
    }
    if (look != nullptr && look->QueueWall(scene, i, w, cx, cy)) {
      continue;
    }
    if (const SpriteTexture* picture = pictures.WallTex[w.Kind].get(); picture != nullptr) {
      picture->Draw(scene, Sub32(w.X, cx), Sub32(w.Y, cy), true, kBlendAlpha);
    }
  }

  // The full game's posts and signs, over the walls they stand among. A
  // stage has few, so each is looked at rather than found through the index.
  // The classic game draws neither: to it they are kinds it does not know.
  if (g.Mode == GameMode::Full) {
    const auto place = [&](const SpriteTexture& picture, const Wall& w) {
      const int64_t left = static_cast<int64_t>(w.X) - cx;
      const int64_t top = static_cast<int64_t>(w.Y) - cy;
      if (left + picture.PictureWidth() > -kMargin && left < ClientWidth + kMargin &&
          top + picture.PictureHeight() > -kMargin && top < ClientHeight + kMargin) {
        picture.Draw(scene, Sub32(w.X, cx), Sub32(w.Y, cy), true, kBlendAlpha);
      }
    };
    if (pictures.CheckpointTex) {
      for (const uint32_t i : map.Layout->Checkpoints) {
        const bool touched =
            std::binary_search(map.TouchedCheckpoints.begin(), map.TouchedCheckpoints.end(), i);
        place(touched && pictures.CheckpointTouchedTex ? *pictures.CheckpointTouchedTex
                                                       : *pictures.CheckpointTex,
              map.Walls()[i]);
      }
    }
    if (pictures.HintSignTex) {
      for (const Stage::Sign& s : map.Layout->Signs) {
        place(*pictures.HintSignTex, map.Walls()[s.Wall]);
      }
    }
  }

  for (const Enemy& e : map.Enemies) {
    if (e.Removed || !PictureSizes::HasEnemyPicture(e.Kind)) {
      continue;
    }
    const SpriteTexture* picture = pictures.EnemyTex[e.Kind].get();
    if (picture == nullptr || !EnemyOnScreen(*picture, e, cx, cy)) {
      continue;
    }
    if (e.Kind == kCrusher) {
      QueueColumn(scene, *picture, e, cx, cy);
    } else if (!e.FacesLeft) {
      // Standing still faces the same way as moving right.
      picture->DrawMirrored(scene, Sub32(e.X, cx), Sub32(e.Y, cy), kBlendAlpha);
    } else {
      picture->Draw(scene, Sub32(e.X, cx), Sub32(e.Y, cy), true, kBlendAlpha);
    }
  }
}

std::string StageLabel(int32_t stageNo) { return std::to_string(stageNo) + "面"; }

}  // namespace zandolin::presentation
