// Sound in a build without a sound output: every effect is still read and
// checked, as on a machine without a sound card, and nothing sounds.

#include <string>

#include "zandolin/formats/WaveFile.h"
#include "zandolin/platform/Audio.h"

namespace zandolin::platform {

struct Audio::Impl {};

Audio::Audio(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
Audio::~Audio() = default;

std::unique_ptr<Audio> Audio::Open() { return std::unique_ptr<Audio>(new Audio(std::make_unique<Impl>())); }

bool Audio::Active() const { return false; }

bool Audio::LoadWave(int channel, std::string_view bytes, std::string& reason) {
  if (channel < 0 || channel >= kChannelCount) {
    reason = "there is no channel " + std::to_string(channel);
    return false;
  }
  formats::WaveSound sound;
  return formats::DecodeWave(bytes, sound, reason);
}

void Audio::FreeWave(int /*channel*/) {}
void Audio::Stop(int /*channel*/) {}
void Audio::Play(int /*channel*/) {}

bool Audio::LoadCue(int cue, std::string_view bytes, std::string& reason) {
  if (cue < 0 || cue >= kCueCount) {
    reason = "there is no effect " + std::to_string(cue);
    return false;
  }
  formats::WaveSound sound;
  return formats::DecodeWave(bytes, sound, reason);
}

void Audio::PlayCue(int /*cue*/) {}
void Audio::SetVolume(int /*percent*/, bool /*muted*/) {}
void Audio::Pause(bool /*paused*/) {}

// Without a sound output nothing is checked, as on the desktop.
bool Audio::LoadMusic(std::string /*bytes*/, std::string& /*reason*/) { return true; }
void Audio::PlayMusic() {}
void Audio::StopMusic() {}
void Audio::FreeMusic() {}
bool Audio::MusicPlaying() const { return false; }
double Audio::MusicPosition() const { return -1.0; }
void Audio::SetMusicVolume(int /*percent*/, bool /*muted*/) {}

}  // namespace zandolin::platform
