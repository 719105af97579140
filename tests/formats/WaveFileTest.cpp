/*
 * Builds WAVE files in memory and checks what DecodeWave makes of them. Chunk writes an id, a size
 * and a body, Fmt wraps the format fields in such a chunk, and Riff puts the file header in front,
 * so a case reads as one nested expression. One test compares the decoded fields, and two
 * parameterised suites run files that must be accepted, judged by the number of sample bytes, and
 * files that must be refused, judged by a piece of the reason text.
 */
#include <gtest/gtest.h>

#include <string>

#include "zandolin/formats/WaveFile.h"
#include "zandolin/testing/PictureFixtures.h"

namespace zandolin::formats {
namespace {

using testing::PutU16;
using testing::PutU32;

// The size field counts the body without its pad byte, as RIFF has it: "abc" is written with size
// 3 and takes 4 bytes. With pad false the file can end right after an odd body.
std::string Chunk(std::string_view id, const std::string& body, bool pad = true) {
  std::string s(id);
  PutU32(s, static_cast<uint32_t>(body.size()));
  s += body;
  if (pad && body.size() % 2 == 1) {
    s.push_back('\0');
  }
  return s;
}

// A negative blockAlign means it is worked out: 2 channels of 16 bits give 4. A value passed in is
// written as it is, so a case can contradict the other fields, or give ADPCM its 256 where 1 * 4 /
// 8 would come to 0.
std::string Fmt(uint16_t tag, uint16_t channels, uint32_t rate, uint16_t bits, int blockAlign = -1) {
  const auto align = static_cast<uint16_t>(blockAlign >= 0 ? blockAlign : channels * bits / 8);
  std::string s;
  PutU16(s, tag);
  PutU16(s, channels);
  PutU32(s, rate);
  PutU32(s, rate * align);
  PutU16(s, align);
  PutU16(s, bits);
  return Chunk("fmt ", s);
}

// The size in the header counts the four bytes of "WAVE" and the chunks, but not "RIFF" or the
// size field itself.
std::string Riff(const std::string& chunks) {
  std::string s = "RIFF";
  PutU32(s, static_cast<uint32_t>(4 + chunks.size()));
  return s + "WAVE" + chunks;
}

const std::string kMono16 = Fmt(1, 1, 22050, 16);
// The length 8 is passed because the literal holds zero bytes; without it the string would end
// after the first byte.
const std::string kFourSamples = Chunk("data", std::string("\x01\x00\x02\x00\x03\x00\x04\x00", 8));

TEST(WaveFile, ReadsPcmAndSkipsOtherChunks) {
  // An odd-sized LIST chunk with its pad byte ahead of fmt, and data last.
  const std::string bytes = Riff(Chunk("LIST",
                                       "INFOISFT\x03\x00\x00\x00"
                                       "abc") +
                                 kMono16 + Chunk("fact", "1234") + kFourSamples);
  WaveSound sound;
  std::string reason;
  ASSERT_TRUE(DecodeWave(bytes, sound, reason)) << reason;
  EXPECT_EQ(sound.Channels, 1);
  EXPECT_EQ(sound.SampleRate, 22050U);
  EXPECT_EQ(sound.BitsPerSample, 16);
  // Samples are compared as raw bytes, low byte first, so the four 16-bit values 1 to 4 make eight
  // entries.
  EXPECT_EQ(sound.Samples, (std::vector<uint8_t>{1, 0, 2, 0, 3, 0, 4, 0}));
}

struct GoodCase {
  const char* Name;
  std::string Bytes;
  size_t SampleBytes;
};

class WaveAccepts : public ::testing::TestWithParam<GoodCase> {};

TEST_P(WaveAccepts, TheSamples) {
  WaveSound sound;
  std::string reason;
  ASSERT_TRUE(DecodeWave(GetParam().Bytes, sound, reason)) << reason;
  EXPECT_EQ(sound.Samples.size(), GetParam().SampleBytes);
}

// LongerFmt drops the 8-byte chunk header from kMono16 and adds two zeros to the 16 bytes left,
// which makes an 18-byte fmt body.
INSTANTIATE_TEST_SUITE_P(
    Files, WaveAccepts,
    ::testing::Values(
        // Odd data at the very end may lack its pad byte.
        GoodCase{"OddDataWithoutPad", Riff(Fmt(1, 1, 8000, 8) + Chunk("data", "abc", false)), 3},
        GoodCase{"DataBeforeFmt", Riff(kFourSamples + kMono16), 8},
        GoodCase{"StrayBytesAfterData", Riff(kMono16 + kFourSamples) + "xyz", 8},
        GoodCase{"StereoEightBit", Riff(Fmt(1, 2, 11025, 8) + Chunk("data", "abcd")), 4},
        GoodCase{"RiffSizeWrong", "RIFF" + std::string(4, '\0') + "WAVE" + kMono16 + kFourSamples, 8},
        GoodCase{"LongerFmt", Riff(Chunk("fmt ", kMono16.substr(8) + std::string(2, '\0')) + kFourSamples),
                 8}),
    [](const auto& p) { return std::string(p.param.Name); });

struct BadCase {
  const char* Name;
  std::string Bytes;
  const char* Says;
};

// Cuts 2800 of the 4000 data bytes off the end after the sizes are written, so the chunk still
// declares 4000 while 1200 are present.
std::string TruncatedData() {
  std::string s = Riff(kMono16 + Chunk("data", std::string(4000, '\x10')));
  s.resize(s.size() - 2800);
  return s;
}

class WaveRejects : public ::testing::TestWithParam<BadCase> {};

TEST_P(WaveRejects, WithAReason) {
  WaveSound sound;
  std::string reason;
  EXPECT_FALSE(DecodeWave(GetParam().Bytes, sound, reason));
  // Says is only a part of the message, so wording around it may change without breaking a case.
  EXPECT_NE(reason.find(GetParam().Says), std::string::npos) << reason;
  EXPECT_TRUE(sound.Samples.empty());
}

// TruncatedList is cut at 62 bytes: 12 of file header, 24 of fmt, 16 of data and 8 of LIST header
// leave 2 of its 6 body bytes, so damage after complete sound data still refuses the file. In
// HugeChunkSize "abcd" is a separate literal because hex escapes would otherwise swallow its
// letters.
INSTANTIATE_TEST_SUITE_P(
    Files, WaveRejects,
    ::testing::Values(
        BadCase{"Empty", "", "not a RIFF WAVE file"},
        BadCase{"NotRiff", "RIFX" + Riff(kMono16 + kFourSamples).substr(4), "not a RIFF WAVE file"},
        BadCase{"NotWave", Riff("").replace(8, 4, "AVI "), "not a RIFF WAVE file"},
        BadCase{"NoChunks", Riff(""), "no fmt chunk"}, BadCase{"NoData", Riff(kMono16), "no data chunk"},
        BadCase{"NoFmt", Riff(kFourSamples), "no fmt chunk"},
        BadCase{"TruncatedData", TruncatedData(), "truncated data chunk: 4000 bytes declared, 1200 present"},
        BadCase{"TruncatedList", Riff(kMono16 + kFourSamples + Chunk("LIST", "abcdef")).substr(0, 62),
                "truncated 'LIST' chunk: 6 bytes declared, 2 present"},
        BadCase{"HugeChunkSize", Riff(kMono16 + "data\xFF\xFF\xFF\xFF" + "abcd"),
                "truncated data chunk: 4294967295 bytes declared"},
        BadCase{"CutChunkHeader", Riff(kMono16 + "dat"), "file ends inside a chunk header"},
        BadCase{"ShortFmt", Riff(Chunk("fmt ", std::string("\x01\x00\x01\x00", 4)) + kFourSamples),
                "fmt chunk of 4 bytes is too short (16 expected)"},
        BadCase{"TwoFmt", Riff(kMono16 + kMono16 + kFourSamples), "more than one fmt chunk"},
        BadCase{"TwoData", Riff(kMono16 + kFourSamples + kFourSamples), "more than one data chunk"},
        BadCase{"Float", Riff(Fmt(3, 1, 44100, 32) + kFourSamples), "format 3 (IEEE float) is not supported"},
        BadCase{"Extensible", Riff(Fmt(0xFFFE, 2, 44100, 16) + kFourSamples), "0xFFFE (extensible)"},
        BadCase{"Adpcm", Riff(Fmt(2, 1, 22050, 4, 256) + kFourSamples), "ADPCM"},
        BadCase{"ThreeChannels", Riff(Fmt(1, 3, 44100, 16) + kFourSamples), "3 channels are not supported"},
        BadCase{"NoChannels", Riff(Fmt(1, 0, 44100, 16) + kFourSamples), "0 channels are not supported"},
        BadCase{"TwentyFourBit", Riff(Fmt(1, 1, 44100, 24) + kFourSamples),
                "24-bit samples are not supported"},
        BadCase{"RateZero", Riff(Fmt(1, 1, 0, 16) + kFourSamples), "sample rate 0 Hz is out of range"},
        BadCase{"RateTooHigh", Riff(Fmt(1, 1, 384000, 16) + kFourSamples), "sample rate 384000 Hz"},
        BadCase{"BlockAlign", Riff(Fmt(1, 2, 44100, 16, 2) + kFourSamples), "block align 2 does not match"},
        BadCase{"EmptyData", Riff(kMono16 + Chunk("data", "")), "data chunk holds no samples"},
        BadCase{"PartialFrame", Riff(Fmt(1, 2, 44100, 16) + Chunk("data", "abcdef")),
                "6 bytes is not a whole number of 4-byte frames"},
        // 61 s of 8-bit mono at 1000 Hz: small on disk, long to play.
        BadCase{"TooLong", Riff(Fmt(1, 1, 1000, 8) + Chunk("data", std::string(61000, '\x80'))),
                "longer than 60 s"}),
    [](const auto& p) { return std::string(p.param.Name); });

}  // namespace
}  // namespace zandolin::formats
