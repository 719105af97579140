/*
 * Turns a stage's look file into tiles, backdrop and darkness, and draws them around the field.
 * LoadFor does the slow work once a stage: it parses the file, loads the pictures, cuts the
 * backdrops into runs and makes the lit round. Prepare picks an edge tile for each wall when the
 * level's layout changes. In a frame QueueBack comes first, QueueWall serves the field and
 * QueueFront comes last; back and front hand the scene functions that use this object later, so it
 * must stay alive and unchanged until the scene is drawn.
 */
#include "zandolin/presentation/StageLooks.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numeric>
#include <unordered_set>

#include "zandolin/formats/TexturePixels.h"
#include "zandolin/presentation/FrameDrawing.h"
#include "zandolin/presentation/PixelShade.h"
#include "zandolin/presentation/TileEdges.h"
#include "zandolin/world/Kinds.h"
#include "zandolin/world/Level.h"
#include "zandolin/world/Wrap.h"

namespace zandolin::presentation {
namespace {

using platform::kBlendAlpha;
using platform::MakeVector2;
using platform::MakeVertex;

// The lit round is made at its drawn size up to this side; a larger one is
// stretched from one of this side instead of taking tens of megabytes.
constexpr int32_t kLargestMadeHole = 1024;

uint32_t Channel(uint32_t rgb, unsigned shift) { return (rgb >> shift) & 0xFFU; }

// Mixes channel by channel: at = 0 gives top, at = of gives bottom. Fractions are cut off, so 0 to
// 255 at 1 of 2 is 127. The result is opaque, and of must not be zero.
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

// Packs two 32-bit coordinates into one number without loss. The inner casts keep the sign bits of
// a negative y from spilling into x: (1, -1) gives 0x00000001FFFFFFFF.
uint64_t PlaceKey(int64_t x, int64_t y) {
  return (static_cast<uint64_t>(static_cast<uint32_t>(x)) << 32U) | static_cast<uint32_t>(y);
}

uint32_t WithAlpha(uint32_t rgb, int32_t percent) {
  const auto a = static_cast<uint32_t>(std::clamp(percent, 0, 100) * 255 / 100);
  return (a << 24U) | (rgb & 0xFFFFFFU);
}

// How dark the lit round is at distance d from its centre, in radii: none
// near the middle, rising smoothly to full at the rim.
double DarkAt(double d) {
  // Up to 0.45 radii t is 0, at 0.725 it is 0.5 and the curve gives 0.5, and from 1 on it stays 1.
  // So the corners of the square round are as dark as the rest of the screen.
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

// Texels over pixels: copied where opaque, left out where clear, blended
// between.
void BlendRun(uint32_t* to, const uint32_t* from, size_t n) {
  for (size_t i = 0; i < n; ++i) {
    const uint32_t a = from[i] >> 24U;
    if (a == 0xFFU) {
      to[i] = from[i];
    } else if (a != 0) {
      to[i] = ShadePixel(to[i], ShadeOf(from[i], a));
    }
  }
}

}  // namespace

// Gives each wall the sheet cell that fits its neighbours. The result runs parallel to walls, with
// 255 for kinds without edges. Only walls of the same kind exactly one tile step away count, and
// looking them up in a set spares comparing every wall with every other.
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
      // Neighbours above and to the right alone set bits 0 and 2, a mask of 5.
      if (places[w.Kind].contains(PlaceKey(x, y))) mask |= static_cast<uint8_t>(1U << b);
    }
    cells[i] = static_cast<uint8_t>(EdgeTile(mask));
  }
  return cells;
}

StageLooks::StageLooks(platform::Video& device, std::function<void(const std::string&)> warn)
    : device_(&device), warn_(std::move(warn)) {}

StageLooks::~StageLooks() = default;

// Clears what the former stage left, so a stage without a look file draws plain. stage_ and file_
// are set by LoadFor, and the edges stay because they belong to the layout, not to the look.
void StageLooks::Reset() {
  look_ = formats::StageLook{};
  sky_.clear();
  skyHidden_.clear();
  shadeAlpha_ = 0;
  hole_.clear();
  holeSide_ = 0;
  covers_ = false;
  for (auto& t : tiles_) t.reset();
  layers_.clear();
}

