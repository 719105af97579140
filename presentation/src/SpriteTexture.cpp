/*
 * Turns picture files into device textures and queues them as quads on the scene. LoadPicture is
 * the way in: it loads the file, makes black clear and hands back a ready texture, or null with
 * the reason in error. The Draw methods leave the texture as it is; each gives the scene four
 * corners and a pointer to it, so it must live until the scene has been drawn.
 */
#include "zandolin/presentation/SpriteTexture.h"

#include <cmath>

namespace zandolin::presentation {
namespace {

constexpr uint32_t kOpaqueWhite = 0xFFFFFFFFU;

using platform::MakeVector2;
using platform::MakeVertex;

}  // namespace

SpriteTexture::SpriteTexture(platform::Video& owner) : DeviceTexture(owner) {}
SpriteTexture::~SpriteTexture() = default;

// The key is packed as red, green, blue, so 255, 0, 255 gives 0xFF00FF, and a plays no part. False
// means that the lock, the keying or the unlock failed.
bool SpriteTexture::SetColorKey(uint8_t a, uint8_t r, uint8_t g, uint8_t b) {
  (void)a;
  const uint32_t key = (static_cast<uint32_t>(r) << 16U) | (static_cast<uint32_t>(g) << 8U) | b;
  std::span<uint32_t> texels;
  std::string error;
  if (!Lock(texels, error)) {
    return false;
  }
  // Only the picture rectangle: the margin keeps its fill colour.
  const bool keyed =
      formats::ApplyColorKey(texels, TextureWidth(), PictureWidth(), PictureHeight(), Format(), key);
  // Unlocked before the keying result is returned, so a failed keying does not leave the texture
  // locked.
  if (!Unlock(error)) {
    return false;
  }
  return keyed;
}

void SpriteTexture::Draw(TSXScene& scene, int32_t x, int32_t y, bool overlay, int32_t blendMode) const {
  const auto w = static_cast<float>(PictureWidth());
  const auto h = static_cast<float>(PictureHeight());
  const float u = MaxU();
  const float v = MaxV();
  scene.PushQuad(MakeVector2(static_cast<float>(x), static_cast<float>(y)),
                 {MakeVertex(kOpaqueWhite, 0, 0, 0, 0), MakeVertex(kOpaqueWhite, w, 0, u, 0),
                  MakeVertex(kOpaqueWhite, 0, h, 0, v), MakeVertex(kOpaqueWhite, w, h, u, v)},
                 this, blendMode, false, overlay, 0.0F);
}

// Swaps the u ends of the corners, so the picture is flipped in place and keeps its top left
// corner at x, y.
void SpriteTexture::DrawMirrored(TSXScene& scene, int32_t x, int32_t y, int32_t blendMode) const {
  const auto w = static_cast<float>(PictureWidth());
  const auto h = static_cast<float>(PictureHeight());
  const float u = MaxU();
  const float v = MaxV();
  scene.PushQuad(MakeVector2(static_cast<float>(x), static_cast<float>(y)),
                 {MakeVertex(kOpaqueWhite, 0, 0, u, 0), MakeVertex(kOpaqueWhite, w, 0, 0, 0),
                  MakeVertex(kOpaqueWhite, 0, h, u, v), MakeVertex(kOpaqueWhite, w, h, 0, v)},
                 this, blendMode, false, true, 0.0F);
}

// Here x, y is the centre. The corners are turned about it by angle, in radians, clockwise for a
// positive one as y grows downwards. A 33 pixel side has half 16 and is drawn 32 long.
void SpriteTexture::DrawRotated(TSXScene& scene, int32_t x, int32_t y, double angle, bool overlay,
                                int32_t blendMode, uint32_t colour) const {
  // Integer halves: an odd side is drawn one pixel short, the whole picture
  // squeezed into it.
  const auto hw = static_cast<double>(PictureWidth() / 2);   // NOLINT(bugprone-integer-division)
  const auto hh = static_cast<double>(PictureHeight() / 2);  // NOLINT(bugprone-integer-division)
  const double c = std::cos(angle);
  const double s = std::sin(angle);
  const auto corner = [&](double cx, double cy, float u, float v) {
    return MakeVertex(colour, static_cast<float>(cx * c - cy * s), static_cast<float>(cx * s + cy * c), u, v);
  };
  const float u = MaxU();
  const float v = MaxV();
  scene.PushQuad(MakeVector2(static_cast<float>(x), static_cast<float>(y)),
                 {corner(-hw, -hh, 0, 0), corner(hw, -hh, u, 0), corner(-hw, hh, 0, v), corner(hw, hh, u, v)},
                 this, blendMode, false, overlay, 0.0F);
}

std::unique_ptr<SpriteTexture> LoadPicture(platform::Video& device, FileSource& files, std::string_view name,
                                           std::string& error) {
  auto picture = std::make_unique<SpriteTexture>(device);
  picture->FillColor = kOpaqueWhite;
  if (!picture->LoadFromFile(files, name, error)) {
    return nullptr;
  }
  if (!picture->SetColorKey(0, 0, 0, 0)) {
    error = "its surface cannot be locked";
    return nullptr;
  }
  return picture;
}

}  // namespace zandolin::presentation
