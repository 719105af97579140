#pragma once
// Drawing a frame: the device check, the sky, the play field or the title
// picture as quads, render and present.

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "zandolin/presentation/SpriteTexture.h"
#include "zandolin/presentation/TitlePicture.h"
#include "zandolin/world/World.h"

namespace zandolin::presentation {

inline constexpr uint32_t kSkyColour = 0xFF40C0FFU;
inline constexpr int kLabelX = 300;
inline constexpr int kLabelY = 300;
inline constexpr int kLabelPoints = 40;
// The crusher's column is this wide whatever its picture.
inline constexpr float kColumnWidth = 50.0F;

// The pictures by kind; index 0 of the arrays is unused so kinds index
// directly. There is one ball picture.
struct GamePictures {
  std::array<std::unique_ptr<SpriteTexture>, PictureSizes::kEnemyKinds + 1> EnemyTex;
  std::unique_ptr<SpriteTexture> BallTex;
  std::array<std::unique_ptr<SpriteTexture>, PictureSizes::kWallKinds + 1> WallTex;
  // The full game's checkpoint post, unmarked and marked; loaded only for
  // the full game, and a post without its picture is not drawn.
  std::unique_ptr<SpriteTexture> CheckpointTex;
  std::unique_ptr<SpriteTexture> CheckpointTouchedTex;
  // The full game's hint sign, loaded and drawn as the posts are.
  std::unique_ptr<SpriteTexture> HintSignTex;
};

inline constexpr const char* kCheckpointPicture = "pic\\checkpoint.bmp";
inline constexpr const char* kCheckpointTouchedPicture = "pic\\checkpoint-touched.bmp";
inline constexpr const char* kHintSignPicture = "pic\\hint-sign.bmp";

enum class FrameStart : uint8_t {
  Draw,    // the scene is cleared to the sky; queue, then EndFrame
  Skip,    // the device is lost or was just reset: nothing this frame
  Failed,  // the reset failed; error says why
};

// Steps 1 to 5 of every drawn frame. A frame that paints every pixel itself
// may leave out the clear.
[[nodiscard]] FrameStart BeginFrame(platform::Video& device, TSXScene& scene, std::string& error,
                                    bool clear = true);
// Render, end and present.
void EndFrame(platform::Video& device, TSXScene& scene);

// A blinking ball shows for two frames and hides for two.
[[nodiscard]] constexpr bool BallShown(int32_t hurtTimer) noexcept {
  return hurtTimer < 0 || hurtTimer % 4 == 0 || hurtTimer % 4 == 1;
}

class StageLooks;

// The field's quads in their order: the ball, the water over it, the other
// walls, the enemies. Things without a picture are left out. With a stage's
// look, its tile set's pictures stand in for the game's own where it has
// them.
void QueueField(TSXScene& scene, const GamePictures& pictures, const World& g,
                const StageLooks* look = nullptr);

// "3面" for stage 3.
[[nodiscard]] std::string StageLabel(int32_t stageNo);

}  // namespace zandolin::presentation
