/*
 * Draws the game's picture with SDL's software renderer into plain memory, then hands it to a
 * window display or to a caller's buffer. One renderer serves several pixel blocks: Aim points its
 * surface at the back buffer, at the canvas or at the place where the window's picture is
 * composed, and the public methods that aim elsewhere return to the back buffer at the end.
 * Present swaps the finished frame into the canvas; text and boxes go on that canvas afterwards,
 * and ShowWindow copies it, adds the life bar and shows the result. An event watch notes lost
 * targets, and ResetDevice restores them.
 */
#include "zandolin/platform/Video.h"

#include <SDL_image.h>

#include <cstring>
#include <utility>

#include "MainWindowInternal.h"
#include "VideoInternal.h"
#include "zandolin/platform/Text.h"

namespace zandolin::platform {
namespace {

// The form's colour clAqua shows wherever nothing has been drawn yet.
constexpr SDL_Color kFormColour{0, 255, 255, 255};
constexpr SDL_Color kWindowText{0, 0, 0, 255};
constexpr SDL_Color kLifeBarColour{255, 0, 0, 255};
constexpr int kLifeBarLeft = 40;
constexpr int kLifeBarTop = 8;
constexpr int kLifeBarHeight = 33;
// At 96 dots and 72 points to the inch, a 12-point font gets an em of 12 * 96 / 72 = 16 pixels.
constexpr unsigned kScreenDpi = 96;

// SDL may call a watch on whatever thread adds the event, so this touches nothing but two atomic
// flags. The real work waits for ResetDevice.
int SDLCALL WatchDeviceEvents(void* user, SDL_Event* event) {
  auto* device = static_cast<Video::Impl*>(user);
  if (event->type == SDL_RENDER_DEVICE_RESET) {
    // Set before Lost, so a thread that sees Lost finds this flag already raised.
    device->DeviceRecreated = true;
    device->Lost = true;
  } else if (event->type == SDL_RENDER_TARGETS_RESET) {
    device->Lost = true;
  }
  // SDL ignores what an event watch returns.
  return 1;
}

// Packs the channels in the order of SDL_PIXELFORMAT_ARGB8888: kFormColour becomes 0xFF00FFFF.
uint32_t ArgbOf(SDL_Color c) {
  return (uint32_t{c.a} << 24U) | (uint32_t{c.r} << 16U) | (uint32_t{c.g} << 8U) | uint32_t{c.b};
}

// Neither failure in here stops the device: without events no loss is reported, without TTF no
// text is written. The two flags tell the destructor what there is to undo.
std::unique_ptr<Video::Impl> StartDevice() {
  auto impl = std::make_unique<Video::Impl>();
  // The device hears of lost targets through the event queue.
  if (SDL_InitSubSystem(SDL_INIT_EVENTS) == 0) {
    impl->EventsReady = true;
    // The watch keeps the bare address, so the Impl has to stay at its place on the heap until the
    // destructor removes the watch.
    SDL_AddEventWatch(&WatchDeviceEvents, impl.get());
  }
  if (TTF_Init() == 0) {
    impl->TtfReady = true;
  } else {
    impl->Log.Write(std::string("TTF_Init failed, no text will be written: ") + TTF_GetError());
  }
  return impl;
}

}  // namespace

// The order counts: textures go before the renderer that made them, fonts are closed before
// TTF_Quit, and the surface is freed after the renderer that draws into it.
Video::Impl::~Impl() {
  Display.reset();
  ForgetWords();
  for (const auto& [size, font] : Fonts) {
    TTF_CloseFont(font);
  }
  if (Label != nullptr) {
    SDL_DestroyTexture(Label);
  }
  if (Font != nullptr) {
    TTF_CloseFont(Font);
  }
  if (TtfReady) {
    TTF_Quit();
  }
  DestroyTargets();
  if (Renderer != nullptr) {
    SDL_DestroyRenderer(Renderer);
  }
  if (Offscreen != nullptr) {
    // Aim leaves the surface pointing into one of the vectors. SDL_FreeSurface must get back the
    // block SDL allocated, or it would free memory that a vector owns.
    Offscreen->pixels = OwnPixels;
    SDL_FreeSurface(Offscreen);
  }
  if (EventsReady) {
    SDL_DelEventWatch(&WatchDeviceEvents, this);
    SDL_QuitSubSystem(SDL_INIT_EVENTS);
  }
}

// Needs W, H, Renderer and Offscreen to be set. Filling the vectors may move their memory, so the
// renderer is aimed again afterwards.
bool Video::Impl::CreateTargets(std::string& /*error*/) {
  const auto size = static_cast<size_t>(W) * static_cast<size_t>(H);
  BackBuffer.assign(size, ArgbOf(SDL_Color{0, 0, 0, 255}));
  Canvas.assign(size, ArgbOf(kFormColour));
  AimAtBackBuffer();
  return true;
}

void Video::Impl::Aim(void* pixels) {
  // Draws queued for the pictures aimed at before land there first.
  SDL_RenderFlush(Renderer);
  SDL_SetRenderTarget(Renderer, nullptr);
  // The software renderer draws to whatever this pointer holds, so changing it redirects later
  // draws without a copy. The block must have H rows of the offscreen's pitch.
  Offscreen->pixels = pixels;
}

// Opened fonts stay in the map until the destructor, so changing between sizes costs nothing. They
// are separate from Font, which holds the one size TextOut used last.
TTF_Font* Video::Impl::FontOfSize(int pointSize) {
  if (const auto at = Fonts.find(pointSize); at != Fonts.end()) {
    return at->second;
  }
  // EnsureFont finds the form's font file and says in the log what it took.
  if (!TtfReady || (!FontLooked && !EnsureFont(pointSize)) || FontFile.empty()) {
    return nullptr;
  }
  TTF_Font* font = TTF_OpenFontDPI(FontFile.c_str(), pointSize, kScreenDpi, kScreenDpi);
  if (font == nullptr) {
    Log.Write("cannot open font " + FontFile + ": " + TTF_GetError());
    return nullptr;
  }
  Fonts.emplace(pointSize, font);
  return font;
}

// The map holds bare pointers, so clearing it alone would leak the textures. Iterators into the
// cache are void afterwards.
void Video::Impl::ForgetWords() {
  for (auto& [key, words] : WordCache) {
    SDL_DestroyTexture(words.Texture);
  }
  WordCache.clear();
}

// Just the label goes here; the two pictures are vectors, which CreateTargets fills afresh.
void Video::Impl::DestroyTargets() {
  if (Label != nullptr) {
    SDL_DestroyTexture(Label);
    Label = nullptr;
  }
  LabelText.clear();
}

// Leaves the renderer aimed at pixels with the bar possibly still queued. The caller must flush,
// through SDL_RenderPresent or AimAtBackBuffer, before reading them.
void Video::Impl::Compose(void* pixels) {
  // Comes before the copy because its flush lands text and boxes still queued for the canvas.
  Aim(pixels);
  const auto row = static_cast<size_t>(W) * sizeof(uint32_t);
  for (int y = 0; y < H; ++y) {
    std::memcpy(static_cast<char*>(pixels) + static_cast<size_t>(y) * static_cast<size_t>(Offscreen->pitch),
                Canvas.data() + static_cast<size_t>(y) * static_cast<size_t>(W), row);
  }
  // The life bar is a control of its own, so it covers the picture and any
  // text written on the window.
  if (LifeVisible && LifeWidth > 0) {
    // The width is in pixels: the starting value of 691 covers x from 40 to 730.
    const SDL_Rect bar{kLifeBarLeft, kLifeBarTop, LifeWidth, kLifeBarHeight};
    // FillBox leaves the renderer blending, so the mode is set again here.
    SDL_SetRenderDrawBlendMode(Renderer, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(Renderer, kLifeBarColour.r, kLifeBarColour.g, kLifeBarColour.b, kLifeBarColour.a);
    SDL_RenderFillRect(Renderer, &bar);
  }
}

// Makes Font the form's font at pointSize. The file is looked for once; an empty FontFile after
// that means no further font gets opened, here or in FontOfSize.
bool Video::Impl::EnsureFont(int pointSize) {
  if (!TtfReady) {
    return false;
  }
  if (Font != nullptr && FontPoints == pointSize) {
    return true;
  }
  if (!FontLooked) {
    FontLooked = true;
    FontFile = FindFontFile(kFormFontFamily);
    Log.Write(FontFile.empty() ? std::string("no font found for the form's font, text is not written")
                               : "form font " + std::string(kFormFontFamily) + " -> " + FontFile);
  }
  if (FontFile.empty()) {
    return false;
  }
  if (Font != nullptr) {
    TTF_CloseFont(Font);
    Font = nullptr;
  }
  Font = TTF_OpenFontDPI(FontFile.c_str(), pointSize, kScreenDpi, kScreenDpi);
  if (Font == nullptr) {
    Log.Write("cannot open font " + FontFile + ": " + TTF_GetError());
    // Makes the failure lasting, so the same line is not logged again with each text.
    FontFile.clear();
    return false;
  }
  FontPoints = pointSize;
  // The label was made in the old size, and TextOut compares nothing but its text, so it would be
  // reused wrongly if it stayed.
  if (Label != nullptr) {
    SDL_DestroyTexture(Label);
    Label = nullptr;
  }
  LabelText.clear();
  return true;
}

Video::Impl& VideoImpl(Video& video) { return *video.impl_; }

Video::Video(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
Video::~Video() = default;

std::unique_ptr<Video> Video::CreateForWindow(MainWindow& window, std::string& error) {
  return CreateForWindow(window, PictureFit::Whole, error);
}

// Without a native window the plain offscreen device is returned: it has no Display, and
// ShowWindow then composes into the offscreen alone.
std::unique_ptr<Video> Video::CreateForWindow(MainWindow& window, PictureFit fit, std::string& error) {
  SDL_Window* native = NativeWindow(window);
  auto video = CreateOffscreen(window.ClientWidth(), window.ClientHeight(), error);
  if (video == nullptr || native == nullptr) {
    return video;
  }
  Impl& d = *video->impl_;
  // The picture is made offscreen exactly as headless, and only the last
  // step, the enlargement onto the window, differs.
  d.Window = &window;
  d.Fit = fit;
  const Enlarger enlarge = window.Enlarge();
  // Software rules OpenGL out, Accelerated keeps it even on a driver that rasterises on the
  // processor, and with other values the driver's name decides.
  d.Display =
      WindowDisplay::Create(native, enlarge != Enlarger::Software, enlarge == Enlarger::Accelerated, d.Log);
  d.Log.Write("device created for the window: " + std::to_string(d.W) + " x " + std::to_string(d.H) +
              ", shown " + std::to_string(window.Scale()) + " times as large, enlarged by " +
              d.Display->Name());
  return video;
}

std::unique_ptr<Video> Video::CreateOffscreen(int width, int height, std::string& error) {
  return CreateOffscreen(width, height, DeviceCaps{}, error);
}

// Returns on failure need no clean-up of their own: impl goes out of scope and its destructor
// frees what exists so far.
std::unique_ptr<Video> Video::CreateOffscreen(int width, int height, const DeviceCaps& caps,
                                              std::string& error) {
  if (width <= 0 || height <= 0) {
    error = "offscreen target needs a size";
    return nullptr;
  }
  auto impl = StartDevice();
  impl->Caps = caps;
  impl->Offscreen = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
  if (impl->Offscreen == nullptr) {
    error = std::string("cannot create the offscreen target: ") + SDL_GetError();
    return nullptr;
  }
  // Stored before the checks below, since the destructor puts this pointer back into the surface
  // on their failure too.
  impl->OwnPixels = impl->Offscreen->pixels;
  // Aim replaces these pixels with vectors of width x height numbers, so a row must be exactly
  // that long: 640 pixels need a pitch of 2560 bytes.
  if (impl->Offscreen->pitch != width * static_cast<int>(sizeof(uint32_t))) {
    error = "the offscreen target's rows are not packed";
    return nullptr;
  }
  impl->Renderer = SDL_CreateSoftwareRenderer(impl->Offscreen);
  if (impl->Renderer == nullptr) {
    error = std::string("cannot create the software renderer: ") + SDL_GetError();
    return nullptr;
  }
  impl->W = width;
  impl->H = height;
  if (!impl->CreateTargets(error)) {
    return nullptr;
  }
  impl->Log.Write("device created offscreen (software), " + std::to_string(width) + " x " +
                  std::to_string(height));
  return std::unique_ptr<Video>(new Video(std::move(impl)));
}

int Video::Width() const { return impl_->W; }
int Video::Height() const { return impl_->H; }
const DeviceCaps& Video::Caps() const { return impl_->Caps; }
DeviceLog& Video::Log() { return impl_->Log; }

// Reads the flag without clearing it, so the answer stays kDeviceNotReset until ResetDevice is
// called.
int32_t Video::TestCooperativeLevel() const { return impl_->Lost ? kDeviceNotReset : kOk; }

bool Video::ResetDevice(std::string& error) {
  Impl& d = *impl_;
  // Cleared first, so that a loss reported during the work below raises it again. A failed reset
  // leaves it cleared too and is told by the return value.
  d.Lost = false;
  // Lost targets keep their objects, and the window keeps what it showed.
  // A device made anew has nothing left: its targets are made again and the
  // form's colour shows until the next present.
  if (d.DeviceRecreated.exchange(false)) {
    if (d.Display) {
      d.Display->Reset();
    }
    d.DestroyTargets();
    d.ForgetWords();
    if (!d.CreateTargets(error)) {
      d.Log.Write("ResetDevice failed: " + error);
      return false;
    }
  }
  // The first texture that fails ends the reset, and those after it in the list are left as they
  // were.
  for (DeviceTexture* t : d.Textures) {
    if (!t->Restore(error)) {
      d.Log.Write("ResetDevice failed: " + error);
      return false;
    }
  }
  d.Log.Write("device reset, " + std::to_string(d.Textures.size()) + " textures restored");
  return true;
}

void Video::BeginScene() { impl_->AimAtBackBuffer(); }

void Video::EndScene() {}

void Video::Present() {
  // The back buffer is discarded by presenting (every frame clears it
  // first), so the two targets simply change places.
  Impl& d = *impl_;
  SDL_RenderFlush(d.Renderer);
  // Swapping vectors exchanges their memory blocks without copying a pixel. The renderer still
  // points at the block that is now the canvas, so it must be aimed again, or the next frame would
  // be drawn over the picture on show.
  std::swap(d.BackBuffer, d.Canvas);
  d.AimAtBackBuffer();
}

// Writes black letters on a solid box of the form's colour. One label is kept, so repeating the
// same text in the same size just copies the texture again.
void Video::TextOut(int x, int y, std::string_view utf8, int pointSize) {
  Impl& d = *impl_;
  if (utf8.empty() || !d.EnsureFont(pointSize)) {
    return;
  }
  if (d.Label == nullptr || d.LabelText != utf8) {
    if (d.Label != nullptr) {
      SDL_DestroyTexture(d.Label);
      d.Label = nullptr;
    }
    const std::string text(utf8);
    SDL_Surface* s = TTF_RenderUTF8_Shaded(d.Font, text.c_str(), kWindowText, kFormColour);
    if (s == nullptr) {
      d.Log.Write("cannot write text: " + std::string(TTF_GetError()));
      return;
    }
    d.Label = SDL_CreateTextureFromSurface(d.Renderer, s);
    d.LabelW = s->w;
    d.LabelH = s->h;
    SDL_FreeSurface(s);
    if (d.Label == nullptr) {
      return;
    }
    SDL_SetTextureBlendMode(d.Label, SDL_BLENDMODE_NONE);
    d.LabelText = text;
  }
  const SDL_Rect at{x, y, d.LabelW, d.LabelH};
  // Text goes over the frame last presented and stays there until Present swaps the canvas away,
  // so it has to be written after Present.
  d.Aim(d.Canvas.data());
  SDL_RenderCopy(d.Renderer, d.Label, nullptr, &at);
  d.AimAtBackBuffer();
}

// Blends the letters over the canvas without a box behind them, and returns the width of the text
// in pixels, or 0 when nothing was drawn.
int Video::WriteText(int x, int y, std::string_view utf8, int pointSize, uint32_t argb) {
  Impl& d = *impl_;
  if (utf8.empty()) {
    return 0;
  }
  auto key = std::make_tuple(pointSize, argb, std::string(utf8));
  auto at = d.WordCache.find(key);
  if (at == d.WordCache.end()) {
    TTF_Font* font = d.FontOfSize(pointSize);
    if (font == nullptr) {
      return 0;
    }
    // The casts keep the low eight bits: 0xFF102030 gives red 0x10, green 0x20, blue 0x30 and
    // alpha 0xFF.
    const SDL_Color colour{static_cast<Uint8>(argb >> 16), static_cast<Uint8>(argb >> 8),
                           static_cast<Uint8>(argb), static_cast<Uint8>(argb >> 24)};
    // The key's own string is used because a string_view need not end in a zero.
    SDL_Surface* s = TTF_RenderUTF8_Blended(font, std::get<2>(key).c_str(), colour);
    if (s == nullptr) {
      d.Log.Write("cannot write text: " + std::string(TTF_GetError()));
      return 0;
    }
    Impl::Words words{SDL_CreateTextureFromSurface(d.Renderer, s), s->w, s->h};
    SDL_FreeSurface(s);
    if (words.Texture == nullptr) {
      return 0;
    }
    SDL_SetTextureBlendMode(words.Texture, SDL_BLENDMODE_BLEND);
    // Times and counts change from card to card; the cache stays small.
    constexpr std::size_t kMostWords = 128;
    // With 128 entries present, the next new one empties the whole cache first. The iterator is
    // taken afresh from emplace below, so none outlives the clearing.
    if (d.WordCache.size() >= kMostWords) {
      d.ForgetWords();
    }
    at = d.WordCache.emplace(std::move(key), words).first;
  }
  const SDL_Rect to{x, y, at->second.W, at->second.H};
  d.Aim(d.Canvas.data());
  SDL_RenderCopy(d.Renderer, at->second.Texture, nullptr, &to);
  d.AimAtBackBuffer();
  return at->second.W;
}

// Measures with the font WriteText uses and makes no texture. Empty text, a missing font and a
// failed measurement all give 0.
int Video::TextWidth(std::string_view utf8, int pointSize) {
  TTF_Font* font = utf8.empty() ? nullptr : impl_->FontOfSize(pointSize);
  int w = 0;
  int h = 0;
  const std::string text(utf8);
  return font != nullptr && TTF_SizeUTF8(font, text.c_str(), &w, &h) == 0 ? w : 0;
}

// Turns a window position back into a picture pixel through the same PictureRect that placed the
// picture. On the border it returns false and leaves x and y untouched.
bool Video::PictureAt(int windowX, int windowY, int& x, int& y) {
  const Impl& d = *impl_;
  SDL_Window* window = d.Window != nullptr ? NativeWindow(*d.Window) : nullptr;
  int w = d.W;
  int h = d.H;
  if (window != nullptr) {
    SDL_GetWindowSize(window, &w, &h);
  }
  // As the picture was put there: a sharp-bilinear window is filled too.
  const bool fill = d.Window != nullptr && FillsAnySize(d.Fit, d.Window->Fullscreen());
  const SDL_Rect at = PictureRect(w, h, d.W, d.H, fill);
  if (at.w <= 0 || at.h <= 0 || windowX < at.x || windowY < at.y || windowX >= at.x + at.w ||
      windowY >= at.y + at.h) {
    return false;
  }
  // Truncates, so all window pixels showing one picture pixel lead to it: with 640 pixels shown
  // 1280 wide from at.x = 320, windowX = 325 gives 5 * 640 / 1280 = 2. The 64-bit product cannot
  // overflow.
  x = static_cast<int>(static_cast<int64_t>(windowX - at.x) * d.W / at.w);
  y = static_cast<int>(static_cast<int64_t>(windowY - at.y) * d.H / at.h);
  return true;
}

// Blends by the colour's alpha, so boxes drawn over one another add up until the next Present:
// 0x80000000 darkens what is beneath to about half.
void Video::FillBox(int x, int y, int width, int height, uint32_t argb) {
  Impl& d = *impl_;
  const SDL_Rect box{x, y, width, height};
  d.Aim(d.Canvas.data());
  SDL_SetRenderDrawBlendMode(d.Renderer, SDL_BLENDMODE_BLEND);
  SDL_SetRenderDrawColor(d.Renderer, static_cast<Uint8>(argb >> 16), static_cast<Uint8>(argb >> 8),
                         static_cast<Uint8>(argb), static_cast<Uint8>(argb >> 24));
  SDL_RenderFillRect(d.Renderer, &box);
  d.AimAtBackBuffer();
}

// Takes effect when the window's picture is next composed. A width of zero or less shows no bar.
void Video::SetLifeBar(bool visible, int32_t width) {
  impl_->LifeVisible = visible;
  impl_->LifeWidth = width;
}

void Video::ShowWindow() {
  Impl& d = *impl_;
  // Display is set only together with Window, so Window needs no check of its own here.
  SDL_Surface* direct = d.Display ? d.Display->DirectSurface(d.Offscreen, d.Window->Fullscreen()) : nullptr;
  if (direct != nullptr) {
    // Not enlarged: the picture is made straight in the window's pixels,
    // which saves a copy of it every frame. Same layout, same rows, so the
    // renderer cannot tell.
    d.Compose(direct->pixels);
    SDL_RenderPresent(d.Renderer);
    // The window surface belongs to SDL and goes when the window changes size, so the renderer
    // must not stay aimed at it.
    d.AimAtBackBuffer();
    d.Display->PresentDirect();
  } else {
    d.Compose(d.OwnPixels);
    SDL_RenderPresent(d.Renderer);
    // The offscreen keeps its own pixels while the display reads them.
    if (d.Display) {
      d.Display->Present(d.Offscreen, d.Fit, d.Window->Fullscreen());
    }
  }
  d.AimAtBackBuffer();
  d.Composed = true;
}

void Video::RefreshWindow() {
  // The window picture is the last present with the controls over it,
  // which the canvas still holds: making it again changes nothing else.
  if (impl_->Display && impl_->Composed) {
    // Otherwise the software display could find the rows equal to those it showed last and leave
    // the window unrepaired.
    impl_->Display->Invalidate();
    ShowWindow();
  }
}

std::string Video::EnlargedBy() const {
  return impl_->Display ? impl_->Display->Name() : "nothing (no window)";
}

// Gives the composed picture in its own size, not enlarged, whether or not there is a window.
bool Video::ReadWindow(std::vector<uint32_t>& argb, std::string& error) {
  Impl& d = *impl_;
  (void)error;
  argb.assign(static_cast<size_t>(d.W) * static_cast<size_t>(d.H), 0);
  d.Compose(argb.data());
  // The flush inside draws the queued life bar into argb, and the renderer lets go of the caller's
  // memory before it can move.
  d.AimAtBackBuffer();
  return true;
}

bool Video::SaveScreenshot(const std::string& path, std::string& error) {
  std::vector<uint32_t> pixels;
  if (!ReadWindow(pixels, error)) {
    return false;
  }
  // The surface borrows the vector's memory, so pixels must outlive it. SDL_FreeSurface leaves
  // such memory alone.
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(pixels.data(), impl_->W, impl_->H, 32, impl_->W * 4,
                                                      SDL_PIXELFORMAT_ARGB8888);
  if (s == nullptr) {
    error = std::string("cannot make the screenshot: ") + SDL_GetError();
    return false;
  }
  const int rc = IMG_SavePNG(s, path.c_str());
  SDL_FreeSurface(s);
  if (rc != 0) {
    error = "cannot write " + path + ": " + IMG_GetError();
    return false;
  }
  return true;
}

}  // namespace zandolin::platform
