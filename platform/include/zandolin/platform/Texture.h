#pragma once
// A picture on the drawing device. The texture keeps its texels in system
// memory as well (a managed pool), so a device reset restores it without the
// picture being loaded again.

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "zandolin/formats/FileSource.h"
#include "zandolin/formats/TexturePixels.h"
#include "zandolin/platform/Video.h"

namespace zandolin::platform {

class DeviceTexture {
 public:
  // Registers with the device, which must outlive the texture.
  explicit DeviceTexture(Video& owner);
  virtual ~DeviceTexture();
  DeviceTexture(const DeviceTexture&) = delete;
  DeviceTexture& operator=(const DeviceTexture&) = delete;

  // ARGB written into the whole surface when it is created.
  uint32_t FillColor = 0;

  // Reads the bitmap named name (the game's spelling, e.g. "pic\E1.bmp")
  // through files, creates the surface and puts the picture at its
  // top-left. On failure the texture keeps no surface, the failure is in the
  // device log, and error says why.
  [[nodiscard]] bool LoadFromFile(FileSource& files, std::string_view name, std::string& error);
  [[nodiscard]] bool LoadFromMemory(std::string_view bytes, std::string_view name, std::string& error);

  [[nodiscard]] bool HasSurface() const;
  [[nodiscard]] uint32_t PictureWidth() const { return pictureWidth_; }
  [[nodiscard]] uint32_t PictureHeight() const { return pictureHeight_; }
  [[nodiscard]] uint32_t TextureWidth() const { return textureWidth_; }
  [[nodiscard]] uint32_t TextureHeight() const { return textureHeight_; }
  [[nodiscard]] float MaxU() const;
  [[nodiscard]] float MaxV() const;
  [[nodiscard]] PixelFormat Format() const { return format_; }
  [[nodiscard]] Video& Owner() const { return *owner_; }

  // The surface's texels in its format, row by row, TextureWidth per row.
  // Unlock puts the changes on the device. Lock fails without a surface.
  [[nodiscard]] bool Lock(std::span<uint32_t>& texels, std::string& error);
  [[nodiscard]] bool Unlock(std::string& error);

  struct Surface;
  [[nodiscard]] Surface* NativeSurface() const { return surface_.get(); }
  // The device was reset: the surface is made again from the kept texels.
  [[nodiscard]] bool Restore(std::string& error);

 private:
  bool Upload(std::string& error);
  // Drops the device's surface; the kept texels stay.
  void ReleaseSurface();

  Video* owner_;
  std::unique_ptr<Surface> surface_;
  std::vector<uint32_t> texels_;
  uint32_t pictureWidth_ = 0;
  uint32_t pictureHeight_ = 0;
  uint32_t textureWidth_ = 0;
  uint32_t textureHeight_ = 0;
  PixelFormat format_ = PixelFormat::A8R8G8B8;
  bool locked_ = false;
};

}  // namespace zandolin::platform
