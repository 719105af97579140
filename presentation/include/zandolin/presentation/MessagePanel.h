#pragma once
// A message that stops the game, drawn in the game's own window with the
// game's font, so any language shows on any desktop: a shade over the
// picture, the text broken into lines that fit, and a button.

#include <string>
#include <string_view>
#include <vector>

namespace zandolin::platform {
class Video;
}

namespace zandolin::presentation {

struct PanelRect {
  int X = 0;
  int Y = 0;
  int Width = 0;
  int Height = 0;
  [[nodiscard]] bool Contains(int x, int y) const {
    return x >= X && y >= Y && x < X + Width && y < Y + Height;
  }
};

inline constexpr int kMessagePoints = 16;
inline constexpr int kMessageTextWidth = 560;

// text broken at its line breaks and wherever a line would be wider than
// width pixels (by measure): after a space where there is one, else between
// two characters, as Japanese has no spaces.
[[nodiscard]] std::vector<std::string> BreakLines(std::string_view text, int width,
                                                  int (*measure)(std::string_view, void*), void* context);

// Where a message's box and its button are, in picture pixels.
struct MessageLayout {
  PanelRect Box;
  PanelRect Button;
};

// Draws the message over what the window shows; it stays until the next
// present. The box is opaque, so what is in it never depends on the picture.
MessageLayout DrawMessage(platform::Video& device, std::string_view text, std::string_view button,
                          std::string_view hint);

}  // namespace zandolin::presentation
