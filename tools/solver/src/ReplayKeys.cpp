/*
 * Compares each frame's key state with the one before it and stamps the resulting key events with
 * that frame's number.
 */
#include "ReplayKeys.h"

#include "zandolin/world/Game.h"

namespace zandolin::solver {

std::vector<formats::ReplayEvent> KeysForFrames(const std::vector<KeyInput>& frames, int64_t firstPlayFrame) {
  std::vector<formats::ReplayEvent> keys;
  KeyInput was;
  const auto change = [&](int64_t frame, const KeyInput& now) {
    std::vector<formats::KeyEvent> events;
    AppendKeyChanges(was, now, events);
    for (const formats::KeyEvent& e : events) {
      keys.push_back({frame, e});
    }
    was = now;
  };
  for (size_t i = 0; i < frames.size(); ++i) {
    change(firstPlayFrame + static_cast<int64_t>(i), frames[i]);
  }
  // With firstPlayFrame 10 and three frames, the states fall on 10 to 12 and the releases on 13.
  change(firstPlayFrame + static_cast<int64_t>(frames.size()), KeyInput{});
  return keys;
}

}  // namespace zandolin::solver
