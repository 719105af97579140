#pragma once
// The full game's pause menu and Enter's "Paused" sign, written onto the
// window over the frozen field or the title, and where the menu's lines lie
// for the mouse.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "zandolin/world/World.h"

namespace zandolin::platform {
class Video;
}

namespace zandolin::presentation {

// A column of lines in a box centred on the 800 x 600 window: a heading,
// the lines, a line of help under them.
struct ListLayout {
  int32_t LineCount = 0;
  int32_t Width = 360;
  int32_t LineHeight = 34;

  [[nodiscard]] int32_t Height() const;
  [[nodiscard]] int32_t Left() const;
  [[nodiscard]] int32_t Top() const;
  [[nodiscard]] int32_t LineTop(int32_t line) const;
  // The line under a point of the window's picture, if any.
  [[nodiscard]] std::optional<int32_t> LineAt(int32_t x, int32_t y) const;
};

[[nodiscard]] ListLayout PauseMenuLayout(const World& g);
// The options screen's list, wider for its values.
[[nodiscard]] ListLayout OptionsLayout(int32_t lineCount);
[[nodiscard]] std::string MenuLineText(MenuChoice choice);

void WriteMenu(platform::Video& device, const World& g);
void WritePausedSign(platform::Video& device);

// A list with one line chosen, and each line's value beside its name.
struct ListView {
  std::string Heading;
  std::vector<std::string> Names;
  std::vector<std::string> Values;  // as many as Names, or none
  int32_t Chosen = 0;
  std::string Help;
  std::string Notice;  // under the list, in another colour; empty: none
};
void WriteList(platform::Video& device, const ListLayout& layout, const ListView& view);

// The full game's notices, oldest on top, in the bottom left corner, each
// in its own small box; a long one is broken into lines. Where they went,
// in picture pixels (nothing written: an empty rectangle).
struct NoticeArea {
  int32_t X = 0;
  int32_t Y = 0;
  int32_t Width = 0;
  int32_t Height = 0;
};
NoticeArea WriteNotices(platform::Video& device, const std::vector<std::string>& lines);

}  // namespace zandolin::presentation
