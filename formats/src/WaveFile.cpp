/*
 * Reads wave sound effects in two steps that share one chunk layout. ReadWaveFile fetches a file's
 * bytes through a FileSource and limits how much it reads by peeking at the data chunk's declared
 * size. DecodeWave then walks the chunks of those bytes, has CheckFormat judge the fmt fields and
 * fills a WaveSound with the samples. The reading step does not judge the format, so its bytes
 * still have to go through DecodeWave. Both report failure as false plus a reason text.
 */
#include "zandolin/formats/WaveFile.h"

#include <cstddef>
#include <optional>

#include "zandolin/formats/LittleEndian.h"

namespace zandolin::formats {
namespace {

constexpr size_t kRiffHeaderSize = 12;
constexpr size_t kChunkHeaderSize = 8;
// The fields read from a fmt chunk end at byte 16: the last one, the bits per sample, takes bytes
// 14 and 15. Longer fmt chunks are accepted and their extra bytes ignored.
constexpr uint32_t kMinFmtSize = 16;

constexpr uint16_t kFormatPcm = 1;
constexpr uint16_t kFormatAdpcm = 2;
constexpr uint16_t kFormatFloat = 3;
constexpr uint16_t kFormatALaw = 6;
constexpr uint16_t kFormatMuLaw = 7;
constexpr uint16_t kFormatExtensible = 0xFFFE;

// A chunk name as it goes into a message; unprintable bytes become '?', so
// a garbled name still shows where the file went wrong.
std::string ShownId(std::string_view id) {
  std::string shown = "'";
  for (const char c : id) {
    const auto code = static_cast<unsigned char>(c);
    shown += code >= 32 && code < 127 ? c : '?';
  }
  return shown + "'";
}

std::string FormatName(uint16_t tag) {
  switch (tag) {
    case kFormatAdpcm:
      return "2 (ADPCM)";
    case kFormatFloat:
      return "3 (IEEE float)";
    case kFormatALaw:
      return "6 (A-law)";
    case kFormatMuLaw:
      return "7 (mu-law)";
    case kFormatExtensible:
      return "0xFFFE (extensible)";
    default:
      return std::to_string(tag);
  }
}

// Gives false back so that a caller can set the reason and refuse in a single return statement.
bool Fail(std::string& reason, std::string text) {
  reason = std::move(text);
  return false;
}

// DecodeWave fills this by position, so the order of the members must match the order of the reads
// there.
struct Format {
  uint16_t Tag = 0;
  uint16_t Channels = 0;
  uint32_t SampleRate = 0;
  uint16_t BlockAlign = 0;
  uint16_t BitsPerSample = 0;
};

// Later code relies on these checks: once they pass, a frame is 1, 2 or 4 bytes, so DecodeWave can
// divide by the frame size without meeting zero. An extensible header is refused by its tag,
// whatever sample type it wraps.
bool CheckFormat(const Format& f, std::string& reason) {
  if (f.Tag != kFormatPcm) {
    return Fail(reason, "format " + FormatName(f.Tag) + " is not supported; only PCM (1)");
  }
  if (f.Channels != 1 && f.Channels != 2) {
    return Fail(reason, std::to_string(f.Channels) + " channels are not supported (1 or 2)");
  }
  if (f.BitsPerSample != 8 && f.BitsPerSample != 16) {
    return Fail(reason, std::to_string(f.BitsPerSample) + "-bit samples are not supported (8 or 16)");
  }
  if (f.SampleRate < kMinWaveSampleRate || f.SampleRate > kMaxWaveSampleRate) {
    return Fail(reason, "sample rate " + std::to_string(f.SampleRate) + " Hz is out of range (" +
                            std::to_string(kMinWaveSampleRate) + " to " + std::to_string(kMaxWaveSampleRate) +
                            ")");
  }
  // A frame is one sample for every channel: 2 channels of 16 bits give 2 * 16 / 8 = 4 bytes.
  const uint32_t frameSize = static_cast<uint32_t>(f.Channels) * f.BitsPerSample / 8U;
  if (f.BlockAlign != frameSize) {
    return Fail(reason, "block align " + std::to_string(f.BlockAlign) + " does not match " +
                            std::to_string(f.Channels) + " channel(s) of " + std::to_string(f.BitsPerSample) +
                            " bits (" + std::to_string(frameSize) + " expected)");
  }
  return true;
}

}  // namespace

bool DecodeWave(std::string_view bytes, WaveSound& sound, std::string& reason) {
  // Cleared first and filled only after the last check, so a refused file leaves an empty sound
  // and not the previous one.
  sound = WaveSound{};
  // The length test must come first, because substr throws when its start lies past the end.
  if (bytes.size() < kRiffHeaderSize || bytes.substr(0, 4) != "RIFF" || bytes.substr(8, 4) != "WAVE") {
    return Fail(reason, "not a RIFF WAVE file");
  }
  // The RIFF size is not trusted: writers that stream often leave it 0 or
  // wrong. The chunks are walked to the end of the bytes instead.
  std::optional<Format> format;
  std::optional<std::string_view> data;
  size_t pos = kRiffHeaderSize;
  while (pos < bytes.size()) {
    const size_t left = bytes.size() - pos;
    if (left < kChunkHeaderSize) {
      if (data) {
        break;  // a few stray bytes after the samples harm nothing
      }
      return Fail(reason, "file ends inside a chunk header at byte " + std::to_string(pos));
    }
    const std::string_view id = bytes.substr(pos, 4);
    const uint32_t size = ReadU32(bytes, pos + 4);
    const size_t body = pos + kChunkHeaderSize;
    const size_t present = bytes.size() - body;
    // Compared with the bytes that remain, not by adding size to body, so a huge declared size
    // cannot wrap the sum. Past this point the whole body is known to be present.
    if (size > present) {
      const std::string what = id == "data" ? "data" : ShownId(id);
      return Fail(reason, "truncated " + what + " chunk: " + std::to_string(size) + " bytes declared, " +
                              std::to_string(present) + " present");
    }
    if (id == "fmt ") {
      if (format) {
        return Fail(reason, "more than one fmt chunk");
      }
      if (size < kMinFmtSize) {
        return Fail(reason, "fmt chunk of " + std::to_string(size) + " bytes is too short (" +
                                std::to_string(kMinFmtSize) + " expected)");
      }
      // Bytes 8 to 11 of the body, the average byte rate, are passed over.
      format = Format{ReadU16(bytes, body), ReadU16(bytes, body + 2), ReadU32(bytes, body + 4),
                      ReadU16(bytes, body + 12), ReadU16(bytes, body + 14)};
    } else if (id == "data") {
      if (data) {
        return Fail(reason, "more than one data chunk");
      }
      // Only a view into bytes; the samples are copied at the very end. An empty chunk still
      // counts as found, so it gets its own message below and a second data chunk is refused.
      data = bytes.substr(body, size);
    }
    // Every other chunk (LIST, fact, cue, ...) is skipped. A chunk of odd
    // size is followed by a pad byte, which the last chunk may lack.
    const size_t next = body + size + (size & 1U);
    // With a last chunk of 5 bytes at body 44 and no pad byte, next is 50 in a file of 49 bytes;
    // pos stops at 49 and the walk ends.
    pos = next < bytes.size() ? next : bytes.size();
  }
  // Judged only after the walk, so fmt may come before or after data.
  if (!format) {
    return Fail(reason, "no fmt chunk");
  }
  if (!CheckFormat(*format, reason)) {
    return false;
  }
  if (!data) {
    return Fail(reason, "no data chunk");
  }
  const uint32_t frameSize = static_cast<uint32_t>(format->Channels) * format->BitsPerSample / 8U;
  if (data->empty()) {
    return Fail(reason, "data chunk holds no samples");
  }
  if (data->size() % frameSize != 0) {
    return Fail(reason, "data chunk of " + std::to_string(data->size()) + " bytes is not a whole number of " +
                            std::to_string(frameSize) + "-byte frames");
  }
  const uint64_t frames = data->size() / frameSize;
  // Multiplied in 64 bits so the limit cannot wrap. A sound of exactly the longest length passes.
  if (frames > uint64_t{format->SampleRate} * kMaxWaveSeconds) {
    return Fail(reason, "the sound is longer than " + std::to_string(kMaxWaveSeconds) + " s (" +
                            std::to_string(frames) + " frames at " + std::to_string(format->SampleRate) +
                            " Hz)");
  }
  sound.Channels = format->Channels;
  sound.SampleRate = format->SampleRate;
  sound.BitsPerSample = format->BitsPerSample;
  sound.Samples.assign(data->begin(), data->end());
  return true;
}

// Leaves bytes untouched on failure. Files that fill the first read are read a second time from
// the start, up to a computed end.
bool ReadWaveFile(FileSource& files, std::string_view name, std::string& bytes, std::string& reason) {
  // Chunks before the samples (fmt, LIST, fact) take a few hundred bytes.
  constexpr std::size_t kHeadBytes = 65536;
  std::optional<std::string> head = files.ReadAtMost(name, kHeadBytes);
  if (!head) {
    return Fail(reason, "cannot be opened or read");
  }
  // Fewer bytes than asked for means the file has ended. A file of exactly 65536 bytes cannot be
  // told from a longer one here and takes the second read.
  if (head->size() < kHeadBytes) {
    bytes = std::move(*head);  // the whole file already
    return true;
  }
  // Stays in force when no data header turns up in the head, so the second read is bounded even
  // then.
  uint64_t end = kMaxWaveDataBytes + kHeadBytes;
  // Only chunk headers have to lie inside the head. A body may reach beyond it, which is why size
  // is not compared with the head's length here.
  for (size_t pos = kRiffHeaderSize; pos + kChunkHeaderSize <= head->size();) {
    const uint32_t size = ReadU32(*head, pos + 4);
    if (std::string_view(*head).substr(pos, 4) == "data") {
      if (size > kMaxWaveDataBytes) {
        return Fail(reason, "data chunk of " + std::to_string(size) +
                                " bytes is larger than any effect may be (" +
                                std::to_string(kMaxWaveSeconds) + " s)");
      }
      // Room after the samples for the chunks some writers put last.
      end = pos + kChunkHeaderSize + uint64_t{size} + kHeadBytes;
      break;
    }
    pos += kChunkHeaderSize + size + (size & 1U);
  }
  std::optional<std::string> whole = files.ReadAtMost(name, static_cast<std::size_t>(end));
  if (!whole) {
    return Fail(reason, "cannot be opened or read");
  }
  bytes = std::move(*whole);
  return true;
}

}  // namespace zandolin::formats
