/*
 * Writes the hint texts with the current names of the keys and picks the one line to show after a
 * frame. HintText fills a catalogue text with names from the key table, and HintBoard::AfterFrame
 * keeps a countdown for the control hint that came due, over which a sign's hint can be laid.
 */
#include "zandolin/shell/Hints.h"

#include "zandolin/formats/Catalogue.h"
#include "zandolin/formats/KeyTable.h"

namespace zandolin::shell {

namespace {

// The key's name, or its pad's first button.
std::string KeyName(formats::GameKey key, bool pad) {
  const formats::KeyRow& row = formats::kKeyTable[static_cast<std::size_t>(key)];
  // A key without pad controls of its own falls back to its keyboard label, even when the pad was
  // used last.
  if (pad && !row.Pad.Empty()) {
    std::string name;
    row.Pad.ForEach([&](formats::PadControl c) {
      if (name.empty()) name = formats::PadControlName(c);
    });
    return name;
  }
  return std::string(row.Label);
}

}  // namespace

std::string HintText(int32_t number, bool pad) {
  using formats::GameKey;
  using formats::Say;
  if (number < 1 || number > kHintCount) {
    return {};
  }
  switch (static_cast<Hint>(number)) {
    case Hint::Roll:
      return Say("hint.roll",
                 {{"left", KeyName(GameKey::Left, pad)}, {"right", KeyName(GameKey::Right, pad)}});
    case Hint::Jump:
      return Say("hint.jump", {{"jump", KeyName(GameKey::Jump, pad)}});
    case Hint::HeldJump:
      return Say("hint.held_jump", {{"jump", KeyName(GameKey::Jump, pad)}});
    case Hint::Dash:
      return Say("hint.dash", {{"dash", KeyName(GameKey::Dash, pad)}});
    case Hint::Swim:
      return Say("hint.swim", {{"jump", KeyName(GameKey::Jump, pad)}});
    case Hint::Pause:
      return Say("hint.pause", {{"start", KeyName(GameKey::Start, pad)}});
    case Hint::None:
      break;
  }
  return {};
}

void HintBoard::AfterFrame(const World& g, const FrameResult& frame, bool hintsOn, bool padUsedLast) {
  line_.clear();
  if (!hintsOn || g.Mode != GameMode::Full) {
    framesLeft_ = 0;
    return;
  }
  const auto due = static_cast<std::size_t>(frame.HintDue);
  // Each hint starts its countdown once in this board's life. One that comes due while another is
  // up takes its place with a full count.
  if (frame.HintDue != Hint::None && due < shown_.size() && !shown_[due]) {
    shown_[due] = true;
    showing_ = frame.HintDue;
    framesLeft_ = kHintShownFrames;
  }
  // A hint counts down in play only, and leaves with the stage.
  if (g.State != GameState::Play && g.State != GameState::Pause) {
    framesLeft_ = 0;
  }
  if (framesLeft_ > 0) {
    // Built anew each frame, so the names change at once when the player goes from keyboard to
    // pad. In a pause the line stays but its count stands still.
    line_ = HintText(static_cast<int32_t>(showing_), padUsedLast);
    if (g.State == GameState::Play) {
      --framesLeft_;
    }
  }
  // A sign speaks over a control's hint while the ball is near it.
  if (frame.SignHint != 0 && g.State == GameState::Play) {
    // A number without a text leaves the control's hint in place.
    if (std::string sign = HintText(frame.SignHint, padUsedLast); !sign.empty()) {
      line_ = std::move(sign);
    }
  }
}

}  // namespace zandolin::shell
