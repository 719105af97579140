#pragma once
// SDL's virtual joystick as a game controller, for the tests that play the
// real window with a pad: no device file needed.

#include <SDL.h>

#include <string>

namespace zandolin::testing {

// A game controller of SDL's own, plugged in by the test and pulled
// out when it goes; the test presses its buttons and triggers.
class VirtualPad {
 public:
  VirtualPad() { started_ = SDL_InitSubSystem(SDL_INIT_JOYSTICK) == 0; }
  ~VirtualPad() {
    Pull();
    if (started_) SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
  }
  VirtualPad(const VirtualPad&) = delete;
  VirtualPad& operator=(const VirtualPad&) = delete;

  bool Plug(std::string& error) {
    if (!started_) {
      error = SDL_GetError();
      return false;
    }
    SDL_VirtualJoystickDesc desc{};
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    desc.naxes = SDL_CONTROLLER_AXIS_MAX;
    desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
    desc.name = kName;
    device_ = SDL_JoystickAttachVirtualEx(&desc);
    pad_ = device_ >= 0 ? SDL_JoystickOpen(device_) : nullptr;
    if (pad_ == nullptr) {
      error = SDL_GetError();
      return false;
    }
    // At rest, as a real pad's triggers are.
    SDL_JoystickSetVirtualAxis(pad_, SDL_CONTROLLER_AXIS_TRIGGERLEFT, SDL_JOYSTICK_AXIS_MIN);
    SDL_JoystickSetVirtualAxis(pad_, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, SDL_JOYSTICK_AXIS_MIN);
    return true;
  }
  void Pull() {
    if (pad_ != nullptr) SDL_JoystickClose(pad_);
    if (device_ >= 0) SDL_JoystickDetachVirtual(device_);
    pad_ = nullptr;
    device_ = -1;
  }
  void Button(SDL_GameControllerButton button, bool down) {
    SDL_JoystickSetVirtualButton(pad_, button, down ? 1 : 0);
  }
  // A trigger pulled all the way, or let go.
  void Trigger(SDL_GameControllerAxis axis, bool pulled) {
    SDL_JoystickSetVirtualAxis(pad_, axis, pulled ? SDL_JOYSTICK_AXIS_MAX : SDL_JOYSTICK_AXIS_MIN);
  }

  static constexpr const char* kName = "Zandolin test pad";

 private:
  bool started_ = false;
  int device_ = -1;
  SDL_Joystick* pad_ = nullptr;
};

}  // namespace zandolin::testing
