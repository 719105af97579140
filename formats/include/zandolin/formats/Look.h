#pragma once
// A stage's look: the small text file Look<N>.ini beside Map<N>.txt that
// names the stage's tile set, its sky, up to three backdrop layers, a
// darkness and a music track. One "name = value" a line; a line that
// starts with '#' is a comment. A stage without the file, and every part
// the file gets wrong, keeps the plain look: the game's own pictures on its
// flat sky, in silence.
//
//     tiles    = meadow                     pictures in pic\tiles\meadow
//     sky      = #40C0FF                    one colour ...
//     sky      = #103070 #A0E0FF            ... or top to bottom
//     backdrop = hills.bmp 0.3 bottom tile  in pic\backdrops\: parallax
//                                           0 to 1, top|middle|bottom or a
//                                           y in pixels, tile|once
//     darkness = ball 80 160                dark at 80 % away from the ball,
//                                           light within 160 pixels of it
//     darkness = tint 30 #001030            or the whole field tinted
//     music    = meadow.ogg                 in the folder music
//
// Read without SDL and without touching other files, so it can be fuzzed on
// its own; whether the pictures and the track exist is for the one who loads
// them, with the line numbers kept here to warn with.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zandolin::formats {

inline constexpr uint32_t kPlainSky = 0x40C0FFU;  // 0xRRGGBB
inline constexpr size_t kMaxBackdrops = 3;
inline constexpr int32_t kMaxLightRadius = 4000;

enum class BackdropAnchor : uint8_t { Top, Middle, Bottom, Pixels };
enum class Darkness : uint8_t { None, AroundBall, Tint };

struct BackdropLayer {
  std::string Picture;  // file name inside pic\backdrops\ (no folders)
  // 0 stays still on the screen, 1 moves with the field.
  double Parallax = 0.0;
  BackdropAnchor Anchor = BackdropAnchor::Bottom;
  int32_t AnchorY = 0;  // BackdropAnchor::Pixels: the layer's top on the screen
  bool Tiled = true;    // repeated across the screen, or drawn once
  int Line = 0;         // where the file names it

  bool operator==(const BackdropLayer&) const = default;
};

struct StageLook {
  std::string Tiles;  // empty: the game's own wall pictures
  int TilesLine = 0;
  uint32_t SkyTop = kPlainSky;  // 0xRRGGBB
  uint32_t SkyBottom = kPlainSky;
  std::vector<BackdropLayer> Backdrops;  // back to front
  Darkness Dark = Darkness::None;
  int32_t DarkPercent = 0;  // 0 to 100
  int32_t LightRadius = 0;  // AroundBall, in pixels
  uint32_t TintColour = 0;  // Tint, 0xRRGGBB
  std::string Music;        // file name inside music\; empty: silence
  int MusicLine = 0;

  [[nodiscard]] bool Plain() const {
    return Tiles.empty() && SkyTop == kPlainSky && SkyBottom == kPlainSky && Backdrops.empty() &&
           Dark == Darkness::None && Music.empty();
  }
  bool operator==(const StageLook&) const = default;
};

struct LookWarning {
  int Line = 0;  // from 1; 0 for the file as a whole
  std::string Reason;
};

struct LookFile {
  StageLook Look;
  std::vector<LookWarning> Warnings;  // by rising line
};

// Never fails: every line that cannot be used gets one warning and leaves
// its part of the look plain.
[[nodiscard]] LookFile ParseLook(std::string_view text);

// "Look3.ini" for stage 3.
[[nodiscard]] std::string LookFileName(int32_t stageNo);

// "Look3.ini:4: ..." for the player.
[[nodiscard]] std::string DescribeLookWarning(std::string_view file, const LookWarning& w);

// A name of a tile set, picture or track as the file may give it: letters,
// digits, '-', '_' and '.', no folders, at most 64 characters.
[[nodiscard]] bool IsPlainFileName(std::string_view name);

// "#RRGGBB" (the '#' may be left out); nothing when it is not one.
[[nodiscard]] std::optional<uint32_t> ParseColour(std::string_view text);

}  // namespace zandolin::formats
