#pragma once
// The game's picture: a device texture with a colour key and three ways of
// queuing the whole picture as one quad: upright, rotated about its centre
// and mirrored left-right. PictureWidth and PictureHeight of the ball, wall
// and enemy pictures are also the world's hit boxes.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "zandolin/formats/FileSource.h"
#include "zandolin/platform/Scene.h"
#include "zandolin/platform/Texture.h"

namespace zandolin::presentation {

using platform::TSXScene;

class SpriteTexture : public platform::DeviceTexture {
 public:
  explicit SpriteTexture(platform::Video& owner);
  ~SpriteTexture() override;

  // Every picture pixel whose red, green and blue equal the key's becomes
  // transparent, every other one opaque; the key's alpha takes no part.
  // False (with the failure in the device log) when the surface cannot be
  // locked, e.g. before anything was loaded.
  [[nodiscard]] bool SetColorKey(uint8_t a, uint8_t r, uint8_t g, uint8_t b);

  // Top-left corner at screen pixel (x, y), 1:1.
  void Draw(TSXScene& scene, int32_t x, int32_t y, bool overlay, int32_t blendMode) const;
  // Centre at (x, y), turned by angle radians, clockwise on the screen for
  // positive angles. colour (ARGB) is multiplied with every texel.
  void DrawRotated(TSXScene& scene, int32_t x, int32_t y, double angle, bool overlay, int32_t blendMode,
                   uint32_t colour = 0xFFFFFFFFU) const;
  // As Draw on the overlay layer, with the picture's left column at the right.
  void DrawMirrored(TSXScene& scene, int32_t x, int32_t y, int32_t blendMode) const;
};

// How the game loads every picture: a new texture on the device, filled
// opaque white, the bitmap loaded, black keyed out. Null with the reason on
// failure.
[[nodiscard]] std::unique_ptr<SpriteTexture> LoadPicture(platform::Video& device, FileSource& files,
                                                         std::string_view name, std::string& error);

}  // namespace zandolin::presentation
