#include "ReplayKeys.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <utility>

namespace zandolin::solver {
namespace {

struct KeyName {
  int32_t Code;
  std::string_view Name;
};
constexpr std::array<KeyName, 5> kKeyNames{
    {{VK_LEFT, "left"}, {VK_RIGHT, "right"}, {VK_UP, "up"}, {VK_SPACE, "space"}, {VK_RETURN, "enter"}}};

[[nodiscard]] std::vector<std::string_view> Fields(std::string_view line) {
  std::vector<std::string_view> fields;
  size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r')) {
      ++i;
    }
    const size_t start = i;
    while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') {
      ++i;
    }
    if (i > start) {
      fields.push_back(line.substr(start, i - start));
    }
  }
  return fields;
}

template <typename T>
[[nodiscard]] bool ParseNumber(std::string_view text, T& value) {
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  return ec == std::errc() && end == text.data() + text.size();
}

}  // namespace

std::string FormatReplayKey(const ReplayKey& key) {
  std::string name = std::to_string(key.Key);
  for (const KeyName& k : kKeyNames) {
    if (k.Code == key.Key) {
      name = std::string(k.Name);
    }
  }
  return std::to_string(key.Frame) + (key.Down ? " down " : " up ") + name;
}

std::optional<std::vector<ReplayKey>> ParseReplayKeys(std::string_view text, int& badLine,
                                                      std::string& reason) {
  std::vector<ReplayKey> keys;
  int lineNo = 0;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string_view::npos) {
      end = text.size();
    }
    std::string_view line = text.substr(start, end - start);
    start = end + 1;
    ++lineNo;
    if (const size_t hash = line.find('#'); hash != std::string_view::npos) {
      line = line.substr(0, hash);
    }
    const std::vector<std::string_view> f = Fields(line);
    if (f.empty()) {
      continue;
    }
    const auto fail = [&](std::string why) {
      badLine = lineNo;
      reason = std::move(why);
      return std::nullopt;
    };
    if (f.size() != 3) {
      return fail("expected \"<frame> <down|up|repeat> <key>\"");
    }
    ReplayKey key;
    if (!ParseNumber(f[0], key.Frame) || key.Frame < 1) {
      return fail("the frame must be a whole number from 1");
    }
    if (f[1] == "down" || f[1] == "repeat") {
      key.Down = true;
    } else if (f[1] == "up") {
      key.Down = false;
    } else {
      return fail("the action must be down, up or repeat");
    }
    const auto named =
        std::find_if(kKeyNames.begin(), kKeyNames.end(), [&](const KeyName& k) { return k.Name == f[2]; });
    if (named != kKeyNames.end()) {
      key.Key = named->Code;
    } else if (!ParseNumber(f[2], key.Key) || key.Key < 1 || key.Key > 65535) {
      return fail("unknown key " + std::string(f[2]));
    }
    keys.push_back(key);
  }
  std::stable_sort(keys.begin(), keys.end(),
                   [](const ReplayKey& a, const ReplayKey& b) { return a.Frame < b.Frame; });
  return keys;
}

TitleOpening OpenStage(int32_t stage) {
  TitleOpening opening;
  int64_t frame = 1;
  for (int32_t s = 1; s < stage; ++s) {
    opening.Keys.push_back({frame, true, VK_RIGHT});
    opening.Keys.push_back({frame + 1, false, VK_RIGHT});
    frame += 2;
  }
  // Enter is still down in the first play frame; it is released before that
  // frame runs, so it cannot pause the game later either.
  opening.Keys.push_back({frame, true, VK_RETURN});
  opening.Keys.push_back({frame + 1, false, VK_RETURN});
  opening.FirstPlayFrame = frame + 1;
  return opening;
}

std::vector<ReplayKey> KeysForFrames(const std::vector<KeyInput>& frames, int64_t firstPlayFrame) {
  std::vector<ReplayKey> keys;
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
        keys.push_back({frame, states.second, code});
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
