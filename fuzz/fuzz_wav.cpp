// Sound effect files as players might damage them: the wave reader. The
// input is the file itself, so the shipped effects are seeds as they are.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "zandolin/formats/WaveFile.h"

namespace {

using namespace zandolin::formats;

void Check(bool holds) {
  if (!holds) {
    __builtin_trap();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  WaveSound sound;
  std::string reason;
  if (!DecodeWave(bytes, sound, reason)) {
    Check(!reason.empty() && sound.Samples.empty());
    return 0;
  }
  // What the mixer is handed must be whole frames of a format it is told.
  Check(sound.Channels == 1 || sound.Channels == 2);
  Check(sound.BitsPerSample == 8 || sound.BitsPerSample == 16);
  Check(sound.SampleRate >= kMinWaveSampleRate && sound.SampleRate <= kMaxWaveSampleRate);
  Check(!sound.Samples.empty() && sound.Samples.size() % sound.FrameSize() == 0);
  Check(sound.Samples.size() <= size);
  Check(sound.Samples.size() / sound.FrameSize() <= uint64_t{sound.SampleRate} * kMaxWaveSeconds);
  return 0;
}
