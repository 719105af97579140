#include "zandolin/presentation/StageLooks.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <unordered_set>

#include "zandolin/formats/TexturePixels.h"
#include "zandolin/presentation/FrameDrawing.h"
#include "zandolin/presentation/TileEdges.h"
#include "zandolin/world/Kinds.h"
#include "zandolin/world/Level.h"
#include "zandolin/world/Wrap.h"

namespace zandolin::presentation {
namespace {

using platform::kBlendAlpha;
using platform::MakeVector2;
using platform::MakeVertex;

constexpr int kLightSide = 128;
// The lit round is made at its drawn size up to this side; a larger one is
// stretched from the small picture instead of taking tens of megabytes.
constexpr int32_t kLargestMadeHole = 2048;
// Neither adds nor blends: the quad's texels replace what is under them.
constexpr int32_t kBlendCopy = 0;

uint32_t Channel(uint32_t rgb, unsigned shift) { return (rgb >> shift) & 0xFFU; }

uint32_t Blend(uint32_t top, uint32_t bottom, uint32_t at, uint32_t of) {
  uint32_t out = 0xFF000000U;
  for (const unsigned shift : {16U, 8U, 0U}) {
    const uint32_t a = Channel(top, shift);
    const uint32_t b = Channel(bottom, shift);
    out |= ((a * (of - at) + b * at) / of) << shift;
  }
  return out;
}
constexpr uint32_t kOpaqueWhite = 0xFFFFFFFFU;

uint64_t PlaceKey(int64_t x, int64_t y) {
  return (static_cast<uint64_t>(static_cast<uint32_t>(x)) << 32U) | static_cast<uint32_t>(y);
}

// A 24-bit bitmap of one colour, for textures whose texels are written
// afterwards.
std::string PlainBmp(uint32_t width, uint32_t height) {
  const uint32_t row = (width * 3 + 3) & ~3U;
  const uint32_t size = row * height;
  std::string b(54 + size, '\xFF');
  const auto put32 = [&](size_t at, uint32_t v) {
    for (size_t i = 0; i < 4; ++i) b[at + i] = static_cast<char>((v >> (8 * i)) & 0xFFU);
  };
  const auto put16 = [&](size_t at, uint32_t v) {
    b[at] = static_cast<char>(v & 0xFFU);
    b[at + 1] = static_cast<char>((v >> 8U) & 0xFFU);
  };
  b[0] = 'B';
  b[1] = 'M';
  put32(2, 54 + size);
  put32(6, 0);
  put32(10, 54);
  put32(14, 40);
  put32(18, width);
  put32(22, height);
  put16(26, 1);
  put16(28, 24);
  put32(30, 0);
  put32(34, size);
  put32(38, 2835);
  put32(42, 2835);
  put32(46, 0);
  put32(50, 0);
  return b;
}

// A texture whose texels are argb(x, y), alpha included.
std::unique_ptr<SpriteTexture> MadeTexture(platform::Video& device, uint32_t width, uint32_t height,
                                           const std::function<uint32_t(uint32_t, uint32_t)>& argb) {
  auto t = std::make_unique<SpriteTexture>(device);
  t->FillColor = 0;
  std::string error;
  if (!t->LoadFromMemory(PlainBmp(width, height), "(made)", error)) {
    return nullptr;
  }
  std::span<uint32_t> texels;
  if (!t->Lock(texels, error)) {
    return nullptr;
  }
  for (uint32_t y = 0; y < height; ++y) {
    for (uint32_t x = 0; x < width; ++x) {
      texels[static_cast<size_t>(y) * t->TextureWidth() + x] = formats::PackArgb(t->Format(), argb(x, y));
    }
  }
  if (!t->Unlock(error)) {
    return nullptr;
  }
  return t;
}

// For pictures drawn a piece at a time: sides of a power of two make every
// piece's texture coordinates exact, so the device copies each piece texel
// for pixel and never a row or column off at a piece's edge. The texels
// beyond width and height are clear.
std::unique_ptr<SpriteTexture> MadeForPieces(platform::Video& device, uint32_t width, uint32_t height,
                                             const std::function<uint32_t(uint32_t, uint32_t)>& argb) {
  return MadeTexture(device, std::bit_ceil(width), std::bit_ceil(height),
                     [&](uint32_t x, uint32_t y) { return x < width && y < height ? argb(x, y) : 0U; });
}

uint32_t WithAlpha(uint32_t rgb, int32_t percent) {
  const auto a = static_cast<uint32_t>(std::clamp(percent, 0, 100) * 255 / 100);
  return (a << 24U) | (rgb & 0xFFFFFFU);
}

// How dark the lit round is at distance d from its centre, in radii: none
// near the middle, rising smoothly to full at the rim.
double DarkAt(double d) {
  const double t = std::clamp((d - 0.45) / 0.55, 0.0, 1.0);
  return t * t * (3.0 - 2.0 * t);
}

// Source over, for the farthest backdrop laid on the sky once.
uint32_t Over(uint32_t top, uint32_t bottom) {
  const uint32_t a = top >> 24U;
  if (a == 0xFFU) return top;
  if (a == 0) return bottom | 0xFF000000U;
  return Blend(bottom, top, a, 0xFFU);
}

// An upright 1:1 piece of a texture: the device copies such a quad instead
// of sampling it.
void QueuePiece(TSXScene& scene, const SpriteTexture& t, float x, float y, float u0, float v0, float w,
                float h, int32_t blend) {
  const auto tw = static_cast<float>(t.TextureWidth());
  const auto th = static_cast<float>(t.TextureHeight());
  const float u1 = u0 + w / tw;
  const float v1 = v0 + h / th;
  scene.PushQuad(MakeVector2(x, y),
                 {MakeVertex(kOpaqueWhite, 0, 0, u0, v0), MakeVertex(kOpaqueWhite, w, 0, u1, v0),
                  MakeVertex(kOpaqueWhite, 0, h, u0, v1), MakeVertex(kOpaqueWhite, w, h, u1, v1)},
                 &t, blend, false, true, 0.0F);
}

int32_t LayerTop(const formats::BackdropLayer& spec, int32_t pictureHeight) {
  switch (spec.Anchor) {
    case formats::BackdropAnchor::Top:
      return 0;
    case formats::BackdropAnchor::Middle:
      return (ClientHeight - pictureHeight) / 2;
    case formats::BackdropAnchor::Bottom:
      return ClientHeight - pictureHeight;
    case formats::BackdropAnchor::Pixels:
      return spec.AnchorY;
  }
  return 0;
}

void QueueRect(TSXScene& scene, const SpriteTexture& white, float x0, float y0, float x1, float y1,
               uint32_t top, uint32_t bottom) {
  if (x1 <= x0 || y1 <= y0) {
    return;
  }
  const float w = x1 - x0;
  const float h = y1 - y0;
  const float u = white.MaxU();
  const float v = white.MaxV();
  scene.PushQuad(MakeVector2(x0, y0),
                 {MakeVertex(top, 0, 0, 0, 0), MakeVertex(top, w, 0, u, 0), MakeVertex(bottom, 0, h, 0, v),
                  MakeVertex(bottom, w, h, u, v)},
                 &white, kBlendAlpha, false, true, 0.0F);
}

}  // namespace

std::vector<uint8_t> EdgeTilesOf(const std::vector<Wall>& walls) {
  std::vector<uint8_t> cells(walls.size(), 255);
  std::array<std::unordered_set<uint64_t>, PictureSizes::kWallKinds + 1> places;
  for (const Wall& w : walls) {
    if (HasEdges(w.Kind)) places[w.Kind].insert(PlaceKey(w.X, w.Y));
  }
  // Clockwise from above, as the neighbour bits go.
  constexpr std::array<std::array<int, 2>, 8> kSteps{
      {{0, -1}, {1, -1}, {1, 0}, {1, 1}, {0, 1}, {-1, 1}, {-1, 0}, {-1, -1}}};
  for (size_t i = 0; i < walls.size(); ++i) {
    const Wall& w = walls[i];
    if (!HasEdges(w.Kind)) continue;
    uint8_t mask = 0;
    for (size_t b = 0; b < kSteps.size(); ++b) {
      const int64_t x = static_cast<int64_t>(w.X) + int64_t{kSteps[b][0]} * kTileStep;
      const int64_t y = static_cast<int64_t>(w.Y) + int64_t{kSteps[b][1]} * kTileStep;
      if (places[w.Kind].contains(PlaceKey(x, y))) mask |= static_cast<uint8_t>(1U << b);
    }
    cells[i] = static_cast<uint8_t>(EdgeTile(mask));
  }
  return cells;
}

StageLooks::StageLooks(platform::Video& device, std::function<void(const std::string&)> warn)
    : device_(&device), warn_(std::move(warn)) {
  white_ = MadeTexture(device, 1, 1, [](uint32_t, uint32_t) { return kOpaqueWhite; });
  // White whose alpha rises from nothing at the centre to full at the rim:
  // drawn tinted black it is the dark with a lit round in it.
  light_ = MadeTexture(device, kLightSide, kLightSide, [](uint32_t x, uint32_t y) {
    const double half = kLightSide / 2.0;
    const double d = std::hypot(x + 0.5 - half, y + 0.5 - half) / half;
    const auto a = static_cast<uint32_t>(std::lround(255.0 * DarkAt(d)));
    return (a << 24U) | 0xFFFFFFU;
  });
}

StageLooks::~StageLooks() = default;

void StageLooks::Reset() {
  look_ = formats::StageLook{};
  sky_.reset();
  shade_.reset();
  hole_.reset();
  covers_ = false;
  for (auto& t : tiles_) t.reset();
  layers_.clear();
}

std::unique_ptr<SpriteTexture> StageLooks::LoadLookPicture(FileSource& files, const std::string& name,
                                                           const std::string& file, int line, bool keyed) {
  std::string error;
  auto picture = std::make_unique<SpriteTexture>(*device_);
  picture->FillColor = kOpaqueWhite;
  if (!picture->LoadFromFile(files, name, error)) {
    picture.reset();
  } else if (picture->PictureWidth() > kMaxBackdropSide || picture->PictureHeight() > kMaxBackdropSide) {
    error = "a " + std::to_string(picture->PictureWidth()) + " x " +
            std::to_string(picture->PictureHeight()) + " picture is larger than " +
            std::to_string(kMaxBackdropSide) + " pixels on a side";
    picture.reset();
  } else if (keyed && !picture->SetColorKey(0, 0, 0, 0)) {
    error = "its surface cannot be locked";
    picture.reset();
  }
  if (!picture) {
    warn_(formats::DescribeLookWarning(file, {line, name + ": " + error + "; it is left plain"}));
  }
  return picture;
}

void StageLooks::LoadFor(FileSource& files, int32_t stageNo) {
  if (stageNo == stage_) {
    return;
  }
  Reset();
  stage_ = stageNo;
  file_ = formats::LookFileName(stageNo);
  const auto text = files.Read(file_);
  if (!text) {
    return;  // no look: the plain one
  }
  formats::LookFile read = formats::ParseLook(*text);
  for (const formats::LookWarning& w : read.Warnings) {
    warn_(formats::DescribeLookWarning(file_, w));
  }
  look_ = std::move(read.Look);

  if (!look_.Tiles.empty()) {
    const std::string folder = kTileFolder + look_.Tiles + "\\";
    bool any = false;
    for (int k = 1; k <= PictureSizes::kWallKinds; ++k) {
      any = any || files.Exists(folder + "W" + std::to_string(k) + ".bmp");
    }
    if (!any) {
      warn_(formats::DescribeLookWarning(
          file_, {look_.TilesLine, "there is no tile set \"" + look_.Tiles + "\" (no pictures in " + folder +
                                       "); the game's own pictures are used"}));
    } else {
      for (int k = 1; k <= PictureSizes::kWallKinds; ++k) {
        auto& slot = tiles_[static_cast<size_t>(k)];
        slot =
            LoadLookPicture(files, folder + "W" + std::to_string(k) + ".bmp", file_, look_.TilesLine, true);
        constexpr uint32_t kSheetW = kEdgeSheetColumns * kTileStep;
        constexpr uint32_t kSheetH = (kEdgeTiles + kEdgeSheetColumns - 1) / kEdgeSheetColumns * kTileStep;
        if (slot && HasEdges(k) && (slot->PictureWidth() < kSheetW || slot->PictureHeight() < kSheetH)) {
          warn_(formats::DescribeLookWarning(
              file_, {look_.TilesLine, folder + "W" + std::to_string(k) + ".bmp: a sheet of edges needs " +
                                           std::to_string(kSheetW) + " x " + std::to_string(kSheetH) +
                                           " pixels; the game's own picture is used"}));
          slot.reset();
        }
      }
    }
  }
  for (const formats::BackdropLayer& spec : look_.Backdrops) {
    if (auto picture = LoadLookPicture(files, kBackdropFolder + spec.Picture, file_, spec.Line, true)) {
      layers_.push_back(Layer{spec, std::move(picture), nullptr, 0, {}});
    }
  }
  MakeBackdrop();
  MakeDarkness();
}

// Drawn as they were, layer over layer across the screen every frame, the
// backdrops cost several times the rest of the frame. Their rows stay put
// on the screen and the sky is the same along a row, so each tiled layer is
// made screen-tall once: rows it leaves clear are never drawn, rows it
// fills are copied instead of blended, and rows a nearer layer fills are
// not drawn at all. The farthest one is laid on the sky, which then needs
// no drawing of its own.
void StageLooks::MakeBackdrop() {
  const bool hasSky = look_.SkyTop != formats::kPlainSky || look_.SkyBottom != formats::kPlainSky;
  const auto rows = static_cast<uint32_t>(ClientHeight);
  std::vector<uint32_t> sky(rows, kSkyColour);
  if (hasSky) {
    for (uint32_t y = 0; y < rows; ++y) sky[y] = Blend(look_.SkyTop, look_.SkyBottom, y, rows - 1);
  }
  enum class Row : uint8_t { Clear, Mixed, Filled };
  std::vector<bool> hidden(rows, false);
  for (size_t i = layers_.size(); i-- > 0;) {
    Layer& layer = layers_[i];
    if (!layer.Spec.Tiled) continue;
    SpriteTexture& p = *layer.Picture;
    std::span<uint32_t> texels;
    std::string error;
    if (!p.Lock(texels, error)) continue;
    const uint32_t pw = p.PictureWidth();
    const auto ph = static_cast<int32_t>(p.PictureHeight());
    const int32_t top = LayerTop(layer.Spec, ph);
    const bool onSky = i == 0;
    // The picture's row for a screen row; below the picture its last row
    // carries on, so hills and towers stand on something.
    const auto source = [&](uint32_t y) { return std::min(static_cast<int32_t>(y) - top, ph - 1); };
    const auto argb = [&](uint32_t x, uint32_t y) {
      const int32_t from = source(y);
      const uint32_t texel =
          from < 0
              ? 0
              : formats::ExpandToArgb(p.Format(), texels[static_cast<size_t>(from) * p.TextureWidth() + x]);
      return onSky ? Over(texel, sky[y]) : texel;
    };
    std::vector<uint8_t> alpha(static_cast<size_t>(pw) * rows);
    std::vector<Row> kind(rows, Row::Clear);
    for (uint32_t y = 0; y < rows; ++y) {
      bool anyClear = false;
      bool anyFilled = false;
      for (uint32_t x = 0; x < pw; ++x) {
        const auto a = static_cast<uint8_t>(argb(x, y) >> 24U);
        alpha[static_cast<size_t>(y) * pw + x] = a;
        anyClear = anyClear || a != 0xFFU;
        anyFilled = anyFilled || a != 0;
      }
      kind[y] = !anyFilled ? Row::Clear : anyClear ? Row::Mixed : Row::Filled;
    }
    layer.Strip = MadeForPieces(*device_, pw, rows, argb);
    layer.Period = pw;
    if (!p.Unlock(error) || !layer.Strip) {
      layer.Strip.reset();
      continue;
    }
    layer.Pieces = StripPieces(alpha, pw, hidden);
    for (uint32_t y = 0; y < rows; ++y) hidden[y] = hidden[y] || kind[y] == Row::Filled;
    layer.Picture.reset();
    covers_ = covers_ || onSky;
  }
  if (!covers_ && hasSky) {
    sky_ = MadeForPieces(*device_, static_cast<uint32_t>(ClientWidth), rows,
                         [&](uint32_t, uint32_t y) { return sky[y]; });
    covers_ = sky_ != nullptr;
  }
}

// One colour over the whole screen is made once as a screen-sized picture:
// copied 1:1 it costs a fraction of stretching one texel over the screen.
// The lit round likewise at the size it is drawn.
void StageLooks::MakeDarkness() {
  if (look_.Dark == formats::Darkness::None || look_.DarkPercent == 0) return;
  const uint32_t colour = look_.Dark == formats::Darkness::Tint
                              ? WithAlpha(look_.TintColour, look_.DarkPercent)
                              : WithAlpha(0, look_.DarkPercent);
  shade_ = MadeForPieces(*device_, static_cast<uint32_t>(ClientWidth), static_cast<uint32_t>(ClientHeight),
                         [&](uint32_t, uint32_t) { return colour; });
  const int32_t r = look_.LightRadius;
  if (look_.Dark != formats::Darkness::AroundBall || r <= 0 || 2 * r > kLargestMadeHole) return;
  const double dark = static_cast<double>(colour >> 24U);
  const auto side = static_cast<uint32_t>(2 * r);
  hole_ = MadeForPieces(*device_, side, side, [&](uint32_t x, uint32_t y) {
    const double d = std::hypot(x + 0.5 - r, y + 0.5 - r) / r;
    return static_cast<uint32_t>(std::lround(dark * DarkAt(d))) << 24U;
  });
}

// Bands of rows, each cut across into runs of columns that are opaque
// through the band (copied), clear through it (left out) or neither
// (blended); a band cut like the one above it joins it. Hills and clouds
// are then blended only along their outlines.
std::vector<StageLooks::StripPiece> StageLooks::StripPieces(const std::vector<uint8_t>& alpha, uint32_t width,
                                                            const std::vector<bool>& hidden) {
  constexpr uint32_t kBand = 16;
  const auto rows = static_cast<uint32_t>(hidden.size());
  std::vector<StripPiece> pieces;
  std::vector<StripPiece> above;  // the band before, while it may still grow
  std::vector<StripPiece> band;
  const auto flush = [&] {
    pieces.insert(pieces.end(), above.begin(), above.end());
    above.clear();
  };
  for (uint32_t y0 = 0; y0 < rows;) {
    if (hidden[y0]) {
      flush();
      ++y0;
      continue;
    }
    uint32_t y1 = y0 + 1;
    while (y1 < rows && y1 - y0 < kBand && !hidden[y1]) ++y1;
    band.clear();
    for (uint32_t x = 0; x < width; ++x) {
      bool allOpaque = true;
      bool allClear = true;
      for (uint32_t y = y0; y < y1; ++y) {
        const uint8_t a = alpha[static_cast<size_t>(y) * width + x];
        allOpaque = allOpaque && a == 0xFFU;
        allClear = allClear && a == 0;
      }
      if (allClear) continue;
      const auto left = static_cast<int32_t>(x);
      if (!band.empty() && band.back().Right == left && band.back().Opaque == allOpaque) {
        band.back().Right += 1;
      } else {
        band.push_back(
            StripPiece{left, static_cast<int32_t>(y0), left + 1, static_cast<int32_t>(y1), allOpaque});
      }
    }
    const bool same =
        band.size() == above.size() &&
        std::equal(band.begin(), band.end(), above.begin(), [](const StripPiece& a, const StripPiece& b) {
          return a.Left == b.Left && a.Right == b.Right && a.Opaque == b.Opaque;
        });
    if (same && !above.empty() && above.front().Bottom == static_cast<int32_t>(y0)) {
      for (StripPiece& p : above) p.Bottom = static_cast<int32_t>(y1);
    } else {
      flush();
      above = band;
    }
    y0 = y1;
  }
  flush();
  // Copies first: fewer changes of blend between the device's draws.
  std::stable_partition(pieces.begin(), pieces.end(), [](const StripPiece& p) { return p.Opaque; });
  return pieces;
}

void StageLooks::QueueStrip(TSXScene& scene, const Layer& layer, int32_t cameraX) const {
  const SpriteTexture& s = *layer.Strip;
  const auto pw = static_cast<int64_t>(layer.Period);
  const auto shift = static_cast<int64_t>(std::floor(static_cast<double>(cameraX) * layer.Spec.Parallax));
  const int64_t left = -(((shift % pw) + pw) % pw);
  const auto tw = static_cast<float>(s.TextureWidth());
  const auto th = static_cast<float>(s.TextureHeight());
  for (const StripPiece& piece : layer.Pieces) {
    const auto u = static_cast<float>(piece.Left) / tw;
    const auto v = static_cast<float>(piece.Top) / th;
    const auto w = static_cast<float>(piece.Right - piece.Left);
    const auto h = static_cast<float>(piece.Bottom - piece.Top);
    for (int64_t x = left + piece.Left; x < ClientWidth; x += pw) {
      if (x + piece.Right - piece.Left > 0) {
        QueuePiece(scene, s, static_cast<float>(x), static_cast<float>(piece.Top), u, v, w, h,
                   piece.Opaque ? kBlendCopy : kBlendAlpha);
      }
    }
  }
}

void StageLooks::Prepare(const Level& map) {
  if (map.Layout.get() == edgesFor_) {
    return;
  }
  // Kept alive so a new stage at the same address is never taken for it.
  edgesKeep_ = map.Layout;
  edgesFor_ = map.Layout.get();
  edges_ = EdgeTilesOf(map.Walls());
}

void StageLooks::QueueBack(TSXScene& scene, const World& g) const {
  if (sky_) {
    // Opaque, so nothing under it needs reading.
    QueuePiece(scene, *sky_, 0, 0, 0, 0, static_cast<float>(ClientWidth), static_cast<float>(ClientHeight),
               kBlendCopy);
  }
  for (const Layer& layer : layers_) {
    if (layer.Strip) {
      QueueStrip(scene, layer, g.CameraX);
      continue;
    }
    const SpriteTexture& p = *layer.Picture;
    const auto pw = static_cast<int64_t>(p.PictureWidth());
    const auto ph = static_cast<int32_t>(p.PictureHeight());
    const int32_t y = LayerTop(layer.Spec, ph);
    const auto shift = static_cast<int64_t>(std::floor(static_cast<double>(g.CameraX) * layer.Spec.Parallax));
    if (!layer.Spec.Tiled) {
      const int64_t x = -shift;
      if (x > -pw && x < ClientWidth) {
        p.Draw(scene, static_cast<int32_t>(x), y, true, kBlendAlpha);
      }
      continue;
    }
    // A tiled layer whose strip could not be made, drawn piece by piece.
    int64_t x = -(((shift % pw) + pw) % pw);
    const float below = static_cast<float>(ClientHeight - (y + ph));
    const float v1 = p.MaxV();
    const float v0 = v1 * static_cast<float>(ph - 1) / static_cast<float>(ph);
    const float u = p.MaxU();
    for (; x < ClientWidth; x += pw) {
      p.Draw(scene, static_cast<int32_t>(x), y, true, kBlendAlpha);
      if (below > 0) {
        const auto fw = static_cast<float>(pw);
        scene.PushQuad(
            MakeVector2(static_cast<float>(x), static_cast<float>(y + ph)),
            {MakeVertex(kOpaqueWhite, 0, 0, 0, v0), MakeVertex(kOpaqueWhite, fw, 0, u, v0),
             MakeVertex(kOpaqueWhite, 0, below, 0, v1), MakeVertex(kOpaqueWhite, fw, below, u, v1)},
            &p, kBlendAlpha, false, true, 0.0F);
      }
    }
  }
}

bool StageLooks::QueueWall(TSXScene& scene, size_t index, const Wall& w, int32_t cameraX,
                           int32_t cameraY) const {
  if (!PictureSizes::HasWallPicture(w.Kind)) {
    return false;
  }
  const SpriteTexture* picture = tiles_[w.Kind].get();
  if (picture == nullptr) {
    return false;
  }
  const int32_t x = Sub32(w.X, cameraX);
  const int32_t y = Sub32(w.Y, cameraY);
  if (!HasEdges(w.Kind) || index >= edges_.size()) {
    picture->Draw(scene, x, y, true, kBlendAlpha);
    return true;
  }
  const int cell = edges_[index];
  const auto tw = static_cast<float>(picture->TextureWidth());
  const auto th = static_cast<float>(picture->TextureHeight());
  const auto u0 = static_cast<float>(cell % kEdgeSheetColumns * kTileStep) / tw;
  const auto v0 = static_cast<float>(cell / kEdgeSheetColumns * kTileStep) / th;
  const float u1 = u0 + static_cast<float>(kTileStep) / tw;
  const float v1 = v0 + static_cast<float>(kTileStep) / th;
  constexpr auto kSide = static_cast<float>(kTileStep);
  scene.PushQuad(MakeVector2(static_cast<float>(x), static_cast<float>(y)),
                 {MakeVertex(kOpaqueWhite, 0, 0, u0, v0), MakeVertex(kOpaqueWhite, kSide, 0, u1, v0),
                  MakeVertex(kOpaqueWhite, 0, kSide, u0, v1), MakeVertex(kOpaqueWhite, kSide, kSide, u1, v1)},
                 picture, kBlendAlpha, false, true, 0.0F);
  return true;
}

const SpriteTexture* StageLooks::Water() const { return tiles_[kWater].get(); }

void StageLooks::QueueShade(TSXScene& scene, float x0, float y0, float x1, float y1, uint32_t colour) const {
  if (x1 <= x0 || y1 <= y0) {
    return;
  }
  if (shade_) {
    QueuePiece(scene, *shade_, x0, y0, 0, 0, x1 - x0, y1 - y0, kBlendAlpha);
  } else {
    QueueRect(scene, *white_, x0, y0, x1, y1, colour, colour);
  }
}

void StageLooks::QueueFront(TSXScene& scene, const World& g, const SpriteTexture* ballPicture) const {
  if (!white_ || look_.Dark == formats::Darkness::None || look_.DarkPercent == 0) {
    return;
  }
  const auto w = static_cast<float>(ClientWidth);
  const auto h = static_cast<float>(ClientHeight);
  if (look_.Dark == formats::Darkness::Tint) {
    QueueShade(scene, 0, 0, w, h, WithAlpha(look_.TintColour, look_.DarkPercent));
    return;
  }
  const uint32_t dark = WithAlpha(0, look_.DarkPercent);
  if (!g.CurrentLevel || (!hole_ && !light_) || look_.LightRadius == 0) {
    QueueShade(scene, 0, 0, w, h, dark);
    return;
  }
  const Ball& ball = g.CurrentLevel->Ball;
  const float halfW = ballPicture != nullptr ? static_cast<float>(ballPicture->PictureWidth() / 2) : 0.0F;
  const float halfH = ballPicture != nullptr ? static_cast<float>(ballPicture->PictureHeight() / 2) : 0.0F;
  const float cx = std::clamp(static_cast<float>(Sub32(ball.X, g.CameraX)) + halfW, -4096.0F, 4096.0F);
  const float cy = std::clamp(static_cast<float>(Sub32(ball.Y, g.CameraY)) + halfH, -4096.0F, 4096.0F);
  const auto r = static_cast<float>(look_.LightRadius);
  const float x0 = cx - r;
  const float x1 = cx + r;
  const float y0 = cy - r;
  const float y1 = cy + r;
  // The lit square, then the dark around it in four bands.
  if (hole_) {
    QueuePiece(scene, *hole_, x0, y0, 0, 0, 2 * r, 2 * r, kBlendAlpha);
  } else {
    const float u = light_->MaxU();
    const float v = light_->MaxV();
    scene.PushQuad(MakeVector2(x0, y0),
                   {MakeVertex(dark, 0, 0, 0, 0), MakeVertex(dark, 2 * r, 0, u, 0),
                    MakeVertex(dark, 0, 2 * r, 0, v), MakeVertex(dark, 2 * r, 2 * r, u, v)},
                   light_.get(), kBlendAlpha, false, true, 0.0F);
  }
  QueueShade(scene, 0, 0, w, std::min(y0, h), dark);
  QueueShade(scene, 0, std::max(y1, 0.0F), w, h, dark);
  QueueShade(scene, 0, std::max(y0, 0.0F), std::min(x0, w), std::min(y1, h), dark);
  QueueShade(scene, std::max(x1, 0.0F), std::max(y0, 0.0F), w, std::min(y1, h), dark);
}

}  // namespace zandolin::presentation
