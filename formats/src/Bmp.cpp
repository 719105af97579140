/*
 * Turns the bytes of a Windows bitmap into rows of opaque ARGB pixels, top row first, and reads
 * such a file no further than its header says the pixels go. ReadBmpFile looks at the head alone
 * to decide how much to fetch; DecodeBmp then judges the bytes in full, so a caller runs the
 * reader first and the decoder on what it gave. DecodeBmp checks header, depth, compression, size,
 * masks or palette and pixel room in that order, and the copying loop relies on those checks
 * having passed. A refusal is a false result with the reason in words.
 */
#include "zandolin/formats/Bmp.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <optional>

#include "zandolin/formats/LittleEndian.h"
#include "zandolin/formats/ReadLimits.h"
#include "zandolin/formats/TexturePixels.h"

namespace zandolin::formats {
namespace {

// The file header comes first; the information header behind it begins with its own size, which
// tells the layouts apart.
constexpr uint32_t kFileHeaderSize = 14;
constexpr uint32_t kCoreHeaderSize = 12;
constexpr uint32_t kInfoHeaderSize = 40;

// Values of the header's compression field. The two run-length kinds are named only so that their
// refusal can say what they are.
constexpr uint32_t kBiRgb = 0;
constexpr uint32_t kBiRle8 = 1;
constexpr uint32_t kBiRle4 = 2;
constexpr uint32_t kBiBitfields = 3;
constexpr uint32_t kBiAlphaBitfields = 6;

// One colour's place in a 16-bit or 32-bit pixel: mask 0x03E0 gives Shift 5 and Bits 5. Bits 0
// means the pixel has no such channel.
struct Channel {
  uint32_t Mask = 0;
  int Shift = 0;
  uint32_t Bits = 0;
};

Channel ChannelOf(uint32_t mask) {
  Channel c;
  c.Mask = mask;
  // std::countr_zero gives 32 for a zero mask, too far to shift a 32-bit value by, so an absent
  // channel keeps Shift 0.
  if (mask != 0) {
    c.Shift = std::countr_zero(mask);
    c.Bits = static_cast<uint32_t>(std::popcount(mask));
  }
  return c;
}

// Moves the channel down to bit 0 and widens it to 0..255: with mask 0x7C00, pixel 0x4000 gives
// 16, and 16 * 255 / 31 is 131.
uint32_t Extract(const Channel& c, uint32_t pixel) {
  // Widening divides by 2^n - 1, which would be 0 for a channel of no bits.
  if (c.Bits == 0) {
    return 0;
  }
  return ExpandChannel((pixel & c.Mask) >> c.Shift, c.Bits);
}

// Eight digits whatever the value, highest first: 0x7C00 is written 0x00007C00.
std::string Hex(uint32_t v) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string s = "0x";
  for (int shift = 28; shift >= 0; shift -= 4) {
    s += kDigits[(v >> static_cast<unsigned>(shift)) & 0xFU];
  }
  return s;
}

// Returns false so that a check can give its reason and leave in one statement.
bool Fail(std::string& reason, std::string text) {
  reason = std::move(text);
  return false;
}

// Both sides must be positive here: the casts would turn a negative one into a huge count.
bool WithinPixelBudget(int64_t width, int64_t height, std::string& reason) {
  if (static_cast<uint64_t>(width) * static_cast<uint64_t>(height) > kMaxPicturePixels) {
    return Fail(reason, "picture of " + std::to_string(width) + " x " + std::to_string(height) +
                            " has more than the " + std::to_string(kMaxPicturePixels) +
                            " pixels a picture may have");
  }
  return true;
}

// Enough for the file header, the largest info header and a full palette.
constexpr std::size_t kHeadBytes = 4096;

}  // namespace

