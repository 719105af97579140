/*
 * Measures a recorded way through a stage once and draws the stored result as often as asked.
 * Measure parses the replay text, has it played on the stage and leaves either an error or a full
 * set of figures. Draw takes the wall extent from the content it is given, so that line follows
 * edits at once, while the rest stays as last measured.
 */
#include "StatsPanel.h"

#include <imgui.h>

#include <algorithm>
#include <limits>
#include <vector>

#include "zandolin/formats/Replay.h"

namespace zandolin::editor {
namespace {

// Program frames of 33 ms.
constexpr double kSecondsPerFrame = 0.033;
// A way that has not cleared by then never will: ten minutes of play.
constexpr int64_t kLastFrame = 18'000;

}  // namespace

void StatsPanel::Measure(FileSource& files, const PictureSizes& pictures, int32_t stage,
                         const std::string& replayText, uint64_t version, const std::string& source) {
  // Cleared before anything can fail: on an early return figures_ may still hold old values, and
  // measured_ staying false is what keeps Draw from showing them.
  measured_ = false;
  error_.clear();
  source_ = source;
  version_ = version;
  formats::ReplayError parseError;
  const std::optional<formats::ReplayFile> replay = formats::ParseReplayFile(replayText, parseError);
  if (!replay) {
    error_ = source + " cannot be read: line " + std::to_string(parseError.Line) + ": " + parseError.Reason;
    return;
  }
  std::string error;
  if (!stagestats::MeasureReplay(files, pictures, stage, replay->Events, kLastFrame, figures_, error)) {
    error_ = source + " " + error;
    return;
  }
  measured_ = true;
}

void StatsPanel::Draw(const StageContent& content, uint64_t version) const {
  // The bounds start crossed over, so with no unbroken wall left stays above right and the length
  // line is left out.
  int64_t left = std::numeric_limits<int64_t>::max();
  int64_t right = std::numeric_limits<int64_t>::min();
  for (const StageObject& w : content.Walls) {
    if (!w.Broken) {
      left = std::min<int64_t>(left, w.X);
      right = std::max<int64_t>(right, int64_t{w.X} + kTile);
    }
  }
  if (left < right) {
    // A screen is 800 px wide: walls spanning 960 px give 1.2 screens.
    ImGui::Text("length: %lld tiles (%.1f screens)", static_cast<long long>((right - left) / kTile),
                static_cast<double>(right - left) / 800.0);
  }
  if (!error_.empty()) {
    ImGui::TextWrapped("%s", error_.c_str());
    return;
  }
  if (!measured_) {
    ImGui::TextDisabled("no way through measured yet: F7 proves the stage");
    return;
  }
  // The figures stay on show after an edit, marked as older, until Measure runs again.
  ImGui::TextWrapped("%s%s:", source_.c_str(), version_ == version ? "" : " (before the last changes)");
  ImGui::TextWrapped("clears in %.1f s, life %.0f of 700 left, hurt in %d frames",
                     static_cast<double>(figures_.PlayFrames) * kSecondsPerFrame, figures_.LifeLeft,
                     figures_.Hits);
  ImGui::TextWrapped("longest stretch without a heal or checkpoint: %.1f s",
                     static_cast<double>(figures_.LongestStretch) * kSecondsPerFrame);
  std::vector<float> life;
  life.reserve(figures_.Route.size());
  for (const stagestats::RoutePoint& p : figures_.Route) {
    life.push_back(static_cast<float>(p.Life));
  }
  if (!life.empty()) {
    // The fixed scale of 0 to 700 keeps curves comparable between runs; a width of -1 fills the
    // panel.
    ImGui::PlotLines("##life", life.data(), static_cast<int>(life.size()), 0, "life on the way", 0.0F, 700.0F,
                     ImVec2(-1, 60));
  }
}

}  // namespace zandolin::editor
