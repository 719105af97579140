#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>

#include "../presentation/PictureFixtures.h"
#include "ScopedEnv.h"
#include "zandolin/platform/Audio.h"

namespace zandolin::platform {
namespace {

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

TEST(Audio, EffectSoundsWholeAndASecondPlayRestartsIt) {
  const std::string file = ::testing::TempDir() + "audio_test_disk.raw";
  std::remove(file.c_str());
  std::vector<int16_t> out;
  {
    ScopedEnv driver("SDL_AUDIODRIVER", "disk");
    ScopedEnv target("SDL_DISKAUDIOFILE", file);
    auto audio = Audio::Open();
    ASSERT_TRUE(audio->Active()) << "the disk audio driver should open";
    std::string reason;
    ASSERT_TRUE(audio->LoadWave(0, RampWave(), reason)) << reason;
    audio->Stop(0);
    audio->Play(0);
    SDL_Delay(150);
    audio->Stop(0);
    audio->Play(0);
    SDL_Delay(800);
  }
  out = LeftSamples(file);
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
  const std::string file = ::testing::TempDir() + "audio_test_two.raw";
  std::remove(file.c_str());
  {
    ScopedEnv driver("SDL_AUDIODRIVER", "disk");
    ScopedEnv target("SDL_DISKAUDIOFILE", file);
    auto audio = Audio::Open();
    ASSERT_TRUE(audio->Active());
    std::string reason;
    ASSERT_TRUE(audio->LoadWave(0, testing::MakeWav(std::vector<int16_t>(4410, 1000)), reason)) << reason;
    ASSERT_TRUE(audio->LoadWave(1, testing::MakeWav(std::vector<int16_t>(4410, 300)), reason)) << reason;
    audio->Play(0);
    audio->Play(1);
    SDL_Delay(300);
  }
  const auto out = LeftSamples(file);
  EXPECT_NE(std::find(out.begin(), out.end(), 1300), out.end()) << "both effects mixed";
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

}  // namespace
}  // namespace zandolin::platform
