/*
 * Turns the state of the world, the caption and a list of effects into one JSON object on a single
 * line, with no newline at its end. FrameDumpLine builds it from front to back, and the helpers
 * all append to the same string. Nothing sorts the members: their order is the order of the calls,
 * so moving a call changes the dump. Commas come before a member or element, which is why the
 * first one in each object or array is treated apart.
 */
#include "zandolin/shell/FrameDump.h"

#include <array>
#include <charconv>
#include <cmath>

#include "zandolin/shell/ShortestDouble.h"
#include "zandolin/world/Level.h"

namespace zandolin::shell {

namespace {

void AppendInt(std::string& out, int64_t v) {
  // The longest value, -9223372036854775808, takes 20 characters, so the conversion cannot run out
  // of room and ec needs no test.
  std::array<char, 24> buf{};
  const auto [end, ec] = std::to_chars(buf.data(), buf.data() + buf.size(), v);
  (void)ec;
  out.append(buf.data(), end);
}

void AppendBool(std::string& out, bool v) { out += v ? "true" : "false"; }

// "name": with the separator before it.
void Key(std::string& out, std::string_view name, bool first = false) {
  // The name goes out unescaped, so it must hold no quote, backslash or control character.
  if (!first) {
    out += ',';
  }
  out += '"';
  out += name;
  out += "\":";
}

void AppendBall(std::string& out, const Ball& b) {
  out += '{';
  Key(out, "x", true);
  AppendInt(out, b.X);
  Key(out, "y");
  AppendInt(out, b.Y);
  Key(out, "stepX");
  AppendJsonNumber(out, b.StepX);
  Key(out, "stepY");
  AppendJsonNumber(out, b.StepY);
  Key(out, "speedX");
  AppendJsonNumber(out, b.SpeedX);
  Key(out, "speedY");
  AppendJsonNumber(out, b.SpeedY);
  Key(out, "life");
  AppendJsonNumber(out, b.Life);
  Key(out, "hurtTimer");
  AppendInt(out, b.HurtTimer);
  Key(out, "jumpTimer");
  AppendInt(out, b.JumpTimer);
  Key(out, "onGround");
  AppendBool(out, b.OnGround);
  Key(out, "angle");
  AppendJsonNumber(out, b.Angle);
  Key(out, "deathStarted");
  AppendBool(out, b.DeathStarted);
  out += '}';
}

void AppendEnemy(std::string& out, const Enemy& e) {
  out += '{';
  Key(out, "kind", true);
  AppendInt(out, e.Kind);
  Key(out, "x");
  AppendInt(out, e.X);
  Key(out, "y");
  AppendInt(out, e.Y);
  Key(out, "dir");
  AppendInt(out, e.Dir);
  Key(out, "mode");
  AppendInt(out, e.Mode);
  Key(out, "removed");
  AppendBool(out, e.Removed);
  Key(out, "stepX");
  AppendJsonNumber(out, e.StepX);
  Key(out, "stepY");
  AppendJsonNumber(out, e.StepY);
  Key(out, "speedY");
  AppendJsonNumber(out, e.SpeedY);
  Key(out, "heading");
  AppendJsonNumber(out, e.Heading);
  Key(out, "landed");
  AppendBool(out, e.Landed);
  out += '}';
}

}  // namespace

void AppendJsonNumber(std::string& out, double v) {
  // JSON has no way to write infinity or NaN, and AppendShortestDouble accepts only finite values.
  if (!std::isfinite(v)) {
    out += "null";
    return;
  }
#if defined(__cpp_lib_to_chars) && __cpp_lib_to_chars >= 201611L
  // The shortest form of a double needs at most 24 characters, as in -2.2250738585072014e-308, so
  // 32 are enough.
  std::array<char, 32> buf{};
  const auto [end, ec] = std::to_chars(buf.data(), buf.data() + buf.size(), v);
  (void)ec;
  out.append(buf.data(), end);
#else
  AppendShortestDouble(out, v);
#endif
}

void AppendJsonString(std::string& out, std::string_view s) {
  static constexpr char kHex[] = "0123456789abcdef";
  out += '"';
  for (const char c : s) {
    // Where char is signed, bytes from 0x80 up are negative and would pass the test for control
    // characters below. As unsigned they are copied unchanged, which keeps UTF-8 text whole.
    const auto u = static_cast<unsigned char>(c);
    switch (c) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      default:
        if (u < 0x20) {
          out += "\\u00";
          out += kHex[u >> 4];
          out += kHex[u & 0xF];
        } else {
          out += c;
        }
    }
  }
  out += '"';
}

std::string FrameDumpLine(int64_t frame, const World& g, std::string_view caption,
                          const std::vector<Effect>& effects) {
  static const Level kNoLevel;
  // With no level loaded, a default one stands in, so the line has the same keys either way.
  const Level& map = g.CurrentLevel ? *g.CurrentLevel : kNoLevel;

  std::string out;
  // Only an estimate to save reallocations; a longer line still grows as needed.
  out.reserve(512 + map.Enemies.size() * 160);
  out += '{';
  Key(out, "frame", true);
  AppendInt(out, frame);
  Key(out, "state");
  // The state is written as its number, so reordering GameState would change the dumps.
  AppendInt(out, static_cast<uint8_t>(g.State));
  Key(out, "stage");
  AppendInt(out, g.StageNo);
  Key(out, "stageCount");
  AppendInt(out, g.StageCount);
  Key(out, "camera");
  out += '[';
  AppendInt(out, g.CameraX);
  out += ',';
  AppendInt(out, g.CameraY);
  out += ']';
  Key(out, "lifeBar");
  AppendInt(out, g.Life.Width);
  Key(out, "lifeBarVisible");
  AppendBool(out, g.Life.Visible);
  Key(out, "upHeld");
  AppendInt(out, g.UpHeldFrames);
  Key(out, "gravity");
  AppendJsonNumber(out, map.Gravity);
  Key(out, "caption");
  AppendJsonString(out, caption);
  Key(out, "effects");
  out += '[';
  for (size_t i = 0; i < effects.size(); ++i) {
    if (i > 0) {
      out += ',';
    }
    AppendInt(out, static_cast<int64_t>(effects[i]));
  }
  out += ']';
  Key(out, "ball");
  AppendBall(out, map.Ball);
  Key(out, "removedWalls");
  out += '[';
  // The loop has no index to tell the first element by, so a flag does it.
  bool first = true;
  for (const uint32_t i : map.RemovedWalls) {
    if (!first) {
      out += ',';
    }
    first = false;
    AppendInt(out, static_cast<int64_t>(i));
  }
  out += ']';
  Key(out, "enemies");
  out += '[';
  // Removed enemies are written too, with their flag set, so a position in the array is the
  // enemy's index in the level.
  for (size_t i = 0; i < map.Enemies.size(); ++i) {
    if (i > 0) {
      out += ',';
    }
    AppendEnemy(out, map.Enemies[i]);
  }
  out += "]}";
  return out;
}

}  // namespace zandolin::shell