// Leaves picture empty on failure: it is cleared first, filled only after the header checks, and
// cleared again if a pixel turns out to be bad.
bool DecodeBmp(std::string_view bytes, BmpPicture& picture, std::string& reason) {
  picture = BmpPicture{};
  // The 4 bytes beyond the file header are the header size read just below.
  if (bytes.size() < kFileHeaderSize + 4 || bytes[0] != 'B' || bytes[1] != 'M') {
    return Fail(reason, "not a bitmap file (no \"BM\" header)");
  }
  const uint32_t pixelOffset = ReadU32(bytes, 10);
  const uint32_t headerSize = ReadU32(bytes, kFileHeaderSize);
  const bool core = headerSize == kCoreHeaderSize;
  if (!core && headerSize != kInfoHeaderSize && headerSize != 52 && headerSize != 56 && headerSize != 108 &&
      headerSize != 124) {
    return Fail(reason, "unknown bitmap header of " + std::to_string(headerSize) + " bytes");
  }
  // Once this holds, the fixed header fields below can be read without further checks.
  if (bytes.size() < kFileHeaderSize + headerSize) {
    return Fail(reason, "file ends inside the bitmap header");
  }
  const size_t h = kFileHeaderSize;
  int64_t width = 0;
  int64_t height = 0;
  uint16_t bits = 0;
  uint32_t compression = kBiRgb;
  uint32_t coloursUsed = 0;
  if (core) {
    width = ReadU16(bytes, h + 4);
    height = ReadU16(bytes, h + 6);
    bits = ReadU16(bytes, h + 10);
  } else {
    // The sides are signed here, since a picture stored top row first has a negative height. The
    // core header's 16-bit sides are unsigned.
    width = static_cast<int32_t>(ReadU32(bytes, h + 4));
    height = static_cast<int32_t>(ReadU32(bytes, h + 8));
    bits = ReadU16(bytes, h + 14);
    compression = ReadU32(bytes, h + 16);
    coloursUsed = ReadU32(bytes, h + 32);
  }

  if (bits < 8) {
    return Fail(reason, std::to_string(bits) + " bits per pixel; fewer than 8 are not supported");
  }
  if (bits > 32) {
    return Fail(reason, std::to_string(bits) + " bits per pixel; more than 32 are not supported");
  }
  // The range checks above give depths such as 4 or 64 their own reasons; this one catches those
  // in between, such as 15 or 20.
  if (bits != 8 && bits != 16 && bits != 24 && bits != 32) {
    return Fail(reason, std::to_string(bits) + " bits per pixel is not a bitmap depth");
  }
  if (compression == kBiRle8 || compression == kBiRle4) {
    return Fail(reason, "run-length compressed bitmaps are not supported");
  }
  const bool bitfields = compression == kBiBitfields || compression == kBiAlphaBitfields;
  // Masks apply only to 16 and 32 bits, so a bit-field bitmap of 8 or 24 bits is refused along
  // with unknown compressions.
  if (compression != kBiRgb && !(bitfields && (bits == 16 || bits == 32))) {
    return Fail(reason, "compression " + std::to_string(compression) + " is not supported");
  }

  const bool topDown = height < 0;
  if (topDown) {
    // In 64 bits even the lowest 32-bit height, -2147483648, can be negated.
    height = -height;
  }
  // An empty picture is refused rather than kept: the game's pictures are
  // hit boxes, and a box of no size is never what the stage maker meant.
  if (width <= 0 || height <= 0) {
    return Fail(reason,
                "picture of " + std::to_string(width) + " x " + std::to_string(height) + " has no pixels");
  }
  if (width > kMaxBmpSide || height > kMaxBmpSide) {
    return Fail(reason, "picture of " + std::to_string(width) + " x " + std::to_string(height) +
                            " is larger than " + std::to_string(kMaxBmpSide) + " pixels on a side");
  }
  if (!WithinPixelBudget(width, height, reason)) {
    return false;
  }

  // Where the masks or the palette sit: right after the header, except that
  // the larger headers carry their masks inside.
  size_t tableAt = h + headerSize;
  Channel red = ChannelOf(0);
  Channel green = ChannelOf(0);
  Channel blue = ChannelOf(0);
  // Layouts used when the file gives no masks: five bits a channel in 16, eight in 32, with the
  // bits left over ignored. Depths 8 and 24 never use the channels.
  if (bits == 16) {
    red = ChannelOf(0x7C00);
    green = ChannelOf(0x03E0);
    blue = ChannelOf(0x001F);
  } else if (bits == 32) {
    red = ChannelOf(0x00FF0000);
    green = ChannelOf(0x0000FF00);
    blue = ChannelOf(0x000000FF);
  }
  if (bitfields) {
    // The masks start at byte 54 either way: behind a 40-byte header, or inside a larger one. Only
    // behind the 40-byte header do they push the table further on.
    size_t masksAt = h + kInfoHeaderSize;
    if (headerSize == kInfoHeaderSize) {
      // The alpha form has a fourth mask. It is stepped over, not read, because every pixel comes
      // out with alpha 255.
      tableAt += compression == kBiAlphaBitfields ? 16 : 12;
    }
    if (bytes.size() < masksAt + 12) {
      return Fail(reason, "file ends inside the colour masks");
    }
    red = ChannelOf(ReadU32(bytes, masksAt));
    green = ChannelOf(ReadU32(bytes, masksAt + 4));
    blue = ChannelOf(ReadU32(bytes, masksAt + 8));
    // Mask 0x07E0 shifts down to 0x3F, equal to 2^6 - 1, and passes; 0x0F0F has 8 bits but stays
    // 0x0F0F, not 0xFF, and is refused. The 64-bit 1 allows a shift by 32 for a full mask.
    for (const Channel* c : {&red, &green, &blue}) {
      // Widening assumes one run of bits; a gapped mask would give values
      // beyond the channel's range.
      if (c->Mask != 0 && (c->Mask >> c->Shift) != (uint64_t{1} << c->Bits) - 1) {
        return Fail(reason, "colour mask " + Hex(c->Mask) + " is not one run of bits");
      }
    }
  }

  std::vector<uint32_t> palette;
  size_t paletteSize = 0;
  if (bits == 8) {
    // Colours are stored blue, green, red; outside the core format a fourth byte follows, which is
    // skipped.
    const size_t entrySize = core ? 3 : 4;
    // A count of 0 stands for the full 256, and an 8-bit pixel cannot name more than that.
    size_t entries = coloursUsed == 0 || coloursUsed > 256 ? 256 : coloursUsed;
    // A palette may be cut short by the pixels that follow it.
    if (pixelOffset >= tableAt && (pixelOffset - tableAt) / entrySize < entries) {
      // With the table at 54 and the pixels at 94, (94 - 54) / 4 leaves 10 colours even if the
      // header claims 256.
      entries = (pixelOffset - tableAt) / entrySize;
    }
    if (bytes.size() < tableAt + entries * entrySize) {
      return Fail(reason, "file ends inside the palette");
    }
    // The table always has 256 places, but only this many were read; the pixel loop refuses an
    // index beyond them.
    paletteSize = entries;
    palette.assign(256, 0xFF000000U);
    for (size_t i = 0; i < entries; ++i) {
      const size_t at = tableAt + i * entrySize;
      const auto b = static_cast<uint8_t>(bytes[at]);
      const auto g = static_cast<uint8_t>(bytes[at + 1]);
      const auto r = static_cast<uint8_t>(bytes[at + 2]);
      palette[i] = 0xFF000000U | (static_cast<uint32_t>(r) << 16) | (static_cast<uint32_t>(g) << 8) | b;
    }
  }

  const uint64_t w = static_cast<uint64_t>(width);
  const uint64_t hgt = static_cast<uint64_t>(height);
  // Rows are padded to 4 bytes: 5 pixels of 24 bits are 120 bits, (120 + 31) / 32 is 4, so a row
  // takes 16 bytes, 15 of them used.
  const uint64_t rowSize = ((w * bits + 31) / 32) * 4;
  // The upper bound also keeps the subtraction in the next check from wrapping.
  if (pixelOffset < tableAt || pixelOffset > bytes.size()) {
    return Fail(reason, "pixel data offset " + std::to_string(pixelOffset) + " lies outside the file");
  }
  // The last row need not carry its padding.
  const uint64_t needed = rowSize * (hgt - 1) + (w * bits + 7) / 8;
  // Three of those 16-byte rows need 2 * 16 + 15 = 47 bytes.
  if (bytes.size() - pixelOffset < needed) {
    return Fail(reason, "file ends before its pixel data does");
  }

  picture.Width = static_cast<uint32_t>(w);
  picture.Height = static_cast<uint32_t>(hgt);
  picture.BitsPerPixel = bits;
  // Memory is taken only now that the file is known to hold the pixels, so a short file claiming a
  // large picture costs none.
  picture.Argb.resize(static_cast<size_t>(w * hgt));
  const size_t bytesPerPixel = bits / 8U;
  for (uint64_t row = 0; row < hgt; ++row) {
    // Unless the height was negative the file starts with the bottom row: of 3 rows, output row 0
    // is file row 2.
    const uint64_t fileRow = topDown ? row : hgt - 1 - row;
    const size_t rowAt = pixelOffset + static_cast<size_t>(fileRow * rowSize);
    uint32_t* out = picture.Argb.data() + static_cast<size_t>(row * w);
    for (uint64_t x = 0; x < w; ++x) {
      const size_t at = rowAt + static_cast<size_t>(x) * bytesPerPixel;
      uint32_t argb = 0;
      switch (bits) {
        case 8: {
          const auto index = static_cast<uint8_t>(bytes[at]);
          if (index >= paletteSize) {
            // Rows already copied are dropped, so the caller never sees half a picture.
            picture = BmpPicture{};
            return Fail(reason, "pixel (" + std::to_string(x) + ", " + std::to_string(row) +
                                    ") uses colour " + std::to_string(index) + " of a palette of " +
                                    std::to_string(paletteSize) +
                                    (paletteSize == 1 ? " colour" : " colours"));
          }
          argb = palette[index];
          break;
        }
        case 24:
          // Going through uint8_t keeps a negative char from spreading its sign bits over the
          // other channels.
          argb = 0xFF000000U | (static_cast<uint32_t>(static_cast<uint8_t>(bytes[at + 2])) << 16) |
                 (static_cast<uint32_t>(static_cast<uint8_t>(bytes[at + 1])) << 8) |
                 static_cast<uint8_t>(bytes[at]);
          break;
        default: {
          const uint32_t px = bits == 16 ? ReadU16(bytes, at) : ReadU32(bytes, at);
          argb = 0xFF000000U | (Extract(red, px) << 16) | (Extract(green, px) << 8) | Extract(blue, px);
          break;
        }
      }
      out[x] = argb;
    }
  }
  return true;
}

