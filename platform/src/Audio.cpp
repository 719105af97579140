/*
 * Plays short effects and one music track through SDL_mixer. Effects are decoded, converted to the
 * output's format and handed over as finished chunks, while music keeps its file form and is
 * decoded as it plays. A wave plays on the channel of its own number; a cue takes whichever
 * channel is free. One Impl holds the mixer's state and all sample memory. Without a sound output
 * the object still exists: loading checks the effects, and playing does nothing.
 */
#include "zandolin/platform/Audio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "zandolin/formats/WaveFile.h"

namespace zandolin::platform {
namespace {

constexpr int kFrequency = 44100;
constexpr int kOutputChannels = 2;
// At 44100 Hz a buffer of 1024 frames lasts about 23 ms, which is roughly the delay before a
// started effect is heard.
constexpr int kBufferFrames = 1024;

struct StreamDeleter {
  void operator()(SDL_AudioStream* s) const { SDL_FreeAudioStream(s); }
};

// The effect's samples in the mixer's own output format, so the mixer plays
// our buffer as it is and never parses the file itself.
bool ConvertForMixer(const formats::WaveSound& sound, std::vector<uint8_t>& out, std::string& reason) {
  // The mixer may have settled on another rate or channel count than Open asked for, so the
  // conversion aims at what it reports.
  int frequency = 0;
  Uint16 format = 0;
  int channels = 0;
  if (Mix_QuerySpec(&frequency, &format, &channels) == 0) {
    reason = std::string("the sound output reports no format: ") + Mix_GetError();
    return false;
  }
  // The stream changes sample format, channels and rate in one pass. One second of 8-bit mono at
  // 22050 Hz, 22050 bytes, becomes about 176400 bytes as 16-bit stereo at 44100 Hz. The flush
  // makes the stream give up the tail it holds back for resampling; without it the end of the
  // effect would be missing.
  const std::unique_ptr<SDL_AudioStream, StreamDeleter> stream(SDL_NewAudioStream(
      sound.BitsPerSample == 8 ? AUDIO_U8 : AUDIO_S16LSB, static_cast<Uint8>(sound.Channels),
      static_cast<int>(sound.SampleRate), format, static_cast<Uint8>(channels), frequency));
  // The reader's limits keep every size here far below 2 GiB.
  if (stream == nullptr ||
      SDL_AudioStreamPut(stream.get(), sound.Samples.data(), static_cast<int>(sound.Samples.size())) != 0 ||
      SDL_AudioStreamFlush(stream.get()) != 0) {
    reason = std::string("cannot convert the sound for the output: ") + SDL_GetError();
    return false;
  }
  out.resize(static_cast<size_t>(SDL_AudioStreamAvailable(stream.get())));
  const int got = SDL_AudioStreamGet(stream.get(), out.data(), static_cast<int>(out.size()));
  if (got <= 0) {
    reason = "the sound is too short to play";
    return false;
  }
  out.resize(static_cast<size_t>(got));
  return true;
}

}  // namespace

struct Audio::Impl {
  Impl() = default;
  // The order matters: playback stops first, then music and chunks are freed while the mixer is
  // still open, and the subsystem goes last. MusicBytes is a member, so it outlives this body and
  // with it the track that reads from it.
  ~Impl() {
    if (Active) {
      Mix_HaltChannel(-1);
      Mix_HaltMusic();
    }
    if (Music != nullptr) {
      Mix_FreeMusic(Music);
      Music = nullptr;
    }
    for (Mix_Chunk*& c : Waves) {
      if (c != nullptr) {
        Mix_FreeChunk(c);
        c = nullptr;
      }
    }
    Buffers = {};
    for (Mix_Chunk*& c : Cues) {
      if (c != nullptr) {
        Mix_FreeChunk(c);
        c = nullptr;
      }
    }
    CueBuffers = {};
    if (Active) {
      Mix_CloseAudio();
    }
    if (SubsystemUp) {
      SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
  }
  Impl(const Impl&) = delete;
  Impl& operator=(const Impl&) = delete;

  bool SubsystemUp = false;
  // Set only once the mixer has opened. SubsystemUp is kept apart because SDL's audio can start
  // and the mixer still fail to open; then only the subsystem is shut down.
  bool Active = false;
  int Volume = MIX_MAX_VOLUME;
  std::array<Mix_Chunk*, kChannelCount> Waves{};
  // The samples each chunk plays; the chunk only borrows them, so a buffer
  // is dropped only after its chunk is freed.
  std::array<std::vector<uint8_t>, kChannelCount> Buffers{};
  std::array<Mix_Chunk*, kCueCount> Cues{};
  std::array<std::vector<uint8_t>, kCueCount> CueBuffers{};
  Mix_Music* Music = nullptr;
  std::string MusicBytes;  // the mixer reads the track from here as it plays
  int MusicVolume = MIX_MAX_VOLUME;
};

Audio::Audio(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
Audio::~Audio() = default;

std::unique_ptr<Audio> Audio::Open() {
  auto impl = std::make_unique<Impl>();
  // No sound output is no error: the game just stays silent.
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) == 0) {
    impl->SubsystemUp = true;
    if (Mix_OpenAudio(kFrequency, MIX_DEFAULT_FORMAT, kOutputChannels, kBufferFrames) == 0) {
      impl->Active = true;
      // As many channels as wave slots, so a slot's index is also its channel number.
      Mix_AllocateChannels(kChannelCount);
      // Channels 0 and 1 are the game's own two effects'; further effects
      // take any other free one.
      Mix_ReserveChannels(2);
    }
  }
  return std::unique_ptr<Audio>(new Audio(std::move(impl)));
}

bool Audio::Active() const { return impl_->Active; }

// The old wave goes first, so a failed load leaves the channel empty. Decoding comes before the
// Active check, so a bad file is reported even on a machine without sound.
bool Audio::LoadWave(int channel, std::string_view bytes, std::string& reason) {
  if (channel < 0 || channel >= kChannelCount) {
    reason = "there is no channel " + std::to_string(channel);
    return false;
  }
  FreeWave(channel);
  formats::WaveSound sound;
  if (!formats::DecodeWave(bytes, sound, reason)) {
    return false;
  }
  if (!impl_->Active) {
    return true;
  }
  // Converted straight into the slot's own vector, because the chunk will point at this memory; it
  // must not be resized while the chunk lives.
  std::vector<uint8_t>& buffer = impl_->Buffers[static_cast<size_t>(channel)];
  if (!ConvertForMixer(sound, buffer, reason)) {
    buffer = {};
    return false;
  }
  Mix_Chunk* chunk = Mix_QuickLoad_RAW(buffer.data(), static_cast<Uint32>(buffer.size()));
  if (chunk == nullptr) {
    reason = std::string("the mixer refused the sound: ") + Mix_GetError();
    buffer = {};
    return false;
  }
  impl_->Waves[static_cast<size_t>(channel)] = chunk;
  return true;
}

void Audio::FreeWave(int channel) {
  if (channel < 0 || channel >= kChannelCount) {
    return;
  }
  Mix_Chunk*& c = impl_->Waves[static_cast<size_t>(channel)];
  if (c != nullptr) {
    Mix_HaltChannel(channel);
    Mix_FreeChunk(c);
    c = nullptr;
  }
  impl_->Buffers[static_cast<size_t>(channel)] = {};
}

void Audio::Stop(int channel) {
  if (impl_->Active && channel >= 0 && channel < kChannelCount &&
      impl_->Waves[static_cast<size_t>(channel)]) {
    Mix_HaltChannel(channel);
  }
}

void Audio::Play(int channel) {
  if (impl_->Active && channel >= 0 && channel < kChannelCount) {
    if (Mix_Chunk* c = impl_->Waves[static_cast<size_t>(channel)]; c != nullptr) {
      // 0 means no repeats. A wave still sounding on this channel is cut off and starts again.
      Mix_PlayChannel(channel, c, 0);
    }
  }
}

bool Audio::LoadCue(int cue, std::string_view bytes, std::string& reason) {
  if (cue < 0 || cue >= kCueCount) {
    reason = "there is no effect " + std::to_string(cue);
    return false;
  }
  Mix_Chunk*& slot = impl_->Cues[static_cast<size_t>(cue)];
  // The channel a cue plays on is not recorded, so there is none to halt here; Mix_FreeChunk
  // itself stops any channel still playing the chunk.
  if (slot != nullptr) {
    Mix_FreeChunk(slot);
    slot = nullptr;
  }
  formats::WaveSound sound;
  if (!formats::DecodeWave(bytes, sound, reason)) {
    return false;
  }
  if (!impl_->Active) {
    return true;
  }
  std::vector<uint8_t>& buffer = impl_->CueBuffers[static_cast<size_t>(cue)];
  if (!ConvertForMixer(sound, buffer, reason)) {
    buffer = {};
    return false;
  }
  slot = Mix_QuickLoad_RAW(buffer.data(), static_cast<Uint32>(buffer.size()));
  if (slot == nullptr) {
    reason = std::string("the mixer refused the sound: ") + Mix_GetError();
    buffer = {};
    return false;
  }
  return true;
}

void Audio::PlayCue(int cue) {
  if (impl_->Active && cue >= 0 && cue < kCueCount) {
    if (Mix_Chunk* c = impl_->Cues[static_cast<size_t>(cue)]; c != nullptr) {
      // -1 takes the first free channel that is not reserved, so a cue can overlap itself. When
      // none is free the cue is dropped.
      Mix_PlayChannel(-1, c, 0);
    }
  }
}

void Audio::SetVolume(int percent, bool muted) {
  // Percent becomes the mixer's 0 to 128, multiplied before dividing to keep precision: 50 gives
  // 64, 33 gives 42, and 150 is clamped to 100 and gives 128.
  impl_->Volume = muted ? 0 : std::clamp(percent, 0, 100) * MIX_MAX_VOLUME / 100;
  if (impl_->Active) {
    Mix_Volume(-1, impl_->Volume);
  }
}

void Audio::Pause(bool paused) {
  if (!impl_->Active) {
    return;
  }
  if (paused) {
    Mix_Pause(-1);
    Mix_PauseMusic();
  } else {
    Mix_Resume(-1);
    Mix_ResumeMusic();
  }
}

// Unlike the effects, a track is not checked when there is no output: true then only means there
// is nothing to play.
bool Audio::LoadMusic(std::string bytes, std::string& reason) {
  FreeMusic();
  if (!impl_->Active) {
    return true;
  }
  // Moved into the member before its address is taken, since the mixer goes on reading from it
  // after this returns.
  impl_->MusicBytes = std::move(bytes);
  SDL_RWops* source =
      SDL_RWFromConstMem(impl_->MusicBytes.data(), static_cast<int>(impl_->MusicBytes.size()));
  // The 1 hands source to the mixer, which closes it, so it is not closed here.
  impl_->Music = source != nullptr ? Mix_LoadMUS_RW(source, 1) : nullptr;
  if (impl_->Music == nullptr) {
    reason = std::string("not a track the mixer can play: ") + Mix_GetError();
    impl_->MusicBytes = {};
    return false;
  }
  return true;
}

void Audio::PlayMusic() {
  if (impl_->Active && impl_->Music != nullptr) {
    Mix_VolumeMusic(impl_->MusicVolume);
    // -1 repeats the track until it is stopped or freed.
    Mix_PlayMusic(impl_->Music, -1);
  }
}

void Audio::StopMusic() {
  if (impl_->Active) {
    Mix_HaltMusic();
  }
}

void Audio::FreeMusic() {
  if (impl_->Music != nullptr) {
    Mix_HaltMusic();
    Mix_FreeMusic(impl_->Music);
    impl_->Music = nullptr;
  }
  impl_->MusicBytes = {};
}

// Stays true while the music is paused, as the mixer counts a paused track as playing.
bool Audio::MusicPlaying() const {
  return impl_->Active && impl_->Music != nullptr && Mix_PlayingMusic() != 0;
}

// In seconds; -1.0 without a track, which is also the mixer's answer when it cannot tell the
// position.
double Audio::MusicPosition() const {
  return impl_->Music != nullptr ? Mix_GetMusicPosition(impl_->Music) : -1.0;
}

void Audio::SetMusicVolume(int percent, bool muted) {
  // Kept even without an output or a track, since PlayMusic applies it again at each start.
  impl_->MusicVolume = muted ? 0 : std::clamp(percent, 0, 100) * MIX_MAX_VOLUME / 100;
  if (impl_->Active) {
    Mix_VolumeMusic(impl_->MusicVolume);
  }
}

}  // namespace zandolin::platform