// Returns the picture, or null after one warning that names the file, the line and the reason. The
// checks form one chain, so the first step to fail drops the picture and gives the reason.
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
  // Recorded before anything is read, so a missing look is tried once and not on each frame.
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
      // A set may lack some pictures; if it has none at all, one warning replaces one for each
      // kind.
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
        // The row count is rounded up: 10 tiles in 4 columns would need (10 + 3) / 4 = 3 rows. A
        // smaller sheet is dropped, since QueueWall would reach for cells outside it.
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
      Layer layer;
      layer.Spec = spec;
      // The picture's texels are read into the layer at once; the texture
      // is not drawn.
      std::span<uint32_t> texels;
      std::string error;
      if (picture->Lock(texels, error)) {
        const uint32_t pw = picture->PictureWidth();
        const uint32_t ph = picture->PictureHeight();
        layer.Period = pw;
        layer.Texels.resize(static_cast<size_t>(pw) * ph);
        // The texture's rows are TextureWidth texels apart and can be longer than the picture's,
        // while the layer packs its rows tightly at pw.
        for (uint32_t y = 0; y < ph; ++y) {
          for (uint32_t x = 0; x < pw; ++x) {
            layer.Texels[static_cast<size_t>(y) * pw + x] = formats::ExpandToArgb(
                picture->Format(), texels[static_cast<size_t>(y) * picture->TextureWidth() + x]);
          }
        }
        (void)picture->Unlock(error);
        layers_.push_back(std::move(layer));
      }
    }
  }
  MakeBackdrop();
  MakeDarkness();
}

// The backdrops' rows stay put on the screen and the sky is the same along a
// row, so each layer is made screen-tall once and cut into runs a row: rows
// and texels it leaves clear are never touched, and rows a nearer layer
// fills are not drawn at all. The farthest tiled one is laid on the sky,
// which then needs no drawing of its own. Each frame then draws the screen
// row by row, every layer into the row while it is at hand.
void StageLooks::MakeBackdrop() {
  const bool hasSky = look_.SkyTop != formats::kPlainSky || look_.SkyBottom != formats::kPlainSky;
  const auto rows = static_cast<uint32_t>(ClientHeight);
  std::vector<uint32_t> sky(rows, kSkyColour);
  if (hasSky) {
    for (uint32_t y = 0; y < rows; ++y) sky[y] = Blend(look_.SkyTop, look_.SkyBottom, y, rows - 1);
  }
  std::vector<bool> hidden(rows, false);
  // Goes from the nearest layer, the last, to the farthest, so hidden already tells which rows
  // nearer layers fill.
  for (size_t i = layers_.size(); i-- > 0;) {
    Layer& layer = layers_[i];
    const uint32_t pw = layer.Period;
    const auto ph = static_cast<int32_t>(layer.Texels.size() / std::max<uint32_t>(pw, 1));
    const int32_t top = LayerTop(layer.Spec, ph);
    const bool tiled = layer.Spec.Tiled;
    // The first layer lies straight on the sky, and when tiled it reaches across the whole screen.
    // Mixed with the sky it is opaque everywhere, which is why covers_ can be set for it.
    const bool onSky = i == 0 && tiled;
    std::vector<uint32_t> strip;
    std::vector<uint32_t> row(pw);
    layer.RowAt.clear();
    layer.Runs.clear();
    // One entry more than there are rows: row y owns the runs from RowRuns[y] up to RowRuns[y +
    // 1].
    layer.RowRuns.assign(1, 0);
    // Copied before this layer's own filled rows are added, or it would hide itself.
    layer.Hidden = hidden;
    for (uint32_t y = 0; y < rows; ++y) {
      // The picture's row for a screen row; below it a tiled picture's last
      // row carries on.
      int32_t from = static_cast<int32_t>(y) - top;
      // For a tiled picture of 100 rows with its top at 50, screen row 160 asks for row 110 and
      // gets 99, while row 30 asks for -20 and stays clear.
      if (tiled) from = std::min(from, ph - 1);
      for (uint32_t x = 0; x < pw; ++x) {
        const uint32_t texel = from < 0 || from >= ph ? 0 : layer.Texels[static_cast<size_t>(from) * pw + x];
        row[x] = onSky ? Over(texel, sky[y]) : texel;
      }
      // A row equal to the one before shares its texels. The test for y == 0 must come first, as
      // the strip is still empty then.
      if (y == 0 || !std::equal(row.begin(), row.end(), strip.end() - pw)) {
        strip.insert(strip.end(), row.begin(), row.end());
      }
      layer.RowAt.push_back(static_cast<uint32_t>(strip.size() - pw));
      AddRuns(layer.Runs, row);
      layer.RowRuns.push_back(static_cast<uint32_t>(layer.Runs.size()));
      const size_t n = layer.RowRuns[y + 1] - layer.RowRuns[y];
      // Filled means opaque from edge to edge: no blended run, and run lengths that add up to the
      // picture's width. A layer that is not tiled can leave room beside it, so it hides nothing.
      const bool filled =
          tiled && n > 0 && layer.Runs[layer.RowRuns[y]].Left == 0 &&
          std::all_of(layer.Runs.begin() + layer.RowRuns[y], layer.Runs.end(),
                      [](const Run& r) { return r.Kind != RunKind::Blend; }) &&
          std::accumulate(layer.Runs.begin() + layer.RowRuns[y], layer.Runs.end(), uint32_t{0},
                          [](uint32_t sum, const Run& r) { return sum + r.Right - r.Left; }) == pw;
      hidden[y] = hidden[y] || filled;
    }
    // From here on Texels holds the made rows, reached through RowAt, and no longer the picture,
    // so this method must run once for each loaded layer.
    layer.Texels = std::move(strip);
    covers_ = covers_ || onSky;
  }
  // A separate sky is kept when no tiled first layer has taken it in. With neither, covers_ stays
  // false and the caller has the screen cleared.
  if (!covers_ && hasSky) {
    sky_ = std::move(sky);
    skyHidden_ = std::move(hidden);
    covers_ = true;
  }
}

