/*
 * Finds the pixel size of each game picture from the first bytes of its BMP file. ReadPictureSizes
 * goes through the ball, the walls and the enemies in that order and hands the bytes of each to
 * BmpSize, which checks them and decodes the two header layouts it knows. The first failure ends
 * the run, with sizes read before it already stored in the caller's struct.
 */
#include "PictureHeaders.h"

#include <cstdint>
#include <cstdlib>

#include "zandolin/formats/Bmp.h"
#include "zandolin/formats/LittleEndian.h"

namespace zandolin::stageplay {
namespace {

constexpr size_t kFileHeaderSize = 14;
constexpr uint32_t kCoreHeaderSize = 12;  // OS/2 bitmaps: 16-bit sizes
constexpr uint32_t kInfoHeaderSize = 40;

using formats::ReadU16;
using formats::ReadU32;

}  // namespace

bool BmpSize(std::string_view bytes, PictureSize& size, std::string& reason) {
  // The 4 bytes past the file header hold the size of the next header, which is read right after
  // this check.
  if (bytes.size() < kFileHeaderSize + 4 || bytes[0] != 'B' || bytes[1] != 'M') {
    reason = "not a bitmap file (no \"BM\" header)";
    return false;
  }
  const uint32_t headerSize = ReadU32(bytes, kFileHeaderSize);
  // 64 bits wide, so that the height -2147483648 can be negated without overflow; the range check
  // below then turns it away.
  int64_t width = 0;
  int64_t height = 0;
  if (headerSize == kCoreHeaderSize) {
    if (bytes.size() < kFileHeaderSize + kCoreHeaderSize) {
      reason = "truncated bitmap header";
      return false;
    }
    width = ReadU16(bytes, kFileHeaderSize + 4);
    height = ReadU16(bytes, kFileHeaderSize + 6);
  } else if (headerSize >= kInfoHeaderSize) {
    // Longer headers begin with the same fields, so 54 bytes are enough whatever length the header
    // claims.
    if (bytes.size() < kFileHeaderSize + kInfoHeaderSize) {
      reason = "truncated bitmap header";
      return false;
    }
    width = static_cast<int32_t>(ReadU32(bytes, kFileHeaderSize + 4));
    // A negative height is a picture stored top row first.
    height = std::llabs(static_cast<int32_t>(ReadU32(bytes, kFileHeaderSize + 8)));
  } else {
    reason = "unknown bitmap header of " + std::to_string(headerSize) + " bytes";
    return false;
  }
  if (width <= 0 || height <= 0 || width > INT32_MAX || height > INT32_MAX) {
    reason = "picture of " + std::to_string(width) + " x " + std::to_string(height) + " pixels";
    return false;
  }
  size = {static_cast<int32_t>(width), static_cast<int32_t>(height)};
  return true;
}

bool ReadPictureSizes(FileSource& files, PictureSizes& sizes, std::string& error) {
  const auto read = [&](const std::string& name, PictureSize& size) {
    std::string bytes;
    std::string reason;
    if (!formats::ReadBmpFile(files, name, bytes, reason)) {
      // Exists is asked only after a failed read, to tell a missing file from one that is there
      // but could not be read.
      error = name + ": " + (files.Exists(name) ? reason : "file not found");
      return false;
    }
    if (!BmpSize(bytes, size, reason)) {
      error = name + ": " + reason;
      return false;
    }
    return true;
  };
  if (!read("pic\\ball1.bmp", sizes.Ball)) {
    return false;
  }
  // Kinds count from 1 and index the array directly, so slot 0 is left as the caller had it.
  for (int kind = 1; kind <= PictureSizes::kWallKinds; ++kind) {
    if (!read("pic\\W" + std::to_string(kind) + ".bmp", sizes.Wall[static_cast<size_t>(kind)])) {
      return false;
    }
  }
  for (int kind = 1; kind <= PictureSizes::kEnemyKinds; ++kind) {
    if (!read("pic\\E" + std::to_string(kind) + ".bmp", sizes.Enemy[static_cast<size_t>(kind)])) {
      return false;
    }
  }
  return true;
}

}  // namespace zandolin::stageplay
