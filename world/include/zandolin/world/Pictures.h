#pragma once
// Picture sizes as the world sees them: a picture's size is the hit box of
// what it shows.

#include <array>
#include <cstdint>

namespace zandolin {

struct PictureSize {
  int32_t Width = 0;
  int32_t Height = 0;
};

// By kind. Index 0 is unused so kinds index directly; a kind outside the
// tables has no picture and no box.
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

}  // namespace zandolin