// The darkness's lit round is made once at the size it is drawn.
void StageLooks::MakeDarkness() {
  if (look_.Dark == formats::Darkness::None || look_.DarkPercent == 0) return;
  const uint32_t colour = look_.Dark == formats::Darkness::Tint
                              ? WithAlpha(look_.TintColour, look_.DarkPercent)
                              : WithAlpha(0, look_.DarkPercent);
  shadeAlpha_ = colour >> 24U;
  shadeColour_ = colour & 0xFFFFFFU;
  const int32_t r = look_.LightRadius;
  // Without a radius hole_ stays empty and QueueFront darkens the whole screen evenly.
  if (look_.Dark != formats::Darkness::AroundBall || r <= 0) return;
  const double dark = static_cast<double>(shadeAlpha_);
  // A radius of 100 gives a side of 200, drawn one to one; 800 would need 1600, so 1024 is made
  // and DrawShade stretches it.
  const int32_t side = std::min(2 * r, kLargestMadeHole);
  const double radius = side / 2.0;
  hole_.resize(static_cast<size_t>(side) * static_cast<size_t>(side));
  for (int32_t y = 0; y < side; ++y) {
    for (int32_t x = 0; x < side; ++x) {
      const double d = std::hypot(x + 0.5 - radius, y + 0.5 - radius) / radius;
      hole_[static_cast<size_t>(y) * static_cast<size_t>(side) + static_cast<size_t>(x)] =
          WeightLanes(static_cast<uint32_t>(std::lround(dark * DarkAt(d))));
    }
  }
  holeSide_ = side;
}

