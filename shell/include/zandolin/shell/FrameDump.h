#pragma once
// The state after a frame as one line of JSON, for the headless runner's
// --dump: the game state, the camera, the life bar, the ball, the walls that
// are gone and every enemy.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "zandolin/world/World.h"

namespace zandolin::shell {

// The object for frame, without a line break. effects are those played during
// the frame, in order; the dump gives their numbers.
[[nodiscard]] std::string FrameDumpLine(int64_t frame, const World& g, std::string_view caption,
                                        const std::vector<Effect>& effects);

// The shortest text that reads back as exactly v; null for NaN and the
// infinities, which JSON has no numbers for.
void AppendJsonNumber(std::string& out, double v);
// A JSON string: quotes, backslashes and control characters escaped, every
// other byte (UTF-8 included) as it stands.
void AppendJsonString(std::string& out, std::string_view s);

}  // namespace zandolin::shell
