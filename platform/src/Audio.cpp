#include "zandolin/platform/Audio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <array>

namespace zandolin::platform {
namespace {

constexpr int kFrequency = 44100;
constexpr int kOutputChannels = 2;
constexpr int kBufferFrames = 1024;

}  // namespace

struct Audio::Impl {
  Impl() = default;
  ~Impl() {
    if (Active) {
      Mix_HaltChannel(-1);
    }
    for (Mix_Chunk*& c : Waves) {
      if (c != nullptr) {
        Mix_FreeChunk(c);
        c = nullptr;
      }
    }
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
  bool Active = false;
  std::array<Mix_Chunk*, kChannelCount> Waves{};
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
      Mix_AllocateChannels(kChannelCount);
    }
  }
  return std::unique_ptr<Audio>(new Audio(std::move(impl)));
}

bool Audio::Active() const { return impl_->Active; }

bool Audio::LoadWave(int channel, std::string_view bytes, std::string& reason) {
  if (channel < 0 || channel >= kChannelCount) {
    reason = "there is no channel " + std::to_string(channel);
    return false;
  }
  FreeWave(channel);
  SDL_AudioSpec spec{};
  Uint8* samples = nullptr;
  Uint32 length = 0;
  SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
  if (rw == nullptr || SDL_LoadWAV_RW(rw, 1, &spec, &samples, &length) == nullptr) {
    reason = std::string("not a usable wave file: ") + SDL_GetError();
    return false;
  }
  SDL_FreeWAV(samples);
  if (!impl_->Active) {
    return true;
  }
  Mix_Chunk* chunk = Mix_LoadWAV_RW(SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size())), 1);
  if (chunk == nullptr) {
    reason = std::string("not a usable wave file: ") + Mix_GetError();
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
      Mix_PlayChannel(channel, c, 0);
    }
  }
}

}  // namespace zandolin::platform