// A row's runs: clear texels are left out, spans of one opaque colour are
// filled (nothing to read), other opaque spans copied and the rest blended.
void StageLooks::AddRuns(std::vector<Run>& runs, const std::vector<uint32_t>& row) {
  constexpr size_t kShortestFill = 16;
  const size_t n = row.size();
  const auto alpha = [&](size_t x) { return row[x] >> 24U; };
  for (size_t x = 0; x < n;) {
    if (alpha(x) == 0) {
      ++x;
      continue;
    }
    size_t end = x + 1;
    if (alpha(x) != 0xFFU) {
      while (end < n && alpha(end) != 0 && alpha(end) != 0xFFU) ++end;
      // Run ends are 16-bit, so a row must be shorter than 65536 texels.
      runs.push_back(Run{static_cast<uint16_t>(x), static_cast<uint16_t>(end), RunKind::Blend, 0});
      x = end;
      continue;
    }
    while (end < n && alpha(end) == 0xFFU) ++end;
    // Within the opaque span, long stretches of one colour are fills.
    size_t copyFrom = x;
    for (size_t at = x; at < end;) {
      size_t same = at + 1;
      while (same < end && row[same] == row[at]) ++same;
      // Ten mixed texels, twenty of one colour and five mixed give Copy 0..10, Fill 10..30 and
      // Copy 30..35. Shorter stretches stay in the copy around them.
      if (same - at >= kShortestFill) {
        if (copyFrom < at) {
          runs.push_back(Run{static_cast<uint16_t>(copyFrom), static_cast<uint16_t>(at), RunKind::Copy, 0});
        }
        runs.push_back(Run{static_cast<uint16_t>(at), static_cast<uint16_t>(same), RunKind::Fill, row[at]});
        copyFrom = same;
      }
      at = same;
    }
    if (copyFrom < end) {
      runs.push_back(Run{static_cast<uint16_t>(copyFrom), static_cast<uint16_t>(end), RunKind::Copy, 0});
    }
    x = end;
  }
}

