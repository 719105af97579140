/*
 * Feeds DecodeBmp bitmaps built in memory. Good ones must give opaque pixels with the top row
 * first; bad ones must be refused with a reason that names the fault. MakeBmp supplies most files,
 * and the helpers damage or hand-write the rest by byte offset: a 14-byte file header, a 40-byte
 * info header, then masks or palette, then pixels.
 */
#include <gtest/gtest.h>

#include "zandolin/formats/Bmp.h"
#include "zandolin/testing/PictureFixtures.h"

namespace zandolin::formats {
namespace {

using testing::MakeBmp;
using testing::PutU16;
using testing::PutU32;

// A 3 x 2 picture whose colours survive every depth; at 16 bits a channel
// keeps its top five bits and is widened again by c * 255 / 31.
const std::vector<uint32_t> kPixels{0x000000, 0xFFFFFF, 0xF80000, 0x00F800, 0x0000F8, 0x000008};

uint32_t Through16Bits(uint32_t rgb) {
  uint32_t out = 0;
  // The left shift binds last, after the multiply and divide. 0xF8 becomes 31 and then 31 * 255 /
  // 31 = 255, while 0x08 becomes 1 and 255 / 31 = 8, so 0xF80000 is expected as 0xFF0000 and
  // 0x000008 stays as it is.
  for (uint32_t shift : {16U, 8U, 0U}) {
    out |= (((rgb >> shift) & 0xFFU) >> 3U) * 255U / 31U << shift;
  }
  return out;
}

struct DepthCase {
  uint16_t Bits;
  bool TopDown;
};

class BmpDepth : public ::testing::TestWithParam<DepthCase> {};

TEST_P(BmpDepth, DecodesEveryPixelTopRowFirst) {
  const DepthCase c = GetParam();
  BmpPicture picture;
  std::string reason;
  ASSERT_TRUE(DecodeBmp(MakeBmp(3, 2, c.Bits, kPixels, c.TopDown), picture, reason)) << reason;
  EXPECT_EQ(picture.Width, 3U);
  EXPECT_EQ(picture.Height, 2U);
  EXPECT_EQ(picture.BitsPerPixel, c.Bits);
  ASSERT_EQ(picture.Argb.size(), kPixels.size());
  for (size_t i = 0; i < kPixels.size(); ++i) {
    const uint32_t want = c.Bits == 16 ? Through16Bits(kPixels[i]) : kPixels[i];
    EXPECT_EQ(picture.Argb[i], 0xFF000000U | want) << "pixel " << i;
  }
}

INSTANTIATE_TEST_SUITE_P(Depths, BmpDepth,
                         ::testing::Values(DepthCase{8, false}, DepthCase{16, false}, DepthCase{24, false},
                                           DepthCase{32, false}, DepthCase{24, true}));

TEST(Bmp, SixteenBitBitfieldsUseTheFileMasks) {
  // R5 G6 B5 with the masks after the header.
  std::string s = "BM";
  PutU32(s, 14 + 40 + 12 + 4);
  PutU32(s, 0);
  PutU32(s, 14 + 40 + 12);
  PutU32(s, 40);
  PutU32(s, 2);
  PutU32(s, 1);
  PutU16(s, 1);
  PutU16(s, 16);
  // Compression 3 means bit fields: the masks after the header say where the channels lie.
  PutU32(s, 3);
  for (int i = 0; i < 5; ++i) PutU32(s, 0);
  PutU32(s, 0xF800);
  PutU32(s, 0x07E0);
  PutU32(s, 0x001F);
  PutU16(s, 0x07E0);  // full green
  // 0x0021 has bits 5 and 0 set: green 1 * 255 / 63 = 4 and blue 1 * 255 / 31 = 8, hence the
  // 0x000408 expected below.
  PutU16(s, 0x0021);  // green 1 of 63, blue 1 of 31
  BmpPicture picture;
  std::string reason;
  ASSERT_TRUE(DecodeBmp(s, picture, reason)) << reason;
  EXPECT_EQ(picture.Argb[0], 0xFF00FF00U);
  EXPECT_EQ(picture.Argb[1], 0xFF000408U);
}

struct BadCase {
  const char* Name;
  std::string Bytes;
  const char* Says;
};

std::string Truncated() {
  std::string s = MakeBmp(4, 4, 24, std::vector<uint32_t>(16, 0x123456));
  // Four rows of 12 bytes make 48; the cut leaves 28, so the third row ends early.
  s.resize(s.size() - 20);
  return s;
}

std::string CutPalette() {
  std::string s = MakeBmp(2, 1, 8, {0x111111, 0x222222});
  // Keeps one of the two 4-byte palette entries and no pixels.
  return s.substr(0, 14 + 40 + 4);
}

// A valid one-pixel header whose size fields are then overwritten.
std::string WithSize(uint32_t w, uint32_t h) {
  std::string s = MakeBmp(1, 1, 24, {0x123456});
  std::string fields;
  PutU32(fields, w);
  PutU32(fields, h);
  // Width lies at byte 18 and height at 22, right after the info header's own 4-byte size.
  return s.replace(18, 8, fields);
}

// Two pixels of one colour: a palette of one entry, the second pixel then
// pointed past it.
std::string IndexPastPalette() {
  std::string s = MakeBmp(2, 1, 8, {0x111111, 0x111111});
  // One palette entry puts the first pixel at byte 58 and the second at 59.
  s[14 + 40 + 4 + 1] = 5;
  return s;
}

std::string GappedMask() {
  std::string s = "BM";
  PutU32(s, 14 + 40 + 12 + 4);
  PutU32(s, 0);
  PutU32(s, 14 + 40 + 12);
  PutU32(s, 40);
  PutU32(s, 1);
  PutU32(s, 1);
  PutU16(s, 1);
  PutU16(s, 16);
  PutU32(s, 3);
  for (int i = 0; i < 5; ++i) PutU32(s, 0);
  // 0xF801 sets bits 11 to 15 and also bit 0. The blue mask 0x001E leaves bit 0 out, so the masks
  // do not overlap and the gap is what must be reported.
  PutU32(s, 0xF801);
  PutU32(s, 0x07E0);
  PutU32(s, 0x001E);
  PutU32(s, 0xFFFF);
  return s;
}

// The pixels start right after the header: the palette has no room at all.
std::string NoRoomForPalette() {
  std::string s = MakeBmp(2, 1, 8, {0x111111, 0x222222});
  // Drops both palette entries, then sets the pixel offset to 0x36, which is 54 = 14 + 40.
  s.erase(14 + 40, 8);
  s.replace(10, 4, std::string("\x36\x00\x00\x00", 4));
  return s;
}

class BmpRejects : public ::testing::TestWithParam<BadCase> {};

TEST_P(BmpRejects, WithAReason) {
  BmpPicture picture;
  std::string reason;
  EXPECT_FALSE(DecodeBmp(GetParam().Bytes, picture, reason));
  EXPECT_NE(reason.find(GetParam().Says), std::string::npos) << reason;
}

// The Name fields become test names, so they must be unique and made of letters and digits.
// HeaderCut keeps 30 of the 54 header bytes, and 16385 is the first side over the limit.
INSTANTIATE_TEST_SUITE_P(
    Files, BmpRejects,
    ::testing::Values(
        BadCase{"OneBit", MakeBmp(8, 1, 1, {}), "1 bits per pixel; fewer than 8"},
        BadCase{"FourBit", MakeBmp(8, 1, 4, {}), "4 bits per pixel; fewer than 8"},
        BadCase{"FortyEightBit", MakeBmp(1, 1, 48, {}), "48 bits per pixel; more than 32"},
        BadCase{"TwelveBit", MakeBmp(1, 1, 12, {}), "not a bitmap depth"},
        BadCase{"Rle8", MakeBmp(2, 2, 8, {1, 1, 1, 1}, false, 1), "run-length"},
        BadCase{"NotABitmap", std::string("GIF89a and then some more bytes"), "not a bitmap"},
        BadCase{"Empty", std::string(), "not a bitmap"},
        BadCase{"NoPixels", MakeBmp(0, 3, 24, {}), "has no pixels"},
        BadCase{"Truncated", Truncated(), "file ends before its pixel data"},
        BadCase{"HeaderCut", MakeBmp(2, 2, 24, {1, 2, 3, 4}).substr(0, 30), "inside the bitmap header"},
        BadCase{"PaletteCut", CutPalette(), "palette"},
        BadCase{"IndexPastPalette", IndexPastPalette(),
                "pixel (1, 0) uses colour 5 of a palette of 1 colour"},
        BadCase{"NoRoomForPalette", NoRoomForPalette(), "pixel (0, 0) uses colour"},
        BadCase{"GappedMask", GappedMask(), "colour mask 0x0000F801 is not one run of bits"},
        BadCase{"TooWide", WithSize(16385, 1), "16385 x 1 is larger than 16384 pixels on a side"},
        // Sizes whose byte counts overflow 32 bits must not wrap into a small buffer.
        BadCase{"Enormous", WithSize(0x7FFFFFFF, 0x80000001U), "larger than 16384 pixels"},
        BadCase{"ZeroHeight", WithSize(4, 0), "has no pixels"}),
    [](const auto& p) { return std::string(p.param.Name); });

}  // namespace
}  // namespace zandolin::formats
