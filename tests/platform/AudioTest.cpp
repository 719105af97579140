#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>

#include "ScopedEnv.h"
#include "zandolin/platform/Audio.h"
#include "zandolin/testing/PictureFixtures.h"

namespace zandolin::platform {
namespace {

using testing::PutU16;
using testing::PutU32;

// Half a second of a rising ramp 1, 2, 3, ...: any stretch of output tells
// how far into the wave it is, so a restart shows as a fall back to 1.
constexpr int kRampLength = 22050;

std::string RampWave() {
  std::vector<int16_t> ramp(kRampLength);
  for (int i = 0; i < kRampLength; ++i) {
    ramp[static_cast<size_t>(i)] = static_cast<int16_t>(i + 1);
  }
  return testing::MakeWav(ramp);
}

// The left channel of what the disk driver wrote (16-bit stereo).
std::vector<int16_t> LeftSamples(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::vector<int16_t> left;
  for (size_t i = 0; i + 3 < bytes.size(); i += 4) {
    left.push_back(
        static_cast<int16_t>(static_cast<uint8_t>(bytes[i]) | (static_cast<uint8_t>(bytes[i + 1]) << 8)));
  }
  return left;
}

// Stretches of rising output: each starts where the wave (re)started.
struct Run {
  int16_t First = 0;
  int16_t Last = 0;
};

std::vector<Run> RisingRuns(const std::vector<int16_t>& s) {
  std::vector<Run> runs;
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] == 0) {
      continue;
    }
    if (i == 0 || s[i - 1] == 0 || s[i] < s[i - 1]) {
      runs.push_back(Run{s[i], s[i]});
    }
    runs.back().Last = s[i];
  }
  return runs;
}

// Opens the sound output on SDL's disk driver, lets `play` load and play on
// it, and gives back the left channel of what reached the output.
void PlayToDisk(const std::string& name, const std::function<void(Audio&)>& play,
                std::vector<int16_t>& left) {
  const std::string file = ::testing::TempDir() + name;
  std::remove(file.c_str());
  {
    ScopedEnv driver("SDL_AUDIODRIVER", "disk");
    ScopedEnv target("SDL_DISKAUDIOFILE", file);
    auto audio = Audio::Open();
    ASSERT_TRUE(audio->Active()) << "the disk audio driver should open";
    play(*audio);
  }
  left = LeftSamples(file);
}

TEST(Audio, EffectSoundsWholeAndASecondPlayRestartsIt) {
  std::vector<int16_t> out;
  ASSERT_NO_FATAL_FAILURE(PlayToDisk(
      "audio_test_disk.raw",
      [](Audio& audio) {
        std::string reason;
        ASSERT_TRUE(audio.LoadWave(0, RampWave(), reason)) << reason;
        audio.Stop(0);
        audio.Play(0);
        SDL_Delay(150);
        audio.Stop(0);
        audio.Play(0);
        SDL_Delay(800);
      },
      out));
  const auto runs = RisingRuns(out);
  ASSERT_EQ(runs.size(), 2U) << "one play cut short, one whole";
  EXPECT_EQ(runs[0].First, 1);
  EXPECT_GT(runs[0].Last, 100);
  EXPECT_LT(runs[0].Last, kRampLength) << "the second play cuts the first short";
  EXPECT_EQ(runs[1].First, 1) << "and starts from the first sample";
  // The mixer's format conversion may keep back the very last sample.
  EXPECT_GE(runs[1].Last, kRampLength - 1) << "played whole, never over itself";
}

TEST(Audio, TwoChannelsSoundTogether) {
  std::vector<int16_t> out;
  ASSERT_NO_FATAL_FAILURE(PlayToDisk(
      "audio_test_two.raw",
      [](Audio& audio) {
        std::string reason;
        ASSERT_TRUE(audio.LoadWave(0, testing::MakeWav(std::vector<int16_t>(4410, 1000)), reason)) << reason;
        ASSERT_TRUE(audio.LoadWave(1, testing::MakeWav(std::vector<int16_t>(4410, 300)), reason)) << reason;
        audio.Play(0);
        audio.Play(1);
        SDL_Delay(300);
      },
      out));
  EXPECT_NE(std::find(out.begin(), out.end(), 1300), out.end()) << "both effects mixed";
}