void StageLooks::DrawBack(const platform::PixelView& to, int32_t cameraX) const {
  const int32_t w = to.W;
  // The layers have rows for ClientHeight and no more.
  const int32_t h = std::min(to.H, ClientHeight);
  struct Placed {
    const Layer* L;
    int64_t Left;  // the first copy's left edge on the screen
  };
  std::vector<Placed> placed;
  placed.reserve(layers_.size());
  for (const Layer& layer : layers_) {
    const auto pw = static_cast<int64_t>(layer.Period);
    if (pw == 0) continue;
    // Rounding down, not towards zero, keeps the steps even when the camera passes zero.
    const auto shift = static_cast<int64_t>(std::floor(static_cast<double>(cameraX) * layer.Spec.Parallax));
    // A tiled layer starts at the screen's left edge or less than one period before it: with a
    // period of 100, a shift of 250 gives -50 and one of -30 gives -70.
    const int64_t left = layer.Spec.Tiled ? -(((shift % pw) + pw) % pw) : -shift;
    if (left >= w || left + pw <= 0) continue;
    placed.push_back(Placed{&layer, left});
  }
  for (int32_t y = 0; y < h; ++y) {
    uint32_t* row = to.Row(y);
    const auto yi = static_cast<size_t>(y);
    if (!sky_.empty() && !skyHidden_[yi]) FillRun(row, static_cast<size_t>(w), sky_[yi]);
    for (const Placed& p : placed) {
      const Layer& layer = *p.L;
      if (layer.Hidden[yi]) continue;
      const uint32_t* texels = layer.Texels.data() + layer.RowAt[yi];
      const uint32_t first = layer.RowRuns[yi];
      const uint32_t last = layer.RowRuns[yi + 1];
      if (first == last) continue;
      const auto pw = static_cast<int64_t>(layer.Period);
      for (int64_t x0 = p.Left; x0 < w; x0 += pw) {
        for (uint32_t r = first; r < last; ++r) {
          const Run& run = layer.Runs[r];
          const int64_t a = std::max<int64_t>(x0 + run.Left, 0);
          const int64_t b = std::min<int64_t>(x0 + run.Right, w);
          if (a >= b) continue;
          const uint32_t* from = texels + (a - x0);
          const auto n = static_cast<size_t>(b - a);
          switch (run.Kind) {
            case RunKind::Fill:
              FillRun(row + a, n, run.Colour);
              break;
            case RunKind::Copy:
              std::memcpy(row + a, from, n * sizeof(uint32_t));
              break;
            case RunKind::Blend:
              BlendRun(row + a, from, n);
              break;
          }
        }
        if (!layer.Spec.Tiled) break;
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
  // Indexed as Walls() is, so QueueWall needs a wall's index in that same list.
  edges_ = EdgeTilesOf(map.Walls());
}

void StageLooks::QueueBack(TSXScene& scene, const World& g) const {
  if (sky_.empty() && layers_.empty()) {
    return;
  }
  scene.PushPixels([this, cameraX = g.CameraX](const platform::PixelView& to) { DrawBack(to, cameraX); },
                   true);
}

// True means the wall has been queued; false means the set has no picture for its kind and nothing
// was queued.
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
  // Divided by the texture's size and not the picture's, since u and v run over the whole texture.
  // With 8 columns, cell 10 would be column 2 of row 1.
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

// Needs a made round, hence a positive radius, or side would be zero in the division below.
void StageLooks::DrawShade(const platform::PixelView& to, int32_t cx, int32_t cy) const {
  const int32_t w = to.W;
  const int32_t h = to.H;
  const auto width = static_cast<size_t>(w);
  // The lit square about the ball, sampled from the made round in steps of
  // 1/65536 texel (whole texels when it was made at its drawn size); the
  // dark all around it.
  const int64_t r = look_.LightRadius;
  const int64_t x0 = cx - r;
  const int64_t y0 = cy - r;
  const int64_t side = 2 * r;
  // For a radius of 800 the step is (1024 << 16) / 1600 = 41943, about 0.64 texel a pixel; the
  // last pixel, 1599, still falls on texel 1023.
  const int64_t step = (int64_t{holeSide_} << 16) / side;
  // With the centre at 50 and a radius of 100, x0 is -50, so on a wide enough screen the lit part
  // runs from 0 to 150 and begins with weight 50 of its row.
  const int64_t lx0 = std::clamp<int64_t>(x0, 0, w);
  const int64_t lx1 = std::clamp<int64_t>(x0 + side, 0, w);
  const auto lit = static_cast<size_t>(std::max<int64_t>(lx1 - lx0, 0));
  const bool whole = step == int64_t{1} << 16;
  std::vector<uint32_t> line(whole ? 0 : lit);
  for (int32_t y = 0; y < h; ++y) {
    uint32_t* row = to.Row(y);
    if (y < y0 || y >= y0 + side || lit == 0) {
      ShadeRun(row, width, shadeColour_, shadeAlpha_);
      continue;
    }
    const uint32_t* weights =
        hole_.data() + static_cast<size_t>(((y - y0) * step) >> 16) * static_cast<size_t>(holeSide_);
    if (whole) {
      weights += lx0 - x0;
    } else {
      for (size_t i = 0; i < lit; ++i) line[i] = weights[((static_cast<int64_t>(i) + lx0 - x0) * step) >> 16];
      weights = line.data();
    }
    ShadeRun(row, static_cast<size_t>(lx0), shadeColour_, shadeAlpha_);
    ShadeRunEach(row + lx0, lit, shadeColour_, weights);
    ShadeRun(row + lx1, static_cast<size_t>(w - lx1), shadeColour_, shadeAlpha_);
  }
}

void StageLooks::QueueFront(TSXScene& scene, const World& g, const SpriteTexture* ballPicture) const {
  if (shadeAlpha_ == 0) {
    return;
  }
  int32_t cx = 0;
  int32_t cy = 0;
  if (!hole_.empty() && g.CurrentLevel) {
    const Ball& ball = g.CurrentLevel->Ball;
    const int32_t halfW = ballPicture != nullptr ? static_cast<int32_t>(ballPicture->PictureWidth() / 2) : 0;
    const int32_t halfH = ballPicture != nullptr ? static_cast<int32_t>(ballPicture->PictureHeight() / 2) : 0;
    // Clamped before the half is added, so a ball far off the screen cannot bring the later sums
    // near overflow. Without a ball picture the round is centred on the ball's top left corner.
    cx = std::clamp(Sub32(ball.X, g.CameraX), -4096, 4096) + halfW;
    cy = std::clamp(Sub32(ball.Y, g.CameraY), -4096, 4096) + halfH;
  }
  const bool lit = !hole_.empty() && g.CurrentLevel;
  scene.PushPixels(
      [this, cx, cy, lit](const platform::PixelView& to) {
        if (lit) {
          DrawShade(to, cx, cy);
        } else {
          ShadeRun(to.Argb.data(), to.Argb.size(), shadeColour_, shadeAlpha_);
        }
      },
      true);
}

}  // namespace zandolin::presentation
