#pragma once
// Small pictures and waves for the reader, drawing and sound tests, with the
// in-memory files they are put in. Colours are 0xRRGGBB.

#include <cstdint>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "zandolin/testing/MemoryFiles.h"

namespace zandolin::testing {

inline void PutU16(std::string& s, uint32_t v) {
  s.push_back(static_cast<char>(v & 0xFF));
  s.push_back(static_cast<char>((v >> 8) & 0xFF));
}
inline void PutU32(std::string& s, uint32_t v) {
  PutU16(s, v & 0xFFFF);
  PutU16(s, v >> 16);
}

// A Windows bitmap with a 40-byte header, bottom row first unless topDown.
// 8 bits: a palette of the picture's colours; 16 bits: X1R5G5B5; 24 and 32
// bits: the colours as they are. Other depths get a header and zeroed pixels
// so the reader's rejection can be seen.
inline std::string MakeBmp(uint32_t w, uint32_t h, uint16_t bits, const std::vector<uint32_t>& rgb,
                           bool topDown = false, uint32_t compression = 0) {
  std::vector<uint32_t> palette;
  if (bits == 8) {
    std::set<uint32_t> colours(rgb.begin(), rgb.end());
    palette.assign(colours.begin(), colours.end());
  }
  const uint32_t rowSize = ((w * bits + 31) / 32) * 4;
  const uint32_t offset = 14 + 40 + static_cast<uint32_t>(palette.size()) * 4;
  std::string s = "BM";
  PutU32(s, offset + rowSize * h);
  PutU32(s, 0);
  PutU32(s, offset);
  PutU32(s, 40);
  PutU32(s, w);
  PutU32(s, topDown ? static_cast<uint32_t>(-static_cast<int32_t>(h)) : h);
  PutU16(s, 1);
  PutU16(s, bits);
  PutU32(s, compression);
  PutU32(s, rowSize * h);
  PutU32(s, 2835);
  PutU32(s, 2835);
  PutU32(s, static_cast<uint32_t>(palette.size()));
  PutU32(s, 0);
  for (uint32_t c : palette) {
    PutU32(s, c);
  }
  for (uint32_t i = 0; i < h; ++i) {
    const uint32_t y = topDown ? i : h - 1 - i;
    std::string row;
    for (uint32_t x = 0; x < w && !rgb.empty(); ++x) {
      const uint32_t c = rgb[y * w + x];
      switch (bits) {
        case 8: {
          size_t index = 0;
          while (palette[index] != c) ++index;
          row.push_back(static_cast<char>(index));
          break;
        }
        case 16:
          PutU16(row, (((c >> 19) & 0x1F) << 10) | (((c >> 11) & 0x1F) << 5) | ((c >> 3) & 0x1F));
          break;
        case 24:
          row.push_back(static_cast<char>(c & 0xFF));
          row.push_back(static_cast<char>((c >> 8) & 0xFF));
          row.push_back(static_cast<char>((c >> 16) & 0xFF));
          break;
        case 32:
          PutU32(row, c);
          break;
        default:
          break;
      }
    }
    row.resize(rowSize, '\0');
    s += row;
  }
  return s;
}

inline std::string SolidBmp(uint32_t w, uint32_t h, uint32_t rgb, uint16_t bits = 24) {
  return MakeBmp(w, h, bits, std::vector<uint32_t>(static_cast<size_t>(w) * h, rgb));
}

// Left half one colour, right half another: shows which way a picture faces.
inline std::string HalvesBmp(uint32_t w, uint32_t h, uint32_t left, uint32_t right) {
  std::vector<uint32_t> px(static_cast<size_t>(w) * h);
  for (uint32_t y = 0; y < h; ++y) {
    for (uint32_t x = 0; x < w; ++x) {
      px[y * w + x] = x < w / 2 ? left : right;
    }
  }
  return MakeBmp(w, h, 24, px);
}

// A RIFF WAVE of 16-bit mono samples.
inline std::string MakeWav(const std::vector<int16_t>& samples, uint32_t rate = 44100,
                           uint16_t channels = 1) {
  std::string s = "RIFF";
  const auto dataSize = static_cast<uint32_t>(samples.size() * 2);
  PutU32(s, 36 + dataSize);
  s += "WAVEfmt ";
  PutU32(s, 16);
  PutU16(s, 1);
  PutU16(s, channels);
  PutU32(s, rate);
  PutU32(s, rate * channels * 2);
  PutU16(s, channels * 2);
  PutU16(s, 16);
  s += "data";
  PutU32(s, dataSize);
  for (int16_t v : samples) {
    PutU16(s, static_cast<uint16_t>(v));
  }
  return s;
}

}  // namespace zandolin::testing
