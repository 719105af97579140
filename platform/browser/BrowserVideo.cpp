// The drawing device of the page: the picture is made in software exactly
// as the frame protocol asks, and the finished window picture is put on the
// page's canvas, which the page enlarges. Text is written by the browser's
// own canvas, so it needs no font file of ours.

#include <emscripten.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>

#include "SoftwarePicture.h"
#include "zandolin/platform/MainWindow.h"
#include "zandolin/platform/PngFile.h"
#include "zandolin/platform/Scene.h"
#include "zandolin/platform/Text.h"
#include "zandolin/platform/Texture.h"
#include "zandolin/platform/Video.h"

// Writes utf8 at size px with the page's canvas into a fresh RGBA buffer
// (malloc'ed, for the caller to free) and its size into *w and *h. Null
// when nothing was written.
// clang-format off
EM_JS(uint8_t*, zandolin_page_text, (const char* utf8, int px, int r, int g, int b, int a, int* w, int* h), {
  const text = UTF8ToString(utf8);
  const page = Module.zandolinPage;
  if (!page || !page.writeText) return 0;
  const got = page.writeText(text, px, r, g, b, a);
  if (!got || got.width <= 0 || got.height <= 0) return 0;
  const bytes = got.width * got.height * 4;
  const out = _malloc(bytes);
  HEAPU8.set(got.data, out);
  HEAP32[w >> 2] = got.width;
  HEAP32[h >> 2] = got.height;
  return out;
});
EM_JS(int, zandolin_page_text_width, (const char* utf8, int px), {
  const page = Module.zandolinPage;
  return page && page.textWidth ? page.textWidth(UTF8ToString(utf8), px) : 0;
});
EM_JS(void, zandolin_page_show, (const uint8_t* rgba, int w, int h), {
  const page = Module.zandolinPage;
  if (page && page.show) page.show(HEAPU8.subarray(rgba, rgba + w * h * 4), w, h);
});
// clang-format on

namespace zandolin::platform {

namespace {

constexpr uint32_t kFormColour = 0xFF00FFFFU;  // the form's aqua, where nothing was drawn yet
constexpr uint32_t kLifeBarColour = 0xFFFF0000U;
constexpr int kLifeBarLeft = 40;
constexpr int kLifeBarTop = 8;
constexpr int kLifeBarHeight = 33;
constexpr const char* kNoFiles = "the page writes no picture files";

// Points at 96 dots an inch, as the desktop's fonts are opened.
int PixelsOf(int pointSize) { return (pointSize * 96 + 36) / 72; }

struct PageText {
  uint8_t* Rgba = nullptr;
  int W = 0;
  int H = 0;
  PageText() = default;
  PageText(const PageText&) = delete;
  PageText& operator=(const PageText&) = delete;
  ~PageText() { std::free(Rgba); }
};

bool WriteOnPage(std::string_view utf8, int pointSize, uint32_t argb, PageText& out) {
  const std::string text(utf8);
  out.Rgba = zandolin_page_text(text.c_str(), PixelsOf(pointSize), static_cast<int>((argb >> 16U) & 0xFFU),
                                static_cast<int>((argb >> 8U) & 0xFFU), static_cast<int>(argb & 0xFFU),
                                static_cast<int>(argb >> 24U), &out.W, &out.H);
  return out.Rgba != nullptr;
}

}  // namespace

struct Video::Impl {
  int W = 0;
  int H = 0;
  DeviceCaps Caps;
  DeviceLog Log;
  std::vector<DeviceTexture*> Textures;
  bool OnPage = false;
  Picture BackBuffer;
  Picture Canvas;              // the window's picture: last present plus text
  Picture Screen;              // the window with its controls
  std::vector<uint8_t> Shown;  // the same as the page's RGBA
  bool LifeVisible = true;
  int32_t LifeWidth = 691;

