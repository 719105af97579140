// Sound on the page: every effect is read and checked here as on the
// desktop, then handed to the page's Web Audio (zandolin-page.js), which
// plays the eight channels and the music. A page without Web Audio plays in
// silence.

#include <emscripten.h>

#include <string>

#include "zandolin/formats/WaveFile.h"
#include "zandolin/platform/Audio.h"

// clang-format off
EM_JS(int, zandolin_sound_call, (const char* what, int a, int b, int c, int d, const void* bytes, int size), {
  const sound = Module.zandolinPage && Module.zandolinPage.sound;
  if (!sound) return 0;
  const data = bytes ? HEAPU8.slice(bytes, bytes + size) : null;
  return sound.call(UTF8ToString(what), a, b, c, d, data) | 0;
});
EM_JS(double, zandolin_sound_position, (), {
  const sound = Module.zandolinPage && Module.zandolinPage.sound;
  return sound ? sound.musicPosition() : -1;
});
// clang-format on

namespace zandolin::platform {

namespace {

// Cues sound on the page's channels after the eight bound ones.
constexpr int kCueSlot = 100;

int Call(const char* what, int a = 0, int b = 0, int c = 0, int d = 0, const void* bytes = nullptr,
         size_t size = 0) {
  return zandolin_sound_call(what, a, b, c, d, bytes, static_cast<int>(size));
}

bool Hand(int slot, std::string_view bytes, std::string& reason) {
  formats::WaveSound sound;
  if (!formats::DecodeWave(bytes, sound, reason)) {
    return false;
  }
  (void)Call("load", slot, sound.Channels, static_cast<int>(sound.SampleRate), sound.BitsPerSample,
             sound.Samples.data(), sound.Samples.size());
  return true;
}

}  // namespace

struct Audio::Impl {
  bool Active = false;
};

Audio::Audio(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
Audio::~Audio() { (void)Call("reset"); }

std::unique_ptr<Audio> Audio::Open() {
  auto impl = std::make_unique<Impl>();
  impl->Active = Call("open") != 0;
  return std::unique_ptr<Audio>(new Audio(std::move(impl)));
}

bool Audio::Active() const { return impl_->Active; }

bool Audio::LoadWave(int channel, std::string_view bytes, std::string& reason) {
  if (channel < 0 || channel >= kChannelCount) {
    reason = "there is no channel " + std::to_string(channel);
    return false;
  }
  return Hand(channel, bytes, reason);
}

void Audio::FreeWave(int channel) { (void)Call("free", channel); }
void Audio::Stop(int channel) { (void)Call("stop", channel); }
void Audio::Play(int channel) { (void)Call("play", channel); }

bool Audio::LoadCue(int cue, std::string_view bytes, std::string& reason) {
  if (cue < 0 || cue >= kCueCount) {
    reason = "there is no effect " + std::to_string(cue);
    return false;
  }
  return Hand(kCueSlot + cue, bytes, reason);
}

void Audio::PlayCue(int cue) { (void)Call("play", kCueSlot + cue); }
void Audio::SetVolume(int percent, bool muted) { (void)Call("volume", percent, muted ? 1 : 0); }
void Audio::Pause(bool paused) { (void)Call("pause", paused ? 1 : 0); }

// The browser decodes the track later; one it cannot play stays silent.
bool Audio::LoadMusic(std::string bytes, std::string& /*reason*/) {
  (void)Call("loadMusic", 0, 0, 0, 0, bytes.data(), bytes.size());
  return true;
}

void Audio::PlayMusic() { (void)Call("playMusic"); }
void Audio::StopMusic() { (void)Call("stopMusic"); }
void Audio::FreeMusic() { (void)Call("freeMusic"); }
bool Audio::MusicPlaying() const { return Call("musicPlaying") != 0; }
double Audio::MusicPosition() const { return zandolin_sound_position(); }
void Audio::SetMusicVolume(int percent, bool muted) { (void)Call("musicVolume", percent, muted ? 1 : 0); }

}  // namespace zandolin::platform
