// The drawing device of a build without SDL: it keeps every texture's texels
// and the frame protocol, so the game loads, checks and sizes its pictures
// exactly as the desktop build does, but it draws nothing. Such a build
// plays, records and dumps; it takes no screenshots.

#include <algorithm>
#include <memory>
#include <string>

#include "zandolin/platform/PngFile.h"
#include "zandolin/platform/Scene.h"
#include "zandolin/platform/Text.h"
#include "zandolin/platform/Texture.h"
#include "zandolin/platform/Video.h"

namespace zandolin::platform {

namespace {
constexpr const char* kNoPictures = "this build draws no pictures";
}  // namespace

struct Video::Impl {
  int W = 0;
  int H = 0;
  DeviceCaps Caps;
  DeviceLog Log;
  std::vector<DeviceTexture*> Textures;
};

Video::Impl& VideoImpl(Video& video) { return *video.impl_; }

struct DeviceTexture::Surface {};

Video::Video(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
Video::~Video() = default;

std::unique_ptr<Video> Video::CreateForWindow(MainWindow& window, std::string& error) {
  return CreateForWindow(window, PictureFit::Whole, error);
}

std::unique_ptr<Video> Video::CreateForWindow(MainWindow& /*window*/, PictureFit /*fit*/,
                                              std::string& error) {
  error = std::string("cannot draw onto a window: ") + kNoPictures;
  return nullptr;
}

std::unique_ptr<Video> Video::CreateOffscreen(int width, int height, std::string& error) {
  return CreateOffscreen(width, height, DeviceCaps{}, error);
}

std::unique_ptr<Video> Video::CreateOffscreen(int width, int height, const DeviceCaps& caps,
                                              std::string& error) {
  if (width <= 0 || height <= 0) {
    error = "offscreen target needs a size";
    return nullptr;
  }
  auto impl = std::make_unique<Impl>();
  impl->W = width;
  impl->H = height;
  impl->Caps = caps;
  impl->Log.Write("device created offscreen (no drawing), " + std::to_string(width) + " x " +
                  std::to_string(height));
  return std::unique_ptr<Video>(new Video(std::move(impl)));
}

int Video::Width() const { return impl_->W; }
int Video::Height() const { return impl_->H; }
const DeviceCaps& Video::Caps() const { return impl_->Caps; }
DeviceLog& Video::Log() { return impl_->Log; }

// Nothing here can be lost.
int32_t Video::TestCooperativeLevel() const { return kOk; }
bool Video::ResetDevice(std::string& /*error*/) { return true; }
void Video::BeginScene() {}
void Video::EndScene() {}
void Video::Present() {}
void Video::TextOut(int /*x*/, int /*y*/, std::string_view /*utf8*/, int /*pointSize*/) {}
int Video::WriteText(int /*x*/, int /*y*/, std::string_view /*utf8*/, int /*pointSize*/, uint32_t /*argb*/) {
  return 0;
}
int Video::TextWidth(std::string_view /*utf8*/, int /*pointSize*/) { return 0; }
void Video::FillBox(int /*x*/, int /*y*/, int /*width*/, int /*height*/, uint32_t /*argb*/) {}
void Video::SetLifeBar(bool /*visible*/, int32_t /*width*/) {}
void Video::ShowWindow() {}
void Video::RefreshWindow() {}
bool Video::PictureAt(int /*windowX*/, int /*windowY*/, int& /*x*/, int& /*y*/) { return false; }
std::string Video::EnlargedBy() const { return "nothing"; }

bool Video::ReadWindow(std::vector<uint32_t>& /*argb*/, std::string& error) {
  error = kNoPictures;
  return false;
}

bool Video::SaveScreenshot(const std::string& /*path*/, std::string& error) {
  error = kNoPictures;
  return false;
}

DeviceTexture::DeviceTexture(Video& owner) : owner_(&owner) { VideoImpl(owner).Textures.push_back(this); }

DeviceTexture::~DeviceTexture() {
  auto& list = VideoImpl(*owner_).Textures;
  list.erase(std::remove(list.begin(), list.end(), this), list.end());
}

void DeviceTexture::ReleaseSurface() { surface_.reset(); }

bool DeviceTexture::Restore(std::string& /*error*/) {
  if (!texels_.empty()) {
    surface_ = std::make_unique<Surface>();
  }
  return true;
}

bool DeviceTexture::Upload(std::string& /*error*/) { return true; }

struct TSXScene::Batcher {};

// Nothing is drawn, so the device is never asked for anything.
TSXScene::TSXScene(Video& device) : device_(&device) { (void)device_; }
TSXScene::~TSXScene() = default;

void TSXScene::Clear(uint32_t /*flags*/, uint32_t /*colour*/, float /*depth*/, uint32_t /*stencil*/) {}

void TSXScene::PushQuad(TVector2 position, const std::array<TSXVertex, 4>& vertices,
                        const DeviceTexture* texture, int32_t blendMode, bool smooth, bool overlay,
                        float depth) {
  queue_.push_back(TSXQuad{position, vertices, texture, blendMode, smooth, overlay, depth});
}

void TSXScene::PushPixels(PixelStep step, bool overlay) {
  TSXQuad q{};
  q.Overlay = overlay;
  q.Step = static_cast<int32_t>(steps_.size());
  steps_.push_back(std::move(step));
  queue_.push_back(q);
}

void TSXScene::Render() {
  queue_.clear();
  steps_.clear();
}

bool SavePng(const std::string& /*path*/, const std::vector<uint32_t>& /*argb*/, int /*width*/,
             int /*height*/, std::string& error) {
  error = kNoPictures;
  return false;
}

bool LoadPng(const std::string& /*path*/, std::vector<uint32_t>& /*argb*/, int& /*width*/, int& /*height*/,
             std::string& error) {
  error = "this build reads no PNG pictures";
  return false;
}

std::string FindFontFile(std::string_view /*family*/) { return {}; }

}  // namespace zandolin::platform
