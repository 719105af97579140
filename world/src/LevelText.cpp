#include "zandolin/world/LevelText.h"

namespace zandolin::leveltext {
namespace {

constexpr int32_t kMaxHexDigits = 8;

[[nodiscard]] bool IsBlank(char c) noexcept {
  const auto code = static_cast<unsigned char>(c);
  return code >= 1 && code <= 32;
}

[[nodiscard]] bool IsDigit(char c) noexcept { return c >= '0' && c <= '9'; }

[[nodiscard]] std::optional<uint32_t> HexDigit(char c) noexcept {
  if (IsDigit(c)) {
    return static_cast<uint32_t>(c - '0');
  }
  if (c >= 'a' && c <= 'f') {
    return static_cast<uint32_t>(c - 'a' + 10);
  }
  if (c >= 'A' && c <= 'F') {
    return static_cast<uint32_t>(c - 'A' + 10);
  }
  return std::nullopt;
}

[[nodiscard]] std::optional<int32_t> ParseHex(std::string_view digits) {
  if (digits.empty() || digits.size() > kMaxHexDigits) {
    return std::nullopt;
  }
  uint32_t pattern = 0;
  for (const char c : digits) {
    const auto digit = HexDigit(c);
    if (!digit) {
      return std::nullopt;
    }
    pattern = (pattern << 4U) | *digit;
  }
  // $FFFFFFFF is -1: the digits are the bit pattern, not a magnitude.
  return static_cast<int32_t>(pattern);
}

[[nodiscard]] std::optional<int32_t> ParseDecimal(std::string_view text) {
  bool negative = false;
  if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  if (text.empty()) {
    return std::nullopt;
  }
  // One past the largest magnitude (that of -2^31); stops the sum growing
  // without bound on a line of a thousand digits.
  constexpr int64_t kLimit = int64_t{1} << 31U;
  int64_t magnitude = 0;
  for (const char c : text) {
    if (!IsDigit(c)) {
      return std::nullopt;
    }
    magnitude = magnitude * 10 + (c - '0');
    if (magnitude > kLimit) {
      return std::nullopt;
    }
  }
  if (!negative && magnitude == kLimit) {
    return std::nullopt;
  }
  return static_cast<int32_t>(negative ? -magnitude : magnitude);
}

}  // namespace

std::vector<std::string_view> SplitLines(std::string_view text) {
  if (const auto end = text.find('\0'); end != std::string_view::npos) {
    text = text.substr(0, end);
  }
  std::vector<std::string_view> lines;
  std::size_t start = 0;
  std::size_t i = 0;
  while (i < text.size()) {
    const char c = text[i];
    if (c != '\r' && c != '\n') {
      ++i;
      continue;
    }
    lines.push_back(text.substr(start, i - start));
    if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
      ++i;
    }
    ++i;
    start = i;
  }
  if (start < text.size()) {
    lines.push_back(text.substr(start));
  }
  return lines;
}

std::optional<int32_t> ParseInteger(std::string_view text) {
  // Only the space itself may lead; a tab is no space here.
  while (!text.empty() && text.front() == ' ') {
    text.remove_prefix(1);
  }
  if (text.empty()) {
    return std::nullopt;
  }
  if (text.front() == '$' || text.front() == 'x' || text.front() == 'X') {
    return ParseHex(text.substr(1));
  }
  if (text.size() >= 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    return ParseHex(text.substr(2));
  }
  return ParseDecimal(text);
}

std::vector<std::string> SplitFields(std::string_view line, std::size_t maxFields) {
  std::vector<std::string> fields;
  std::size_t i = 0;
  const auto skipBlanks = [&] {
    while (i < line.size() && IsBlank(line[i])) {
      ++i;
    }
  };
  skipBlanks();
  if (i == line.size()) {
    return fields;
  }
  while (fields.size() < maxFields) {
    std::string field;
    if (i < line.size() && line[i] == '"') {
      // The field runs to the matching closing quote; "" inside is one quote.
      // Without a closing quote it runs to the end of the line. Whatever
      // directly follows the closing quote starts the next field.
      ++i;
      while (i < line.size()) {
        if (line[i] != '"') {
          field += line[i++];
        } else if (i + 1 < line.size() && line[i + 1] == '"') {
          field += '"';
          i += 2;
        } else {
          ++i;
          break;
        }
      }
    } else {
      while (i < line.size() && line[i] != ',' && !IsBlank(line[i])) {
        field += line[i++];
      }
    }
    fields.push_back(std::move(field));
    skipBlanks();
    if (i == line.size()) {
      break;
    }
    if (line[i] == ',') {
      // A comma always promises a field, even an empty one at the line's end.
      ++i;
      skipBlanks();
    }
  }
  return fields;
}

}  // namespace zandolin::leveltext
