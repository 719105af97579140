/*
 * Draws the text boxes laid over the picture: the title's stage summary, the results after a
 * clear, the ending with its best times, and a one-line hint. Each function builds a Panel, which
 * fills its box at once and then writes downward from a running height, so the order of calls is
 * the order on the screen. The fixed words come from the catalogue through Say; the numbers are
 * read from the summary or the world, which are not changed here.
 */
#include "zandolin/presentation/Cards.h"

#include <algorithm>
#include <cstdio>

#include "zandolin/formats/Catalogue.h"
#include "zandolin/platform/Video.h"

namespace zandolin::presentation {
namespace {

using formats::Say;

constexpr uint32_t kShade = 0xC0101828U;  // a dark, mostly opaque box
constexpr uint32_t kWhite = 0xFFFFFFFFU;
constexpr uint32_t kGrey = 0xFFB8C0C8U;
constexpr uint32_t kGold = 0xFFFFD040U;
constexpr uint32_t kGreen = 0xFF70E070U;
constexpr int kMsPerFrame = 33;

// Lines of text, one below the other, in a box of the given width centred
// across the window.
class Panel {
 public:
  // The box is filled here so that all later text lands on top of it. Its height is not checked
  // against the lines, so the caller must give one that holds the top margin and every step. The
  // title summary, for example, takes 16 + 29 + 26 + 26 = 97 of its 104.
  Panel(platform::Video& device, int top, int width, int height)
      : device_(device), left_((device.Width() - width) / 2), y_(top + kMargin) {
    device_.FillBox(left_, top, width, height, kShade);
  }
  void Line(const std::string& text, int points, uint32_t colour) {
    (void)device_.WriteText(left_ + kMargin, y_, text, points, colour);
    // The step grows with the type: 18 points move 27 + 2 = 29 pixels down.
    y_ += points * 3 / 2 + 2;
  }
  // Two columns: the words on the left, the value after a tab stop.
  void Pair(const std::string& words, const std::string& value, int points, uint32_t colour) {
    (void)device_.WriteText(left_ + kMargin, y_, words, points, kGrey);
    (void)device_.WriteText(left_ + kMargin + kTabStop, y_, value, points, colour);
    y_ += points * 3 / 2 + 2;
  }
  [[nodiscard]] int Left() const { return left_ + kMargin; }
  [[nodiscard]] int Y() const { return y_; }

 private:
  static constexpr int kMargin = 16;
  static constexpr int kTabStop = 170;
  platform::Video& device_;
  int left_;
  int y_;
};

std::string StageHeading(int32_t stageNo, const std::string& name) {
  const std::string number = Say("title.stage", {{"stage", std::to_string(stageNo)}});
  // An unnamed stage shows its number alone, with no trailing gap.
  return name.empty() ? number : number + "  " + name;
}

}  // namespace

std::string PlayTime(int32_t frames) {
  // A negative count reads as zero. The product is made in 64 bits because a large 32-bit count
  // times 33 would overflow. 2000 frames are 66000 ms, written 1:06.00; hundredths are cut off,
  // not rounded, so one frame shows as 0:00.03.
  const int64_t ms = static_cast<int64_t>(std::max(frames, 0)) * kMsPerFrame;
  char text[40];
  (void)std::snprintf(text, sizeof text, "%lld:%02lld.%02lld", static_cast<long long>(ms / 60000),
                      static_cast<long long>(ms / 1000 % 60), static_cast<long long>(ms % 1000 / 10));
  return text;
}

void WriteTitleSummary(platform::Video& device, int32_t stageNo, const StageSummary& s) {
  // Between the title's name and the stage label, which stays where it
  // always was, over sky only.
  Panel panel(device, 172, 520, 104);
  panel.Line(StageHeading(stageNo, s.Name), 18, kWhite);
  if (s.Cleared) {
    std::string line = Say("title.cleared");
    // A best of zero or less means there is no time to show; the life then follows directly.
    if (s.BestFrames > 0) {
      line += "   " + Say("title.best", {{"time", PlayTime(s.BestFrames)}});
    }
    line += "   " + Say("title.life", {{"life", std::to_string(s.BestLife)}});
    panel.Line(line, 16, kGreen);
  } else {
    panel.Line(Say("title.not_cleared"), 16, kGrey);
  }
  panel.Line(Say("title.cleared_count",
                 {{"cleared", std::to_string(s.ClearedCount)}, {"count", std::to_string(s.StageCount)}}),
             16, kGold);
}

void WriteResultsCard(platform::Video& device, const World& g) {
  const ResultsCard& c = g.Card;
  Panel panel(device, 170, 400, 210);
  panel.Line(Say("card.clear", {{"stage", std::to_string(g.StageNo)}}), 24, kGold);
  panel.Pair(Say("card.time"), PlayTime(c.Frames), 18, kWhite);
  panel.Pair(Say("card.life_left"), std::to_string(c.Life), 18, kWhite);
  panel.Pair(Say("card.hits"), std::to_string(c.Hits), 18, kWhite);
  // Either branch writes one line, so the last line keeps its place in the order and the box needs
  // to fit only the taller, 20-point one.
  if (c.NewBest) {
    panel.Line(Say("card.new_best"), 20, kGreen);
  } else {
    panel.Pair(Say("card.best"), PlayTime(c.BestFrames), 18, kWhite);
  }
  panel.Line(Say("card.go_on"), 14, kGrey);
}

void WriteEnding(platform::Video& device, const World& g) {
  Panel panel(device, 60, 560, 480);
  panel.Line(Say("ending.title"), 28, kGold);
  panel.Pair(Say("ending.stages_cleared"),
             Say("ending.cleared_of",
                 {{"cleared", std::to_string(g.RunCleared)}, {"count", std::to_string(g.StageCount)}}),
             18, kWhite);
  panel.Pair(Say("ending.total_time"), PlayTime(g.RunFrames), 18, kWhite);
  panel.Line(Say("ending.best_times"), 16, kGrey);
  // Two columns of ten: the shipped twenty fit; more stages than that are
  // left to the title screen.
  constexpr int kRows = 10;
  constexpr int kRowHeight = 24;
  constexpr int kColumnWidth = 260;
  // The list starts where the panel's own lines ended, so a change to the lines above moves it
  // too.
  const int top = panel.Y();
  // Clamped before the cast, as a negative count would turn into a huge unsigned one.
  const auto shown = static_cast<std::size_t>(std::clamp(g.StageCount, 0, 2 * kRows));
  for (std::size_t i = 0; i < shown; ++i) {
    // Filled downward first: index 13 goes to column 1, row 3, and reads as stage 14.
    const int column = static_cast<int>(i) / kRows;
    const int row = static_cast<int>(i) % kRows;
    // The best times may be fewer than the stages; a stage past their end counts as having none
    // and gets a grey dash.
    const int32_t best = i < g.BestFrames.size() ? g.BestFrames[i] : 0;
    const std::string line = std::to_string(i + 1) + ".  " + (best > 0 ? PlayTime(best) : std::string("-"));
    (void)device.WriteText(panel.Left() + column * kColumnWidth, top + row * kRowHeight, line, 14,
                           best > 0 ? kWhite : kGrey);
  }
}

void WriteHint(platform::Video& device, const std::string& line) {
  Panel panel(device, 64, 560, 44);
  panel.Line(line, 18, kWhite);
}

}  // namespace zandolin::presentation