// The player's volume scales every effect, mute silences them, and a pause
// holds an effect where it is until it goes on.
TEST(Audio, VolumeMuteAndPause) {
  std::vector<int16_t> out;
  ASSERT_NO_FATAL_FAILURE(PlayToDisk(
      "audio_test_volume.raw",
      [](Audio& audio) {
        std::string reason;
        ASSERT_TRUE(audio.LoadWave(0, testing::MakeWav(std::vector<int16_t>(2205, 1000)), reason)) << reason;
        audio.SetVolume(50, false);
        audio.Play(0);
        SDL_Delay(200);
        audio.SetVolume(50, true);
        audio.Play(0);
        SDL_Delay(200);
        audio.SetVolume(100, false);
        audio.Play(0);
        audio.Pause(true);
        SDL_Delay(300);
        audio.Pause(false);
        SDL_Delay(300);
      },
      out));
  const auto half = std::count_if(out.begin(), out.end(), [](int16_t v) { return v >= 490 && v <= 510; });
  const auto full = std::count(out.begin(), out.end(), int16_t{1000});
  // 2205 samples each; the mixer's conversion may keep back a sample or two.
  EXPECT_GE(half, 2200) << "half volume";
  EXPECT_LE(half, 2205) << "the muted play was silent";
  EXPECT_GE(full, 2200) << "the paused effect played whole once resumed";
  EXPECT_LE(full, 2205);
  const auto first = std::find(out.begin(), out.end(), int16_t{1000});
  // Played at 0.4 s into the output and paused at once until 0.7 s: it
  // sounds only after the pause (0.6 s leaves room for the output's buffer).
  EXPECT_GT(std::distance(out.begin(), first), 44100 * 6 / 10) << "it sounded through the pause";
}

// 8-bit unsigned stereo at a quarter of the output rate: the samples reach
// the mixer converted to its own format, so a constant level stays constant.
std::string EightBitStereoWave(uint8_t level, size_t frames) {
  std::string s = "RIFF";
  PutU32(s, static_cast<uint32_t>(36 + frames * 2));
  s += "WAVEfmt ";
  PutU32(s, 16);
  PutU16(s, 1);
  PutU16(s, 2);
  PutU32(s, 11025);
  PutU32(s, 11025 * 2);
  PutU16(s, 2);
  PutU16(s, 8);
  s += "data";
  PutU32(s, static_cast<uint32_t>(frames * 2));
  s.append(frames * 2, static_cast<char>(level));
  return s;
}

TEST(Audio, OtherRatesAndDepthsAreConvertedForTheOutput) {
  std::vector<int16_t> out;
  ASSERT_NO_FATAL_FAILURE(PlayToDisk(
      "audio_test_convert.raw",
      [](Audio& audio) {
        std::string reason;
        ASSERT_TRUE(audio.LoadWave(0, EightBitStereoWave(0xC0, 2205), reason)) << reason;
        audio.Play(0);
        SDL_Delay(300);
      },
      out));
  // 0xC0 is half of full scale above the 8-bit midpoint 0x80; resampling
  // may wobble it by a little.
  const auto level = std::count_if(out.begin(), out.end(), [](int16_t v) { return v > 16000 && v < 16700; });
  EXPECT_GT(level, 3000) << "most of 0.2 s of the level at 44100 Hz";
  EXPECT_LT(level, 9500) << "never more than the wave's 0.2 s";
}

