/*
 * Draws a message over the whole window: a shade over what is there, then a centred panel with the
 * wrapped text, one button and a hint below it. DrawMessage breaks the text with BreakLines, sizes
 * the panel from the number of lines, paints from back to front and returns the rectangles of the
 * panel and the button as drawn. BreakLines gets its widths only through the function it is given,
 * so it does not depend on a device.
 */
#include "zandolin/presentation/MessagePanel.h"

#include <algorithm>

#include "zandolin/platform/Video.h"

namespace zandolin::presentation {
namespace {

constexpr uint32_t kShade = 0xA0000000U;
constexpr uint32_t kPanel = 0xFF182030U;  // opaque: the text on it is the same on any picture
constexpr uint32_t kButton = 0xFF3A5A8AU;
constexpr uint32_t kWhite = 0xFFFFFFFFU;
constexpr uint32_t kGrey = 0xFFB8C0C8U;
constexpr int kMargin = 20;
constexpr int kLineHeight = kMessagePoints * 3 / 2 + 2;
constexpr int kButtonWidth = 160;
constexpr int kButtonHeight = 36;
constexpr int kButtonPoints = 16;
constexpr int kHintPoints = 12;
// Bounds the panel's height however long the text is.
constexpr size_t kMostLines = 12;

// The length of the UTF-8 character that starts at text[i].
size_t CharacterLength(std::string_view text, size_t i) {
  const auto c = static_cast<unsigned char>(text[i]);
  // Told from the first byte: 0xE9 gives 3. ASCII and a stray continuation byte count as 1, so a
  // walk always moves on, and a character cut off by the end of the text is held to the bytes
  // left.
  const size_t n = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
  return std::min(n, text.size() - i);
}

}  // namespace

std::vector<std::string> BreakLines(std::string_view text, int width, int (*measure)(std::string_view, void*),
                                    void* context) {
  std::vector<std::string> lines;
  size_t start = 0;
  // With <=, an empty text gives one blank line and a closing newline gives a blank last line.
  // After the last paragraph start is size + 1, which ends the loop.
  while (start <= text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string_view::npos) {
      end = text.size();
    }
    std::string_view paragraph = text.substr(start, end - start);
    start = end + 1;
    if (paragraph.empty()) {
      lines.emplace_back();
    }
    while (!paragraph.empty()) {
      // The longest start of the paragraph that fits, at least one character.
      size_t fits = CharacterLength(paragraph, 0);
      size_t lastSpace = std::string_view::npos;
      // The first character is taken even when it is too wide, so each round removes something and
      // the outer loop ends. A space in first place is not noted as a break for the same reason.
      for (size_t i = fits; i < paragraph.size(); i += CharacterLength(paragraph, i)) {
        if (paragraph[i] == ' ') {
          lastSpace = i;
        }
        const size_t next = i + CharacterLength(paragraph, i);
        if (measure(paragraph.substr(0, next), context) > width) {
          break;
        }
        fits = next;
      }
      // Goes back to the last space only when the cut falls inside a word. If four characters fit,
      // "aa bbb" is first cut after "aa b", then goes back to "aa" and leaves "bbb". A word with
      // no space before it is cut where the width ends.
      if (fits < paragraph.size() && paragraph[fits] != ' ' && lastSpace != std::string_view::npos &&
          lastSpace < fits) {
        fits = lastSpace;
      }
      std::string_view line = paragraph.substr(0, fits);
      while (line.size() > 1 && line.back() == ' ') {
        line.remove_suffix(1);
      }
      lines.emplace_back(line);
      paragraph.remove_prefix(fits);
      // Spaces at a break are dropped, so the next line starts with a word.
      while (!paragraph.empty() && paragraph.front() == ' ') {
        paragraph.remove_prefix(1);
      }
    }
  }
  return lines;
}

MessageLayout DrawMessage(platform::Video& device, std::string_view text, std::string_view button,
                          std::string_view hint) {
  auto measure = [](std::string_view s, void* d) {
    return static_cast<platform::Video*>(d)->TextWidth(s, kMessagePoints);
  };
  std::vector<std::string> lines = BreakLines(text, kMessageTextWidth, measure, &device);
  if (lines.size() > kMostLines) {
    lines.resize(kMostLines);
    lines.back() += " ...";
  }
  const int width = kMessageTextWidth + 2 * kMargin;
  const int textHeight = static_cast<int>(lines.size()) * kLineHeight;
  // Adds up the same steps that y takes below, so the two must change together. Everything but the
  // text comes to 122.
  const int height = kMargin + textHeight + kMargin + kButtonHeight + 8 + kHintPoints * 3 / 2 + kMargin;
  const int left = (device.Width() - width) / 2;
  const int top = (device.Height() - height) / 2;

  device.FillBox(0, 0, device.Width(), device.Height(), kShade);
  device.FillBox(left, top, width, height, kPanel);
  int y = top + kMargin;
  for (const std::string& line : lines) {
    (void)device.WriteText(left + kMargin, y, line, kMessagePoints, kWhite);
    y += kLineHeight;
  }
  y += kMargin;
  const PanelRect at{(device.Width() - kButtonWidth) / 2, y, kButtonWidth, kButtonHeight};
  device.FillBox(at.X, at.Y, at.Width, at.Height, kButton);
  const int labelWidth = device.TextWidth(button, kButtonPoints);
  (void)device.WriteText(at.X + (at.Width - labelWidth) / 2, at.Y + (at.Height - kButtonPoints * 3 / 2) / 2,
                         button, kButtonPoints, kWhite);
  const int hintWidth = device.TextWidth(hint, kHintPoints);
  (void)device.WriteText((device.Width() - hintWidth) / 2, at.Y + at.Height + 8, hint, kHintPoints, kGrey);
  return {{left, top, width, height}, at};
}

}  // namespace zandolin::presentation
