// The pictures and sounds shipped in data/ (made by tools/make_art.py). A
// picture's size is also its hit box, so the stages are laid out for exactly
// these sizes: a redrawn picture of another size would move every collision.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <ostream>
#include <string>

#include "ProgramRun.h"
#include "zandolin/formats/Bmp.h"
#include "zandolin/formats/WaveFile.h"

namespace zandolin::shell {
namespace {

namespace fs = std::filesystem;

using programrun::ReadFile;

const fs::path kData = ZANDOLIN_DATA_DIR;

// Test names after the file: "E7", "S1".
template <typename Case>
std::string FileStem(const ::testing::TestParamInfo<Case>& param) {
  return fs::path(param.param.File).stem().string();
}

struct PictureCase {
  const char* File;
  uint32_t Width;
  uint32_t Height;
};

void PrintTo(const PictureCase& c, std::ostream* os) { *os << c.File; }

// Walls are a 32 px tile over 7 decorative rows; the goal is two tiles high;
// the enemies' lowest 7 rows are feet that the ball does not touch.
constexpr PictureCase kPictures[] = {
    {"pic/ball1.bmp", 28, 28}, {"pic/W1.bmp", 32, 39},  {"pic/W2.bmp", 32, 39},  {"pic/W3.bmp", 32, 39},
    {"pic/W4.bmp", 32, 39},    {"pic/W5.bmp", 32, 39},  {"pic/W6.bmp", 32, 39},  {"pic/W7.bmp", 32, 71},
    {"pic/W8.bmp", 32, 39},    {"pic/W9.bmp", 32, 39},  {"pic/W10.bmp", 32, 39}, {"pic/E1.bmp", 32, 39},
    {"pic/E2.bmp", 32, 39},    {"pic/E3.bmp", 32, 39},  {"pic/E4.bmp", 32, 39},  {"pic/E5.bmp", 32, 39},
    {"pic/E6.bmp", 96, 23},    {"pic/E7.bmp", 50, 120}, {"Menu.bmp", 800, 600},
};

constexpr uint32_t kTransparent = 0xFF000000U;  // pure black, as decoded

formats::BmpPicture LoadPicture(const char* file) {
  formats::BmpPicture picture;
  std::string reason;
  const std::string bytes = ReadFile(kData / file);
  EXPECT_FALSE(bytes.empty()) << file << " is missing";
  EXPECT_TRUE(formats::DecodeBmp(bytes, picture, reason)) << file << ": " << reason;
  return picture;
}

class ShippedPicture : public ::testing::TestWithParam<PictureCase> {};

TEST_P(ShippedPicture, LoadsAtItsHitBoxSizeWithSomethingVisible) {
  const PictureCase c = GetParam();
  const formats::BmpPicture picture = LoadPicture(c.File);
  EXPECT_EQ(picture.Width, c.Width) << c.File;
  EXPECT_EQ(picture.Height, c.Height) << c.File;
  EXPECT_EQ(picture.BitsPerPixel, 24) << c.File;
  const auto visible =
      std::count_if(picture.Argb.begin(), picture.Argb.end(), [](uint32_t p) { return p != kTransparent; });
  EXPECT_GT(visible, static_cast<long>(picture.Argb.size() / 5)) << c.File << " is mostly transparent";
}

INSTANTIATE_TEST_SUITE_P(Data, ShippedPicture, ::testing::ValuesIn(kPictures), FileStem<PictureCase>);

// The crusher is drawn stretched to any height with linear filtering: a
// transparent texel would fringe it, and a column that changes along its
// height would smear into a different picture at every size.
TEST(ShippedPictures, CrusherColumnsAreOpaqueAndUniformTopToBottom) {
  const formats::BmpPicture picture = LoadPicture("pic/E7.bmp");
  ASSERT_EQ(picture.Argb.size(), size_t{50} * 120);
  for (uint32_t x = 0; x < picture.Width; ++x) {
    const uint32_t top = picture.Argb[x];
    EXPECT_NE(top, kTransparent) << "column " << x;
    for (uint32_t y = 1; y < picture.Height; ++y) {
      ASSERT_EQ(picture.Argb[y * picture.Width + x], top) << "column " << x << " row " << y;
    }
  }
}

// Water is added onto what lies under it; its decorative rows overlap the
// tile below, where a second addition would show as a bright seam.
TEST(ShippedPictures, WaterOverhangRowsAreTransparent) {
  const formats::BmpPicture picture = LoadPicture("pic/W2.bmp");
  ASSERT_EQ(picture.Height, 39U);
  for (uint32_t i = 32 * picture.Width; i < picture.Argb.size(); ++i) {
    ASSERT_EQ(picture.Argb[i], kTransparent) << "pixel " << i % picture.Width << ", " << i / picture.Width;
  }
}

struct SoundCase {
  const char* File;
  double MinSeconds;
  double MaxSeconds;
};

void PrintTo(const SoundCase& c, std::ostream* os) { *os << c.File; }

constexpr SoundCase kSounds[] = {
    {"wave/S0.wav", 0.1, 0.35},  // a block breaks: a short crack
    {"wave/S1.wav", 0.2, 0.45},  // the ball is hurt
};

class ShippedSound : public ::testing::TestWithParam<SoundCase> {};

TEST_P(ShippedSound, IsShortMonoPcmThatStartsAndEndsSilently) {
  const SoundCase c = GetParam();
  formats::WaveSound sound;
  std::string reason;
  const std::string bytes = ReadFile(kData / c.File);
  ASSERT_TRUE(bytes.starts_with("RIFF")) << c.File;
  ASSERT_TRUE(formats::DecodeWave(bytes, sound, reason)) << c.File << ": " << reason;
  EXPECT_EQ(sound.Channels, 1);
  EXPECT_EQ(sound.BitsPerSample, 16);
  EXPECT_EQ(sound.SampleRate, 22050U);
  ASSERT_GT(sound.Samples.size(), 4U);
  const double seconds = static_cast<double>(sound.Samples.size() / 2) / sound.SampleRate;
  EXPECT_GE(seconds, c.MinSeconds) << c.File;
  EXPECT_LE(seconds, c.MaxSeconds) << c.File;
  // Cut in or out at full level, an effect clicks when it starts or is cut
  // short by its own restart.
  auto sample = [&](size_t i) {
    return static_cast<int16_t>(sound.Samples[2 * i] | (sound.Samples[2 * i + 1] << 8));
  };
  const size_t last = sound.Samples.size() / 2 - 1;
  EXPECT_LT(std::abs(sample(0)), 300) << c.File;
  EXPECT_LT(std::abs(sample(last)), 300) << c.File;
}

INSTANTIATE_TEST_SUITE_P(Data, ShippedSound, ::testing::ValuesIn(kSounds), FileStem<SoundCase>);

}  // namespace
}  // namespace zandolin::shell
