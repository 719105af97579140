#include "ReplayKeys.h"

#include <array>
#include <utility>

namespace zandolin::solver {

std::vector<formats::ReplayEvent> KeysForFrames(const std::vector<KeyInput>& frames, int64_t firstPlayFrame) {
  std::vector<formats::ReplayEvent> keys;
  KeyInput was;
  const auto change = [&](int64_t frame, const KeyInput& now) {
    const std::array<std::pair<int32_t, std::pair<bool, bool>>, 4> pairs{{
        {VK_LEFT, {was.Left, now.Left}},
        {VK_RIGHT, {was.Right, now.Right}},
        {VK_UP, {was.Up, now.Up}},
        {VK_SPACE, {was.Space, now.Space}},
    }};
    for (const auto& [code, states] : pairs) {
      if (states.first != states.second) {
        keys.push_back({frame, {states.second ? formats::KeyAction::Down : formats::KeyAction::Up, code}});
      }
    }
    was = now;
  };
  for (size_t i = 0; i < frames.size(); ++i) {
    change(firstPlayFrame + static_cast<int64_t>(i), frames[i]);
  }
  change(firstPlayFrame + static_cast<int64_t>(frames.size()), KeyInput{});
  return keys;
}

}  // namespace zandolin::solver