// Reads the head, works out where the pixels end, then asks for the file again from its start up
// to there. True means only that the bytes are ready for DecodeBmp, not that they are a bitmap.
bool ReadBmpFile(FileSource& files, std::string_view name, std::string& bytes, std::string& reason) {
  std::optional<std::string> head = files.ReadAtMost(name, kHeadBytes);
  if (!head) {
    return Fail(reason, "cannot be opened or read");
  }
  if (head->size() < kHeadBytes) {
    bytes = std::move(*head);  // the whole file already
    return true;
  }
  // Room for the most pixels allowed at 4 bytes each, plus the head. Each read below is held to
  // it, whatever the header claims.
  const uint64_t cap = kMaxPicturePixels * 4 + kHeadBytes;
  const auto readUpTo = [&](uint64_t end) {
    std::optional<std::string> whole = files.ReadAtMost(name, static_cast<std::size_t>(std::min(end, cap)));
    if (!whole) {
      return Fail(reason, "cannot be opened or read");
    }
    bytes = std::move(*whole);
    return true;
  };
  // Only an info header's sizes are judged here; any other head is left to
  // DecodeBmp, which names the fault, on no more than any picture needs.
  const std::string_view h = *head;
  // The head is a full kHeadBytes here, so these fixed offsets exist. A core header also goes this
  // way, as its sides lie elsewhere.
  if (h[0] != 'B' || h[1] != 'M' || ReadU32(h, kFileHeaderSize) < kInfoHeaderSize) {
    return readUpTo(cap);
  }
  const int64_t width = static_cast<int32_t>(ReadU32(h, kFileHeaderSize + 4));
  int64_t height = static_cast<int32_t>(ReadU32(h, kFileHeaderSize + 8));
  const uint16_t bits = ReadU16(h, kFileHeaderSize + 14);
  height = height < 0 ? -height : height;
  // Refused before the large read, in the same words DecodeBmp would use.
  if (width > kMaxBmpSide || height > kMaxBmpSide) {
    return Fail(reason, "picture of " + std::to_string(width) + " x " + std::to_string(height) +
                            " is larger than " + std::to_string(kMaxBmpSide) + " pixels on a side");
  }
  // A side of zero or less is let through for DecodeBmp to refuse as having no pixels.
  if (width > 0 && height > 0 && !WithinPixelBudget(width, height, reason)) {
    return false;
  }
  // The pixels end where the header says; nothing after them is read. A
  // header pointing far beyond any picture's pixels is cut short there, and
  // DecodeBmp finds the pixels missing.
  const uint64_t stride = ((static_cast<uint64_t>(width < 0 ? 0 : width) * bits + 31) / 32) * 4;
  // For 100 x 100 pixels of 24 bits at offset 54 the stride is 300, so 54 + 30000 = 30054 bytes
  // are asked for.
  return readUpTo(uint64_t{ReadU32(h, 10)} + stride * static_cast<uint64_t>(height));
}

}  // namespace zandolin::formats
