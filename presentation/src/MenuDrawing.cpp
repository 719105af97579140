/*
 * Draws the pause menu and other lists of choices, the paused sign and the stacked notices. A
 * ListLayout works out where the lines lie, and both WriteList and LineAt go by it, so a line is
 * found where it was drawn as long as both use the same layout. WriteMenu fills a ListView from
 * the world and hands it to WriteList with PauseMenuLayout. The notices stand apart: they are
 * wrapped with BreakLines and placed from the device's own height.
 */
#include "zandolin/presentation/MenuDrawing.h"

#include <algorithm>
#include <span>

#include "zandolin/platform/Video.h"
#include "zandolin/presentation/MenuText.h"
#include "zandolin/presentation/MessagePanel.h"

namespace zandolin::presentation {
namespace {

constexpr uint32_t kShade = 0xD0101828U;
constexpr uint32_t kChosenBox = 0xFF3A5A8AU;
constexpr uint32_t kWhite = 0xFFFFFFFFU;
constexpr uint32_t kGrey = 0xFFB8C0C8U;
constexpr uint32_t kGold = 0xFFFFD040U;
constexpr int32_t kHeadingHeight = 48;
constexpr int32_t kHelpHeight = 56;
constexpr int32_t kMargin = 16;
// The layout has no device to ask, so lists are centred in a window taken to be 800 by 600.
constexpr int32_t kWindowWidth = 800;
constexpr int32_t kWindowHeight = 600;

}  // namespace

// The heading, the lines, then room for the notice and the help. Eight lines of 30 make 48 + 240 +
// 56 = 344, so the box starts at 128 and its first line at 176.
int32_t ListLayout::Height() const { return kHeadingHeight + LineCount * LineHeight + kHelpHeight; }
int32_t ListLayout::Left() const { return (kWindowWidth - Width) / 2; }
int32_t ListLayout::Top() const { return (kWindowHeight - Height()) / 2; }
int32_t ListLayout::LineTop(int32_t line) const { return Top() + kHeadingHeight + line * LineHeight; }

std::optional<int32_t> ListLayout::LineAt(int32_t x, int32_t y) const {
  if (x < Left() || x >= Left() + Width || y < LineTop(0) || y >= LineTop(LineCount)) {
    return std::nullopt;
  }
  return (y - LineTop(0)) / LineHeight;
}

ListLayout PauseMenuLayout(const World& g) {
  // Counted from the same MenuLines call that WriteMenu takes its names from; if the two differed,
  // names would be dropped or empty rows left.
  return {.LineCount = static_cast<int32_t>(MenuLines(g.Menu.From).size())};
}

ListLayout OptionsLayout(int32_t lineCount) {
  return {.LineCount = lineCount, .Width = 520, .LineHeight = 30};
}

std::string MenuLineText(MenuChoice choice) {
  switch (choice) {
    case MenuChoice::Resume:
      return std::string(Say(MenuText::Resume));
    case MenuChoice::RestartStage:
      return std::string(Say(MenuText::RestartStage));
    case MenuChoice::Options:
      return std::string(Say(MenuText::Options));
    case MenuChoice::StageSelect:
      return std::string(Say(MenuText::StageSelect));
    case MenuChoice::Quit:
      return std::string(Say(MenuText::Quit));
  }
  // Reached only by a value outside the cases above. With no default case, the compiler can warn
  // when a new choice is missing.
  return {};
}

void WriteList(platform::Video& device, const ListLayout& layout, const ListView& view) {
  const int32_t left = layout.Left();
  device.FillBox(left, layout.Top(), layout.Width, layout.Height(), kShade);
  (void)device.WriteText(left + kMargin, layout.Top() + 12, view.Heading, 20, kGold);
  // Names beyond LineCount are not drawn, as they would run into the help.
  for (int32_t i = 0; i < static_cast<int32_t>(view.Names.size()) && i < layout.LineCount; ++i) {
    const int32_t top = layout.LineTop(i);
    const bool chosen = i == view.Chosen;
    if (chosen) {
      device.FillBox(left + 6, top + 2, layout.Width - 12, layout.LineHeight - 4, kChosenBox);
    }
    // Takes 16-point text as 22 pixels high: in a line of 30 it starts 4 down.
    const int32_t textTop = top + (layout.LineHeight - 22) / 2;
    (void)device.WriteText(left + kMargin, textTop, view.Names[static_cast<size_t>(i)], 16,
                           chosen ? kWhite : kGrey);
    // Values may be shorter than Names, or empty as from WriteMenu; such a line has only its name.
    if (static_cast<size_t>(i) < view.Values.size()) {
      (void)device.WriteText(left + layout.Width * 3 / 5, textTop, view.Values[static_cast<size_t>(i)], 16,
                             chosen ? kGold : kGrey);
    }
  }
  // The help keeps its place whether or not a notice stands above it.
  const int32_t below = layout.LineTop(layout.LineCount) + 8;
  if (!view.Notice.empty()) {
    (void)device.WriteText(left + kMargin, below, view.Notice, 13, kGold);
  }
  (void)device.WriteText(left + kMargin, below + 22, view.Help, 12, kGrey);
}

void WriteMenu(platform::Video& device, const World& g) {
  ListView view;
  view.Heading = std::string(Say(MenuText::MenuHeading));
  for (const MenuChoice choice : MenuLines(g.Menu.From)) {
    view.Names.push_back(MenuLineText(choice));
  }
  view.Chosen = g.Menu.Line;
  view.Help = std::string(Say(MenuText::MenuHelp));
  WriteList(device, PauseMenuLayout(g), view);
}

void WritePausedSign(platform::Video& device) {
  // Small, in the top right corner, clear of the life bar and the field's
  // middle.
  constexpr int32_t kWidth = 110;
  constexpr int32_t kHeight = 32;
  const int32_t left = device.Width() - kWidth - 12;
  device.FillBox(left, 52, kWidth, kHeight, kShade);
  (void)device.WriteText(left + 14, 56, Say(MenuText::Paused), 16, kWhite);
}

NoticeArea WriteNotices(platform::Video& device, const std::vector<std::string>& lines) {
  constexpr int kPoints = 14;
  constexpr int kLineHeight = 22;
  constexpr int kPad = 8;
  constexpr int kGap = 4;
  constexpr int kEdge = 12;
  constexpr int kMostText = 480;
  // BreakLines takes a plain function pointer, so the lambda can capture nothing and the device
  // travels as the context. It must measure at the size the text is written in.
  const auto measure = [](std::string_view text, void* context) {
    return static_cast<platform::Video*>(context)->TextWidth(text, kPoints);
  };
  struct Box {
    std::vector<std::string> Lines;
    int Width = 0;
  };
  // Wrapped and measured first, drawn afterwards: the stack stands on the bottom edge, so its
  // whole height must be known before the first box can be placed.
  std::vector<Box> boxes;
  int height = 0;
  for (const std::string& text : lines) {
    Box box;
    box.Lines = BreakLines(text, kMostText, measure, &device);
    for (const std::string& line : box.Lines) {
      box.Width = std::max(box.Width, device.TextWidth(line, kPoints));
    }
    // An empty text still comes back as one blank line, so it is the width that shows there is
    // nothing to draw. A skipped text adds no gap either.
    if (box.Lines.empty() || box.Width == 0) {
      continue;
    }
    // The gap goes only between boxes. A one-line and a two-line notice take 38 + 4 + 60 = 102, so
    // in a window 600 high the stack starts at 486.
    height += (height == 0 ? 0 : kGap) + static_cast<int>(box.Lines.size()) * kLineHeight + 2 * kPad;
    boxes.push_back(std::move(box));
  }
  if (boxes.empty()) {
    return {};
  }
  const int bottom = device.Height() - kEdge;
  // In the bottom left corner: the camera keeps the ball left of the
  // middle, so the field's bottom right is the ground the ball rolls and
  // falls onto next, its pits and the enemies coming; the bottom left is
  // the ground it has left behind.
  NoticeArea area{kEdge, bottom - height, 0, height};
  int top = area.Y;
  for (const Box& box : boxes) {
    const int width = box.Width + 2 * kPad;
    const int boxHeight = static_cast<int>(box.Lines.size()) * kLineHeight + 2 * kPad;
    const int left = kEdge;
    device.FillBox(left, top, width, boxHeight, kShade);
    int y = top + kPad - 2;
    for (const std::string& line : box.Lines) {
      (void)device.WriteText(left + kPad, y, line, kPoints, kWhite);
      y += kLineHeight;
    }
    // Each box is as wide as its own text; the area reports the widest.
    area.Width = std::max(area.Width, width);
    top += boxHeight + kGap;
  }
  return area;
}

}  // namespace zandolin::presentation
