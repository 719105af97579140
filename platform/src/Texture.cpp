/*
 * Ties a texture to its Video's device: it is listed there for as long as it lives, and its texels
 * in memory are the source from which the SDL texture is made. Restore creates that surface anew
 * and fills it through Upload, so it can be repeated after ReleaseSurface.
 */
#include "zandolin/platform/Texture.h"

#include <algorithm>

#include "VideoInternal.h"

namespace zandolin::platform {

DeviceTexture::DeviceTexture(Video& owner) : owner_(&owner) { VideoImpl(owner).Textures.push_back(this); }

// Reaches into the owner, so the Video must outlive its textures.
DeviceTexture::~DeviceTexture() {
  auto& list = VideoImpl(*owner_).Textures;
  list.erase(std::remove(list.begin(), list.end(), this), list.end());
}

void DeviceTexture::ReleaseSurface() { surface_.reset(); }

bool DeviceTexture::Restore(std::string& error) {
  // With no picture loaded there is nothing to rebuild, which counts as success.
  if (texels_.empty()) {
    return true;
  }
  surface_.reset();
  auto s = std::make_unique<Surface>();
  Video::Impl& device = VideoImpl(*owner_);
  s->Texture = SDL_CreateTexture(device.Renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC,
                                 static_cast<int>(textureWidth_), static_cast<int>(textureHeight_));
  if (s->Texture == nullptr) {
    error = std::string("cannot create a surface: ") + SDL_GetError();
    return false;
  }
  SDL_SetTextureScaleMode(s->Texture, SDL_ScaleModeNearest);
  surface_ = std::move(s);
  return Upload(error);
}

// Needs an existing surface_, which it uses unchecked.
bool DeviceTexture::Upload(std::string& error) {
  int rc = 0;
  if (format_ == PixelFormat::A8R8G8B8) {
    rc = SDL_UpdateTexture(surface_->Texture, nullptr, texels_.data(), static_cast<int>(textureWidth_ * 4));
  } else {
    // The surface is ARGB8888 whatever format_ says, so other formats are expanded into a
    // temporary and texels_ keeps its own format.
    std::vector<uint32_t> argb(texels_.size());
    std::transform(texels_.begin(), texels_.end(), argb.begin(),
                   [this](uint32_t t) { return formats::ExpandToArgb(format_, t); });
    rc = SDL_UpdateTexture(surface_->Texture, nullptr, argb.data(), static_cast<int>(textureWidth_ * 4));
  }
  if (rc != 0) {
    error = std::string("cannot fill the surface: ") + SDL_GetError();
    return false;
  }
  return true;
}

}  // namespace zandolin::platform
