#pragma once
// Reading RIFF WAVE sound effects: plain PCM, 8 or 16 bits, mono or stereo.
// No SDL here, so the reader can be tried on any bytes at all.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "zandolin/formats/FileSource.h"

namespace zandolin::formats {

struct WaveSound {
  uint16_t Channels = 0;       // 1 or 2
  uint32_t SampleRate = 0;     // frames per second
  uint16_t BitsPerSample = 0;  // 8 (unsigned) or 16 (signed, little-endian)
  // The data chunk's samples as stored, whole frames only.
  std::vector<uint8_t> Samples;

  [[nodiscard]] uint32_t FrameSize() const { return static_cast<uint32_t>(Channels) * BitsPerSample / 8U; }
};

// Limits of what an effect may be: beyond them the file is refused, so a
// forged header cannot make the mixer's copy of the sound enormous.
inline constexpr uint32_t kMinWaveSampleRate = 1000;
inline constexpr uint32_t kMaxWaveSampleRate = 192000;
inline constexpr uint32_t kMaxWaveSeconds = 60;

// On failure reason says why in plain words ("truncated data chunk: 4000
// bytes declared, 1200 present", "24-bit samples are not supported").
[[nodiscard]] bool DecodeWave(std::string_view bytes, WaveSound& sound, std::string& reason);

// The most sample bytes an effect within those limits can hold.
inline constexpr uint64_t kMaxWaveDataBytes = uint64_t{kMaxWaveSampleRate} * 4 * kMaxWaveSeconds;

// A sound file's bytes as far as its samples go, read header first: a data
// chunk declared larger than any effect may be is refused before it is read.
// False with reason ("cannot be opened or read", or the header's fault);
// otherwise DecodeWave judges the rest.
[[nodiscard]] bool ReadWaveFile(FileSource& files, std::string_view name, std::string& bytes,
                                std::string& reason);

}  // namespace zandolin::formats
