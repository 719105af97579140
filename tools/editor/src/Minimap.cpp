/*
 * Draws a stage scaled into a small strip and turns pointer positions on it back into world
 * points. Draw fits the stage's bounds to the strip, repaints a cached texture of the walls when
 * the version or the size has changed, and lays the enemies, the ball's start and the view frame
 * over it on every call. The painted walls, the overlays and the pointer all go through the same
 * Fit, so they agree only while the caller's version changes along with the content. The texture
 * belongs to the minimap and goes back to the store that made it.
 */
#include "Minimap.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

#include "zandolin/world/Kinds.h"

namespace zandolin::editor {
namespace {

// ARGB by wall kind; 0: not drawn.
constexpr std::array<uint32_t, 13> kWallColours{
    0,
    0xFF8A8A8AU,  // block
    0xFF3070E0U,  // water
    0xFFE03030U,  // spikes
    0xFF40D060U,  // heal item
    0xFFFF9020U,  // bouncer
    0xFFA06030U,  // brick
    0xFFFFE020U,  // goal
    0xFFB060E0U,  // conveyor left
    0xFFB060E0U,  // conveyor right
    0xFF30E0E0U,  // spring
    0xFFFFFFFFU,  // checkpoint
    0xFFE0D0A0U,  // hint sign
};
constexpr uint32_t kSky = 0xFF203040U;

// The box starts inside out, so the first Add sets all four sides, and Left > Right afterwards
// means that nothing was added.
struct Bounds {
  int64_t Left = std::numeric_limits<int64_t>::max();
  int64_t Top = std::numeric_limits<int64_t>::max();
  int64_t Right = std::numeric_limits<int64_t>::min();
  int64_t Bottom = std::numeric_limits<int64_t>::min();
  void Add(int64_t x, int64_t y) {
    Left = std::min(Left, x);
    Top = std::min(Top, y);
    // Right and bottom lie one tile past the object's origin, so the box's size is simply right
    // minus left.
    Right = std::max(Right, x + kTile);
    Bottom = std::max(Bottom, y + kTile);
  }
};

// Broken lines are left out: they carry no coordinates that were read, and their zeros would pull
// the box towards the world's origin.
Bounds StageBounds(const StageContent& c) {
  Bounds b;
  for (const StageObject& w : c.Walls) {
    if (!w.Broken) b.Add(w.X, w.Y);
  }
  for (const StageObject& e : c.Enemies) {
    if (!e.Broken) b.Add(e.X, e.Y);
  }
  const auto& v = c.Values;
  if (v[static_cast<size_t>(Parameter::StartX)] && v[static_cast<size_t>(Parameter::StartY)]) {
    b.Add(*v[static_cast<size_t>(Parameter::StartX)], *v[static_cast<size_t>(Parameter::StartY)]);
  }
  // An empty stage gets a box of fixed size, since HeightFor and FitStage divide by its width and
  // height.
  if (b.Left > b.Right) {
    b = Bounds{0, 0, 800, 600};
  }
  return b;
}

}  // namespace

// The store is held by reference and used here, so it has to outlive the minimap.
Minimap::~Minimap() {
  if (texture_ != nullptr) {
    textures_.Free(texture_);
  }
}

// The stage's height over its width, applied to the strip's width. A stage of 3200 x 640 in a
// strip 300 wide gives 0.2 * 300 = 60; very flat or very tall stages stop at 48 and 160.
float Minimap::HeightFor(const StageContent& content, float width) const {
  const Bounds b = StageBounds(content);
  const double aspect = static_cast<double>(b.Bottom - b.Top) / static_cast<double>(b.Right - b.Left);
  return std::clamp(static_cast<float>(aspect * width), 48.0F, 160.0F);
}

Minimap::Fit Minimap::FitStage(const StageContent& content, ImVec2 size) {
  const Bounds b = StageBounds(content);
  const double w = static_cast<double>(b.Right - b.Left);
  const double h = static_cast<double>(b.Bottom - b.Top);
  Fit fit;
  // The smaller ratio lets the whole stage fit both ways. For 3200 x 640 in 300 x 48 that is
  // min(0.094, 0.075) = 0.075; the strip then shows 4000 world pixels across, and Left moves 400
  // to the left of the stage.
  fit.Scale = std::min(size.x / w, size.y / h);
  // Centred where the stage is smaller than the strip.
  fit.Left = static_cast<double>(b.Left) - (size.x / fit.Scale - w) / 2.0;
  fit.Top = static_cast<double>(b.Top) - (size.y / fit.Scale - h) / 2.0;
  return fit;
}

// Paints just the walls, which change rarely; whatever moves with the view is left to Draw. The
// current texture is handed to Upload along with the pixels, so Draw must have dropped one of
// another size first.
void Minimap::Paint(const StageContent& content, const Fit& fit, int width, int height) {
  std::vector<uint32_t> pixels(static_cast<size_t>(width) * static_cast<size_t>(height), kSky);
  const auto fill = [&](double x, double y, double w, double h, uint32_t colour) {
    const int x0 = std::max(0, static_cast<int>(std::floor((x - fit.Left) * fit.Scale)));
    const int y0 = std::max(0, static_cast<int>(std::floor((y - fit.Top) * fit.Scale)));
    // At least a pixel, so a lone block still shows on a long stage.
    const int x1 =
        std::min(width, std::max(x0 + 1, static_cast<int>(std::ceil((x + w - fit.Left) * fit.Scale))));
    const int y1 =
        std::min(height, std::max(y0 + 1, static_cast<int>(std::ceil((y + h - fit.Top) * fit.Scale))));
    for (int py = y0; py < y1; ++py) {
      // The count is held at zero because a wall starting at or past the right edge has x1 no
      // greater than x0.
      std::fill_n(pixels.begin() + static_cast<std::ptrdiff_t>(py) * width + x0, std::max(0, x1 - x0),
                  colour);
    }
  };
  for (const StageObject& w : content.Walls) {
    const uint8_t kind = w.GameKind();
    // The size test has to come before the lookup, as a kind may be larger than the table.
    if (w.Broken || kind >= kWallColours.size() || kWallColours[kind] == 0) {
      continue;
    }
    // The goal is two tiles tall and its Y is the top of the upper one.
    fill(w.X, w.Y, kTile, kind == kGoal ? 2 * kTile : kTile, kWallColours[kind]);
  }
  texture_ = textures_.Upload(pixels, width, height, texture_);
}

std::optional<std::pair<double, double>> Minimap::Draw(const StageContent& content, uint64_t version,
                                                       ImVec2 size, double viewLeft, double viewTop,
                                                       double viewWidth, double viewHeight) {
  // A strip squeezed to nothing still gets one pixel, which keeps the scale above zero for the
  // divisions by it.
  const int width = std::max(1, static_cast<int>(size.x));
  const int height = std::max(1, static_cast<int>(size.y));
  const Fit fit = FitStage(content, ImVec2(static_cast<float>(width), static_cast<float>(height)));
  if (texture_ == nullptr || version != version_ || width != width_ || height != height_) {
    // After a change of size the old texture is freed and cleared, so Paint passes null to Upload
    // and not a texture of other dimensions.
    if (texture_ != nullptr && (width != width_ || height != height_)) {
      textures_.Free(texture_);
      texture_ = nullptr;
    }
    Paint(content, fit, width, height);
    version_ = version;
    width_ = width;
    height_ = height;
  }
  const ImVec2 origin = ImGui::GetCursorScreenPos();
  const auto toStrip = [&](double x, double y) {
    return ImVec2(origin.x + static_cast<float>((x - fit.Left) * fit.Scale),
                  origin.y + static_cast<float>((y - fit.Top) * fit.Scale));
  };
  // The button takes up the strip's room in the layout and catches the mouse. IsItemActivated and
  // IsItemClicked below ask about the last item, so no other widget may come between; drawing
  // through the draw list adds none.
  ImGui::InvisibleButton("minimap", ImVec2(static_cast<float>(width), static_cast<float>(height)));
  ImDrawList* dl = ImGui::GetWindowDrawList();
  const ImVec2 end(origin.x + static_cast<float>(width), origin.y + static_cast<float>(height));
  // The view frame can reach beyond the stage, so everything drawn here is cut at the strip's
  // edge.
  dl->PushClipRect(origin, end, true);
  if (texture_ != nullptr) {
    dl->AddImage(texture_, origin, end);
  }
  for (const StageObject& e : content.Enemies) {
    if (!e.Broken) {
      dl->AddRectFilled(toStrip(e.X, e.Y), toStrip(e.X + kTile, e.Y + kTile), IM_COL32(255, 60, 200, 255));
    }
  }
  const auto& v = content.Values;
  if (v[static_cast<size_t>(Parameter::StartX)] && v[static_cast<size_t>(Parameter::StartY)]) {
    // Half of the 28 px ball, so the dot sits on its centre and not on its corner.
    const ImVec2 at = toStrip(*v[static_cast<size_t>(Parameter::StartX)] + 14.0,
                              *v[static_cast<size_t>(Parameter::StartY)] + 14.0);
    dl->AddCircleFilled(at, 3.0F, IM_COL32(255, 255, 255, 255));
  }
  dl->AddRect(toStrip(viewLeft, viewTop), toStrip(viewLeft + viewWidth, viewTop + viewHeight),
              IM_COL32(255, 255, 255, 230), 0.0F, 0, 1.5F);
  dl->PopClipRect();

  // A drag has to begin on the strip, but goes on until the left button is released, even when the
  // pointer leaves the strip.
  if (ImGui::IsItemActivated()) {
    dragging_ = true;
  }
  if (!ImGui::IsMouseDown(ImGuiMouseButton_Left)) {
    dragging_ = false;
  }
  if (dragging_ || ImGui::IsItemClicked(ImGuiMouseButton_Left)) {
    const ImVec2 p = ImGui::GetIO().MousePos;
    // The reverse of toStrip: with Left -400 and a scale of 0.075, a pointer 75 px into the strip
    // means -400 + 1000 = 600 in the world.
    return std::pair{fit.Left + (p.x - origin.x) / fit.Scale, fit.Top + (p.y - origin.y) / fit.Scale};
  }
  return std::nullopt;
}

}  // namespace zandolin::editor