TEST(Audio, ABrokenWaveIsRefusedWithItsReasonAlsoWithASoundDevice) {
  ScopedEnv driver("SDL_AUDIODRIVER", "dummy");
  auto audio = Audio::Open();
  ASSERT_TRUE(audio->Active());
  std::string wave = RampWave();
  wave.resize(wave.size() / 2);
  std::string reason;
  EXPECT_FALSE(audio->LoadWave(0, wave, reason));
  EXPECT_NE(reason.find("truncated data chunk"), std::string::npos) << reason;
  audio->Play(0);  // nothing bound: silent, no crash
}

TEST(Audio, WithoutASoundDeviceEverythingIsSilentButWavesAreStillChecked) {
  ScopedEnv driver("SDL_AUDIODRIVER", "no-such-driver");
  auto audio = Audio::Open();
  EXPECT_FALSE(audio->Active());
  std::string reason;
  EXPECT_TRUE(audio->LoadWave(0, RampWave(), reason)) << reason;
  audio->Stop(0);
  audio->Play(0);
  EXPECT_FALSE(audio->LoadWave(1, "RIFF", reason));
  EXPECT_FALSE(audio->LoadWave(8, RampWave(), reason)) << "eight channels, 0 to 7";
  EXPECT_NE(reason.find("channel 8"), std::string::npos);
}

// A short ramp as the music: each time round it starts at 1 again, right
// after the last sample of the round before, and it keeps its own volume
// while the effects are muted.
TEST(Audio, MusicLoopsWithoutAGapAndStops) {
  constexpr int kLength = 4410;  // 0.1 s
  std::vector<int16_t> ramp(kLength);
  for (int i = 0; i < kLength; ++i) ramp[static_cast<size_t>(i)] = static_cast<int16_t>(i + 1);
  std::vector<int16_t> out;
  double position = -1;
  ASSERT_NO_FATAL_FAILURE(PlayToDisk(
      "audio_test_music.raw",
      [&](Audio& audio) {
        std::string reason;
        ASSERT_TRUE(audio.LoadMusic(testing::MakeWav(ramp), reason)) << reason;
        audio.SetVolume(0, true);
        audio.PlayMusic();
        EXPECT_TRUE(audio.MusicPlaying());
        SDL_Delay(450);
        position = audio.MusicPosition();
        audio.StopMusic();
        EXPECT_FALSE(audio.MusicPlaying());
        SDL_Delay(200);
      },
      out));
  const auto runs = RisingRuns(out);
  ASSERT_GE(runs.size(), 3U) << "round at least three times in 0.45 s";
  for (size_t i = 0; i + 1 < runs.size(); ++i) {
    EXPECT_EQ(runs[i].First, 1) << "round " << i;
    // The mixer's conversion may keep back the very last sample, as with
    // the effects.
    EXPECT_GE(runs[i].Last, kLength - 1) << "round " << i << " played whole";
  }
  // No silence between the rounds: the next starts on the very next sample.
  size_t first = 0;
  while (first < out.size() && out[first] == 0) ++first;
  for (size_t i = first; i < first + 2 * kLength && i + 1 < out.size(); ++i) {
    ASSERT_NE(out[i], 0) << "a gap at sample " << i - first;
  }
  EXPECT_GE(position, 0.0);
  EXPECT_LT(position, 0.1 + 1e-3) << "the position runs round with the loop";
  // After the stop, silence to the end.
  EXPECT_EQ(out.back(), 0);
}

TEST(Audio, MusicThatIsNoSoundIsRefusedWithItsReason) {
  ScopedEnv driver("SDL_AUDIODRIVER", "dummy");
  auto audio = Audio::Open();
  ASSERT_TRUE(audio->Active());
  std::string reason;
  EXPECT_FALSE(audio->LoadMusic("OggS but not really a track", reason));
  EXPECT_FALSE(reason.empty());
  audio->PlayMusic();  // nothing loaded: silent, no crash
  EXPECT_FALSE(audio->MusicPlaying());
}

}  // namespace
}  // namespace zandolin::platform