  void Compose() {
    Screen = Canvas;
    if (LifeVisible && LifeWidth > 0) {
      const int right = std::min(W, kLifeBarLeft + LifeWidth);
      for (int y = kLifeBarTop; y < std::min(H, kLifeBarTop + kLifeBarHeight); ++y) {
        std::fill(Screen.Pixels.begin() + y * W + kLifeBarLeft, Screen.Pixels.begin() + y * W + right,
                  kLifeBarColour);
      }
    }
  }
};

Video::Impl& VideoImpl(Video& video) { return *video.impl_; }

struct DeviceTexture::Surface {
  std::vector<uint32_t> Argb;
};

Video::Video(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
Video::~Video() = default;

std::unique_ptr<Video> Video::CreateForWindow(MainWindow& window, std::string& error) {
  return CreateForWindow(window, PictureFit::Whole, error);
}

std::unique_ptr<Video> Video::CreateForWindow(MainWindow& window, PictureFit /*fit*/, std::string& error) {
  auto video = CreateOffscreen(window.ClientWidth(), window.ClientHeight(), error);
  if (video) {
    // The page enlarges the canvas itself, sharply, whatever the fit.
    video->impl_->OnPage = true;
    video->impl_->Log.Write("device created for the page's canvas");
  }
  return video;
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
  impl->BackBuffer.Resize(width, height, 0xFF000000U);
  impl->Canvas.Resize(width, height, kFormColour);
  impl->Log.Write("device created offscreen (software), " + std::to_string(width) + " x " +
                  std::to_string(height));
  return std::unique_ptr<Video>(new Video(std::move(impl)));
}

int Video::Width() const { return impl_->W; }
int Video::Height() const { return impl_->H; }
const DeviceCaps& Video::Caps() const { return impl_->Caps; }
DeviceLog& Video::Log() { return impl_->Log; }

// Memory of our own is never lost.
int32_t Video::TestCooperativeLevel() const { return kOk; }
bool Video::ResetDevice(std::string& /*error*/) { return true; }
void Video::BeginScene() {}
void Video::EndScene() {}

void Video::Present() { std::swap(impl_->BackBuffer, impl_->Canvas); }

void Video::TextOut(int x, int y, std::string_view utf8, int pointSize) {
  PageText text;
  if (utf8.empty() || !WriteOnPage(utf8, pointSize, 0xFF000000U, text)) {
    return;
  }
  // Window-text black on the form's aqua, as a label is.
  BlendBox(impl_->Canvas, x, y, text.W, text.H, kFormColour);
  BlendRgba(impl_->Canvas, x, y, {text.Rgba, static_cast<size_t>(text.W * text.H * 4)}, text.W, text.H,
            false);
}

int Video::WriteText(int x, int y, std::string_view utf8, int pointSize, uint32_t argb) {
  PageText text;
  if (utf8.empty() || !WriteOnPage(utf8, pointSize, argb, text)) {
    return 0;
  }
  BlendRgba(impl_->Canvas, x, y, {text.Rgba, static_cast<size_t>(text.W * text.H * 4)}, text.W, text.H,
            false);
  return text.W;
}

int Video::TextWidth(std::string_view utf8, int pointSize) {
  if (utf8.empty()) {
    return 0;
  }
  const std::string text(utf8);
  return zandolin_page_text_width(text.c_str(), PixelsOf(pointSize));
}

void Video::FillBox(int x, int y, int width, int height, uint32_t argb) {
  BlendBox(impl_->Canvas, x, y, width, height, argb);
}

void Video::SetLifeBar(bool visible, int32_t width) {
  impl_->LifeVisible = visible;
  impl_->LifeWidth = width;
}

void Video::ShowWindow() {
  Impl& d = *impl_;
  d.Compose();
  if (!d.OnPage) {
    return;
  }
  d.Shown.resize(d.Screen.Pixels.size() * 4U);
  uint8_t* out = d.Shown.data();
  for (const uint32_t p : d.Screen.Pixels) {
    *out++ = static_cast<uint8_t>(p >> 16U);
    *out++ = static_cast<uint8_t>(p >> 8U);
    *out++ = static_cast<uint8_t>(p);
    *out++ = 255;
  }
  zandolin_page_show(d.Shown.data(), d.W, d.H);
}

void Video::RefreshWindow() {
  if (!impl_->Screen.Pixels.empty()) {
    ShowWindow();
  }
}

// The page hands the game picture pixels already.
bool Video::PictureAt(int windowX, int windowY, int& x, int& y) {
  if (windowX < 0 || windowY < 0 || windowX >= impl_->W || windowY >= impl_->H) {
    return false;
  }
  x = windowX;
  y = windowY;
  return true;
}

std::string Video::EnlargedBy() const { return "the page"; }

bool Video::ReadWindow(std::vector<uint32_t>& argb, std::string& /*error*/) {
  if (impl_->Screen.Pixels.empty()) {
    impl_->Compose();
  }
  argb = impl_->Screen.Pixels;
  for (uint32_t& p : argb) {
    p |= 0xFF000000U;
  }
  return true;
}

bool Video::SaveScreenshot(const std::string& /*path*/, std::string& error) {
  error = kNoFiles;
  return false;
}

DeviceTexture::DeviceTexture(Video& owner) : owner_(&owner) { VideoImpl(owner).Textures.push_back(this); }

DeviceTexture::~DeviceTexture() {
  auto& list = VideoImpl(*owner_).Textures;
  list.erase(std::remove(list.begin(), list.end(), this), list.end());
}

void DeviceTexture::ReleaseSurface() { surface_.reset(); }

bool DeviceTexture::Restore(std::string& error) {
  if (texels_.empty()) {
    return true;
  }
  surface_ = std::make_unique<Surface>();
  return Upload(error);
}

bool DeviceTexture::Upload(std::string& /*error*/) {
  if (!surface_) {
    return true;
  }
  surface_->Argb.resize(texels_.size());
  std::transform(texels_.begin(), texels_.end(), surface_->Argb.begin(),
                 [this](uint32_t t) { return formats::ExpandToArgb(format_, t); });
  return true;
}

struct TSXScene::Batcher {};

TSXScene::TSXScene(Video& device) : device_(&device) {}
TSXScene::~TSXScene() = default;

void TSXScene::Clear(uint32_t flags, uint32_t colour, float /*depth*/, uint32_t /*stencil*/) {
  if ((flags & 1U) != 0) {
    VideoImpl(*device_).BackBuffer.Fill(colour);
  }
}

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
  Picture& target = VideoImpl(*device_).BackBuffer;
  // Without a depth buffer the depth layer keeps queue order too; it is
  // drawn wholly before the overlay layer.
  for (const bool overlay : {false, true}) {
    for (const TSXQuad& q : queue_) {
      if (q.Overlay == overlay && q.Step >= 0) {
        steps_[static_cast<size_t>(q.Step)](PixelView{target.Pixels, target.W, target.H});
        continue;
      }
      const DeviceTexture::Surface* surface = q.Texture != nullptr ? q.Texture->NativeSurface() : nullptr;
      if (q.Overlay != overlay || surface == nullptr) {
        continue;
      }
      DrawQuad(target, q,
               TexelView{surface->Argb, static_cast<int>(q.Texture->TextureWidth()),
                         static_cast<int>(q.Texture->TextureHeight())});
    }
  }
  queue_.clear();
  steps_.clear();
}

bool SavePng(const std::string& /*path*/, const std::vector<uint32_t>& /*argb*/, int /*width*/,
             int /*height*/, std::string& error) {
  error = kNoFiles;
  return false;
}

bool LoadPng(const std::string& /*path*/, std::vector<uint32_t>& /*argb*/, int& /*width*/, int& /*height*/,
             std::string& error) {
  error = "the page reads no PNG pictures";
  return false;
}

// The page's canvas writes with the browser's fonts.
std::string FindFontFile(std::string_view /*family*/) { return {}; }

}  // namespace zandolin::platform
