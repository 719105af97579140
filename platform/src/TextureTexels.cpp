// What a texture is whatever the device draws with: the picture read and
// turned into texels, kept in memory, and locked for changes. Only making
// the device's own surface from the texels (Restore) is the device's.
#include <algorithm>

#include "zandolin/formats/Bmp.h"
#include "zandolin/platform/Texture.h"

namespace zandolin::platform {
namespace {
// A renderer that names no limit still gets one, so a bitmap header cannot
// ask for gigabytes.
constexpr uint32_t kFallbackMaxTextureSize = 16384;

const char* FormatName(PixelFormat f) {
  switch (f) {
    case PixelFormat::A8R8G8B8:
      return "A8R8G8B8";
    case PixelFormat::A4R4G4B4:
      return "A4R4G4B4";
    case PixelFormat::A1R5G5B5:
      return "A1R5G5B5";
  }
  return "?";
}

}  // namespace

bool DeviceTexture::HasSurface() const { return surface_ != nullptr; }

// The picture's share of the surface's width: 100 texels on a surface of 128 give 0.78125. Before
// a load the width is 0, and 1 is returned instead of dividing by it.
float DeviceTexture::MaxU() const {
  return textureWidth_ == 0 ? 1.0F : static_cast<float>(static_cast<double>(pictureWidth_) / textureWidth_);
}
float DeviceTexture::MaxV() const {
  return textureHeight_ == 0 ? 1.0F
                             : static_cast<float>(static_cast<double>(pictureHeight_) / textureHeight_);
}

// A file that cannot be read leaves the present picture in place, because only LoadFromMemory
// drops it.
bool DeviceTexture::LoadFromFile(FileSource& files, std::string_view name, std::string& error) {
  std::string bytes;
  if (!formats::ReadBmpFile(files, name, bytes, error)) {
    owner_->Log().Write("DeviceTexture.LoadFromFile failed: " + std::string(name) + ": " + error);
    return false;
  }
  return LoadFromMemory(bytes, name, error);
}

bool DeviceTexture::LoadFromMemory(std::string_view bytes, std::string_view name, std::string& error) {
  // The old surface and texels go before decoding starts, so a failed load never leaves the
  // earlier picture showing.
  ReleaseSurface();
  texels_.clear();
  pictureWidth_ = pictureHeight_ = textureWidth_ = textureHeight_ = 0;
  const auto fail = [&](std::string why) {
    error = std::move(why);
    owner_->Log().Write("DeviceTexture.LoadFromFile failed: " + std::string(name) + ": " + error);
    ReleaseSurface();
    texels_.clear();
    return false;
  };

  formats::BmpPicture picture;
  std::string reason;
  if (!formats::DecodeBmp(bytes, picture, reason)) {
    return fail(reason);
  }
  const DeviceCaps& caps = owner_->Caps();
  const uint32_t limit = caps.MaxTextureSize != 0 ? caps.MaxTextureSize : kFallbackMaxTextureSize;
  const formats::TextureSize size = formats::SurfaceSizeFor(picture.Width, picture.Height, caps);
  // The limit is tested against the surface size, which can differ from the picture's own size,
  // and before the texels are made.
  if (size.Width > limit || size.Height > limit) {
    return fail("a " + std::to_string(picture.Width) + " x " + std::to_string(picture.Height) +
                " picture is larger than the device's largest texture (" + std::to_string(limit) + ")");
  }
  // The first format of the game's list that the device takes.
  bool found = false;
  for (PixelFormat wanted : {PixelFormat::A8R8G8B8, PixelFormat::A4R4G4B4, PixelFormat::A1R5G5B5}) {
    if (std::find(caps.TextureFormats.begin(), caps.TextureFormats.end(), wanted) !=
        caps.TextureFormats.end()) {
      format_ = wanted;
      found = true;
      break;
    }
  }
  if (!found) {
    // With no match in the device's list the texels are kept as A8R8G8B8, the one format Upload
    // passes on without expanding.
    format_ = PixelFormat::A8R8G8B8;
  }

  pictureWidth_ = picture.Width;
  pictureHeight_ = picture.Height;
  textureWidth_ = size.Width;
  textureHeight_ = size.Height;
  texels_ = formats::PictureTexels(picture, size, format_, FillColor);
  // Restore reads the texture size and texels_, and Upload reads format_, so all of them must be
  // set before this call.
  if (!Restore(reason)) {
    return fail(reason);
  }
  owner_->Log().Write("DeviceTexture.LoadFromFile " + std::string(name) + ": " +
                      std::to_string(picture.BitsPerPixel) + " bpp, picture " +
                      std::to_string(pictureWidth_) + " x " + std::to_string(pictureHeight_) + ", surface " +
                      std::to_string(textureWidth_) + " x " + std::to_string(textureHeight_) + " " +
                      FormatName(format_));
  return true;
}

// Hands out a view straight onto texels_, not a copy, so the caller writes in the layout of
// format_. The changes reach the device only with Unlock. A second Lock before that is refused, as
// is one without a surface.
bool DeviceTexture::Lock(std::span<uint32_t>& texels, std::string& error) {
  if (surface_ == nullptr || locked_) {
    error = surface_ == nullptr ? "the texture has no surface" : "the texture is locked already";
    owner_->Log().Write("DeviceTexture.Lock failed: " + error);
    return false;
  }
  locked_ = true;
  // The view is valid only while texels_ keeps its storage; loading another picture ends that.
  texels = texels_;
  return true;
}

bool DeviceTexture::Unlock(std::string& error) {
  if (!locked_) {
    error = "the texture is not locked";
    owner_->Log().Write("DeviceTexture.Unlock failed: " + error);
    return false;
  }
  // Cleared before the upload, so a failed Unlock still leaves the texture unlocked and it can be
  // locked again. The changes remain in texels_, from which a later Restore or Unlock sends them
  // once more.
  locked_ = false;
  // The whole texture is sent again, however few texels were changed.
  if (!Upload(error)) {
    owner_->Log().Write("DeviceTexture.Unlock failed: " + error);
    return false;
  }
  return true;
}

}  // namespace zandolin::platform
