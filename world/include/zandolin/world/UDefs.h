#pragma once
// The program-wide state of the game: level parameters, camera, stage numbers,
// game state, key latch and the life bar. Everything lives in one plain struct
// so a test can make a fresh set.

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

namespace zandolin {

class TMap;

enum GameStateCode : uint8_t {
  gsPlay = 0,
  gsTitle = 1,
  gsClear = 2,
  gsPause = 3,
  gsGameOver = 4,
};

// Windows virtual-key codes the game uses.
enum VirtualKey : int32_t {
  VK_RETURN = 13,
  VK_SPACE = 32,
  VK_LEFT = 37,
  VK_UP = 38,
  VK_RIGHT = 39,
  VK_DOWN = 40,
};

inline constexpr int32_t ClientWidth = 800;
inline constexpr int32_t ClientHeight = 600;

// Size of a picture, which is also the hit box of what it shows.
struct PictureSize {
  int32_t Width = 0;
  int32_t Height = 0;
};

// Picture sizes by kind, as the world sees them. Index 0 is unused so kinds
// index directly; a kind outside the tables has no picture and no box.
struct PictureSizes {
  static constexpr int kWallKinds = 10;
  static constexpr int kEnemyKinds = 7;
  PictureSize Ball;
  std::array<PictureSize, kWallKinds + 1> Wall{};
  std::array<PictureSize, kEnemyKinds + 1> Enemy{};

  [[nodiscard]] static constexpr bool HasWallPicture(int kind) noexcept {
    return kind >= 1 && kind <= kWallKinds;
  }
  [[nodiscard]] static constexpr bool HasEnemyPicture(int kind) noexcept {
    return kind >= 1 && kind <= kEnemyKinds;
  }
};

// The steering keys as GetKeyState reports them during a frame. Key events
// are handled between frames, so one snapshot serves every query of a frame.
struct KeyInput {
  bool Left = false;
  bool Right = false;
  bool Up = false;
  bool Space = false;
};

// What a frame asks of presentation and of the window, reported instead of
// done so the world never touches a platform.
struct FrameEvents {
  std::vector<int32_t> Effects;  // PlayEffect(n), in the order played
  bool EnemyError = false;       // a movement step failed: caption "エラー発生"

  void PlayEffect(int32_t n) { Effects.push_back(n); }
  void Reset() {
    Effects.clear();
    EnemyError = false;
  }
};

// The form's life bar control Life1: a red box whose width shows the life.
struct LifeBar {
  static constexpr int32_t Left = 40;
  static constexpr int32_t Top = 8;
  static constexpr int32_t Height = 33;
  int32_t Width = 691;
  bool Visible = true;
};

struct Globals {
  // Level parameters, set whenever a level is built.
  double LevelGravity = 0.0;
  double JumpPower = 0.0;
  int32_t Damage = 0;
  double Accel = 0.0;
  int32_t MaxSpeed = 0;
  double MaxFall = 0.0;
  double LifeDrain = 0.0;
  int32_t SpeedLimit = 0;  // set every play frame

  int32_t CameraX = 0;
  int32_t CameraY = 0;
  int32_t UpHeldFrames = 0;

  int32_t StageNo = 1;
  int32_t StageCount = 0;
  uint8_t GameState = gsTitle;

  // Key latch.
  int32_t LastKey = 0;
  bool KeyHeld = false;

  LifeBar Life1;
  PictureSizes Pictures;
  std::unique_ptr<TMap> CurrentMap;

  Globals();
  ~Globals();
  Globals(const Globals&) = delete;
  Globals& operator=(const Globals&) = delete;
  Globals(Globals&&) noexcept;
  Globals& operator=(Globals&&) noexcept;
};

}  // namespace zandolin
