#include "zandolin/shell/InputRouter.h"

#include <algorithm>

namespace zandolin::shell {

namespace {

using formats::KeyAction;
using platform::ComfortKey;
using platform::PadControl;
using platform::PadEvent;

}  // namespace

int32_t InputRouter::PadKey(PadControl c) const {
  if (const formats::KeyRow* row = formats::FindPadControl(c); row != nullptr) {
    return row->Code;
  }
  const auto i = static_cast<size_t>(c);
  return i < padBound_.size() ? padBound_[i] : 0;
}

InputRouter::InputRouter(const Settings& settings) { Rebind(settings); }

void InputRouter::Rebind(const Settings& settings) {
  bound_.fill(0);
  padBound_.fill(0);
  for (size_t key = 0; key < kGameKeyCount; ++key) {
    for (const int32_t code : settings.Bindings[key]) {
      if (code > 0 && static_cast<size_t>(code) < bound_.size()) {
        bound_[static_cast<size_t>(code)] = formats::kKeyTable[key].Code;
      }
    }
    for (const PadControl button : settings.PadBindings[key]) {
      if (formats::PadBindable(button)) {
        padBound_[static_cast<size_t>(button)] = formats::kKeyTable[key].Code;
      }
    }
  }
}

void InputRouter::HandleKey(const platform::WindowKey& key) {
  const KeyAction action = key.Event.Action;
  const auto swallowed = std::find(swallowed_.begin(), swallowed_.end(), key.Scancode);
  if (swallowed != swallowed_.end()) {
    // The rest of a comfort key's press stays here too: its going up would
    // otherwise clear the game's last key.
    if (action == KeyAction::Up) {
      swallowed_.erase(swallowed);
    } else if (action == KeyAction::Repeat &&
               (key.Comfort == ComfortKey::VolumeDown || key.Comfort == ComfortKey::VolumeUp) &&
               key.Time - lastVolumeStep_ >= kVolumeRepeatMs) {
      lastVolumeStep_ = key.Time;
      if (OnComfort) {
        OnComfort(key.Comfort);
      }
    }
    return;
  }
  // Alt itself is an ordinary key and reaches the game as it always did;
  // only the Enter of Alt+Enter stays here.
  if (key.Comfort != ComfortKey::None && action != KeyAction::Up) {
    swallowed_.push_back(key.Scancode);
    lastVolumeStep_ = key.Time;
    if (OnComfort) {
      OnComfort(key.Comfort);
    }
    return;
  }
  const bool isBound = key.Scancode > 0 && static_cast<size_t>(key.Scancode) < bound_.size() &&
                       bound_[static_cast<size_t>(key.Scancode)] != 0;
  const Holder holder{isBound ? Source::BoundKey : Source::Keyboard, 0, key.Scancode};
  if (action == KeyAction::Up) {
    const auto it =
        std::find_if(held_.begin(), held_.end(), [&](const auto& h) { return h.first == holder; });
    if (it == held_.end()) {
      // Up of a key that went down before the window had the keyboard.
      if (!isBound && ToGame) {
        ToGame(key.Event);
      }
      return;
    }
    Release(holder);
    return;
  }
  Press(holder, isBound ? bound_[static_cast<size_t>(key.Scancode)] : key.Event.Key, action);
}

void InputRouter::Press(const Holder& holder, int32_t vk, KeyAction action) {
  padUsedLast_ = holder.From == Source::Pad;
  const auto it = std::find_if(held_.begin(), held_.end(), [&](const auto& h) { return h.first == holder; });
  if (it == held_.end()) {
    held_.emplace_back(holder, vk);
  } else if (holder.From == Source::Pad) {
    return;
  }
  if (ToGame) {
    ToGame({action, vk});
  }
}

void InputRouter::Release(const Holder& holder) {
  const auto it = std::find_if(held_.begin(), held_.end(), [&](const auto& h) { return h.first == holder; });
  if (it == held_.end()) {
    return;
  }
  const int32_t vk = it->second;
  held_.erase(it);
  // Kept: two keys of the keyboard for one code (both Enters) part as they
  // always did, the first let go lets the game key go although the other is
  // down. A pad or a bound key still holding the game key keeps it down.
  const bool stillHeld = std::any_of(held_.begin(), held_.end(), [&](const auto& h) {
    return h.second == vk && (holder.From != Source::Keyboard || h.first.From != Source::Keyboard);
  });
  if (!stillHeld && ToGame) {
    ToGame({KeyAction::Up, vk});
  }
}

void InputRouter::ReleaseIf(const std::function<bool(const Holder&)>& which) {
  std::vector<Holder> going;
  for (const auto& [holder, vk] : held_) {
    if (which(holder)) {
      going.push_back(holder);
    }
  }
  for (const Holder& h : going) {
    Release(h);
  }
}

InputRouter::StickState& InputRouter::Stick(int32_t pad) {
  const auto it =
      std::find_if(sticks_.begin(), sticks_.end(), [&](const StickState& s) { return s.Pad == pad; });
  if (it != sticks_.end()) {
    return *it;
  }
  sticks_.push_back({pad, false, false});
  return sticks_.back();
}

void InputRouter::HandlePad(const PadEvent& event) {
  switch (event.What) {
    case PadEvent::Kind::Removed:
      ReleaseIf([&](const Holder& h) { return h.From == Source::Pad && h.Pad == event.Pad; });
      sticks_.erase(std::remove_if(sticks_.begin(), sticks_.end(),
                                   [&](const StickState& s) { return s.Pad == event.Pad; }),
                    sticks_.end());
      return;
    case PadEvent::Kind::Button: {
      int32_t vk = PadKey(event.Control);
      if (event.Pressed && InMenu && InMenu()) {
        if (event.Control == PadControl::South) {
          vk = formats::KeyCode(formats::GameKey::Start);
        } else if (event.Control == PadControl::East) {
          vk = formats::KeyCode(formats::GameKey::Menu);
        }
      }
      const Holder holder{Source::Pad, event.Pad, static_cast<int32_t>(event.Control)};
      if (!event.Pressed) {
        // Even a button bound to nothing by now lets go what it pressed.
        Release(holder);
      } else if (vk != 0) {
        Press(holder, vk, KeyAction::Down);
      }
      return;
    }
    case PadEvent::Kind::Axis: {
      if (event.Control != PadControl::LeftStickX) {
        return;
      }
      StickState& stick = Stick(event.Pad);
      const Holder left{Source::Pad, event.Pad, static_cast<int32_t>(PadControl::LeftStickLeft)};
      const Holder right{Source::Pad, event.Pad, static_cast<int32_t>(PadControl::LeftStickRight)};
      // A little hysteresis, so a stick resting near the threshold does not
      // chatter and make fresh presses on the title screen.
      if (stick.Left && event.Value > -kStickRelease) {
        stick.Left = false;
        Release(left);
      }
      if (stick.Right && event.Value < kStickRelease) {
        stick.Right = false;
        Release(right);
      }
      // A direction that presses no key still counts as pressed, so the
      // hysteresis works the same for every direction.
      if (!stick.Left && event.Value <= -kStickPress) {
        stick.Left = true;
        if (const int32_t vk = PadKey(PadControl::LeftStickLeft); vk != 0) {
          Press(left, vk, KeyAction::Down);
        }
      }
      if (!stick.Right && event.Value >= kStickPress) {
        stick.Right = true;
        if (const int32_t vk = PadKey(PadControl::LeftStickRight); vk != 0) {
          Press(right, vk, KeyAction::Down);
        }
      }
      return;
    }
  }
}

void InputRouter::ReleasePads() {
  ReleaseIf([](const Holder& h) { return h.From == Source::Pad; });
  sticks_.clear();
}

bool FocusPause::FocusChanged(bool focused) {
  const bool pause = enabled_ && !focused;
  if (pause == paused_) {
    return false;
  }
  paused_ = pause;
  return true;
}

}  // namespace zandolin::shell
