// progress.ini as it may come back: damaged by a crash of some other
// program, edited by hand, or written by two games at once. The reader, the
// writer and the joining of records.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "zandolin/formats/Progress.h"

namespace {

using namespace zandolin::formats;

void Check(bool holds) {
  if (!holds) {
    __builtin_trap();
  }
}

size_t CountLines(std::string_view text) {
  size_t n = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\n' || (text[i] == '\r' && (i + 1 == text.size() || text[i + 1] != '\n'))) ++n;
  }
  return n + (text.empty() || text.back() == '\n' || text.back() == '\r' ? 0 : 1);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const ProgressText doc = ParseProgress(text);
  const size_t lines = CountLines(text);
  int32_t previous = 0;
  for (const ProgressWarning& w : doc.Warnings) {
    Check(!w.Reason.empty() && w.Reason.size() < 400);
    Check(w.Line > previous && static_cast<size_t>(w.Line) <= lines);
    previous = w.Line;
  }
  Check(!doc.Newer || doc.Values.Stages.empty());
  for (const auto& [key, s] : doc.Values.Stages) {
    Check(key.size() == 16);
    Check(s.BestFrames >= 0 && s.BestLife >= 0 && s.FewestHits >= 0);
  }

  // What the game writes reads back as the same records, without a word.
  const std::string written = FormatProgress(doc.Values);
  const ProgressText reread = ParseProgress(written);
  Check(reread.Warnings.empty() && !reread.Newer);
  Check(reread.Values == doc.Values);

  // Joining a file with itself changes nothing; a clear never makes a
  // record worse.
  Progress joined = doc.Values;
  joined.Join(doc.Values);
  Check(joined == doc.Values);
  if (!doc.Values.Stages.empty()) {
    const std::string key = doc.Values.Stages.begin()->first;
    const StageProgress before = doc.Values.Stages.begin()->second;
    Progress after = doc.Values;
    (void)after.Record(key, {static_cast<int32_t>(size), 1, 1, "x.replay"});
    const StageProgress& s = after.Stages.at(key);
    Check(s.Cleared);
    Check(before.BestFrames <= 0 || (s.BestFrames > 0 && s.BestFrames <= before.BestFrames) ||
          static_cast<int32_t>(size) == 0);
    Check(!before.Cleared || (s.BestLife >= before.BestLife && s.FewestHits <= before.FewestHits));
  }
  return 0;
}
