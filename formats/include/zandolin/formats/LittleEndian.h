#pragma once
// Little-endian fields of the file formats the game reads (bitmaps, waves).
// Callers check the bounds first: these read exactly the bytes asked for.

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace zandolin::formats {

[[nodiscard]] inline uint16_t ReadU16(std::string_view b, size_t at) {
  return static_cast<uint16_t>(static_cast<uint8_t>(b[at]) | (static_cast<uint8_t>(b[at + 1]) << 8U));
}

[[nodiscard]] inline uint32_t ReadU32(std::string_view b, size_t at) {
  return static_cast<uint32_t>(ReadU16(b, at)) | (static_cast<uint32_t>(ReadU16(b, at + 2)) << 16U);
}

}  // namespace zandolin::formats
