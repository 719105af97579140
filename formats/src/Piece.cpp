/*
 * Reads and writes a piece as text: a heading with the version, a name, a size, then one line for
 * each wall or enemy. Unlike a look file, a piece is taken whole or not at all, so ParsePiece
 * stops at the first fault, reports its line and leaves the caller's piece untouched.
 * ReadPieceFile fetches the bytes within a size limit and puts the path before that report.
 * WritePieceFile checks the name and stores what FormatPiece makes, in the form that ParsePiece
 * reads.
 */
#include "zandolin/formats/Piece.h"

#include <charconv>

#include "zandolin/formats/ReadLimits.h"
#include "zandolin/formats/SafeWrite.h"

namespace zandolin::formats {
namespace {

constexpr std::string_view kHeading = "zandolin piece ";
constexpr std::size_t kMaxObjects = 1'000'000;

std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) {
    s.remove_prefix(1);
  }
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) {
    s.remove_suffix(1);
  }
  return s;
}

bool ParseInt(std::string_view s, int32_t& value) {
  // Blanks around a number are allowed, so "1, 2, 3" reads like "1,2,3"; an empty field as in
  // "1,,3" is refused.
  s = Trim(s);
  if (s.empty()) {
    return false;
  }
  const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
  return ec == std::errc() && end == s.data() + s.size();
}

// Fields separated by commas, each an integer.
bool ParseFields(std::string_view s, std::vector<int32_t>& fields) {
  // The caller reuses one vector for all lines. After a false return it holds only the fields read
  // so far.
  fields.clear();
  for (;;) {
    const std::size_t comma = s.find(',');
    int32_t v = 0;
    if (!ParseInt(s.substr(0, comma), v)) {
      return false;
    }
    fields.push_back(v);
    if (comma == std::string_view::npos) {
      return true;
    }
    // Reached only when another comma follows, so a fifth field ends the reading and a line of
    // commas cannot grow the vector.
    if (fields.size() == 4) {
      return false;
    }
    s.remove_prefix(comma + 1);
  }
}

// The text shown of a wrong line: short, and without control characters.
std::string Shown(std::string_view line) {
  std::string out;
  for (const char c : line.substr(0, 40)) {
    out += static_cast<unsigned char>(c) < 0x20 || c == 0x7F ? '?' : c;
  }
  return line.size() > 40 ? out + "..." : out;
}

}  // namespace

bool IsPieceName(std::string_view name) {
  // ParsePiece trims the name it reads, so one with blanks at its ends would not come back the
  // same from a file.
  if (name.empty() || name.size() > kMaxPieceNameBytes || Trim(name) != name) {
    return false;
  }
  for (const char c : name) {
    // A line break within the name would split its line in the file. The cast lets UTF-8 bytes
    // pass.
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) {
      return false;
    }
  }
  return true;
}

std::string PieceFileName(std::string_view name) {
  std::string out;
  for (const char c : name) {
    const char lower = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    if ((lower >= 'a' && lower <= 'z') || (lower >= '0' && lower <= '9')) {
      // "Blue  Lagoon!" becomes "blue-lagoon.piece": a run of other characters makes one '-', none
      // is put at the start, and the last is taken off below. Different names can meet in one file
      // name, as "A B" and "a-b" do.
      out += lower;
    } else if (!out.empty() && out.back() != '-') {
      out += '-';
    }
  }
  while (!out.empty() && out.back() == '-') {
    out.pop_back();
  }
  // A name without any ASCII letter or digit gives an empty result and not a bare ".piece", so
  // callers must be ready for that.
  return out.empty() ? out : out + ".piece";
}

bool ParsePiece(std::string_view text, Piece& out, PieceError& error) {
  Piece piece;
  bool named = false;
  bool sized = false;
  int32_t lineNumber = 0;
  std::vector<int32_t> fields;
  // Uses the line number of the moment, so it must be called while that still points at the faulty
  // line.
  const auto fail = [&](std::string reason) {
    error = {lineNumber, std::move(reason)};
    return false;
  };
  // The second condition lets an empty text through once, so that it fails for its missing heading
  // and not for a missing name.
  while (!text.empty() || lineNumber == 0) {
    ++lineNumber;
    const std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    if (!line.empty() && line.back() == '\r') {
      line.remove_suffix(1);
    }
    if (lineNumber == 1) {
      int32_t version = 0;
      // The heading is compared first; only a line that has it is long enough for the second
      // substr, which throws past the end.
      if (line.substr(0, kHeading.size()) != kHeading || !ParseInt(line.substr(kHeading.size()), version)) {
        return fail("not a piece file (its first line must be \"zandolin piece 1\")");
      }
      if (version != kPieceVersion) {
        return fail("a piece of version " + std::to_string(version) + "; this editor reads version " +
                    std::to_string(kPieceVersion));
      }
      continue;
    }
    const std::string_view trimmed = Trim(line);
    if (trimmed.empty() || trimmed.front() == '#') {
      continue;
    }
    const std::size_t equals = trimmed.find('=');
    // Without '=' the key is empty and the line can only be an object.
    const std::string_view key = Trim(trimmed.substr(0, equals == std::string_view::npos ? 0 : equals));
    if (equals != std::string_view::npos && key == "name") {
      if (named) {
        return fail("the name is given twice");
      }
      const std::string_view name = Trim(trimmed.substr(equals + 1));
      if (!IsPieceName(name)) {
        return fail("a name must be 1 to " + std::to_string(kMaxPieceNameBytes) +
                    " characters without control characters");
      }
      piece.Name = std::string(name);
      named = true;
      continue;
    }
    if (equals != std::string_view::npos && key == "size") {
      if (sized) {
        return fail("the size is given twice");
      }
      const std::string_view value = Trim(trimmed.substr(equals + 1));
      // Split at the first blank, and ParseInt trims the rest, so "8   6" is read as 8 across and
      // 6 down.
      const std::size_t space = value.find(' ');
      int32_t w = 0;
      int32_t h = 0;
      if (space == std::string_view::npos || !ParseInt(value.substr(0, space), w) ||
          !ParseInt(value.substr(space + 1), h) || w < 1 || h < 1 || w > kMaxPieceTiles ||
          h > kMaxPieceTiles) {
        return fail("the size must be two whole numbers of tiles, across and down, from 1 to " +
                    std::to_string(kMaxPieceTiles) + ", not \"" + Shown(value) + "\"");
      }
      piece.Width = w;
      piece.Height = h;
      sized = true;
      continue;
    }
    const bool wall = trimmed.substr(0, 5) == "wall ";
    const bool enemy = trimmed.substr(0, 6) == "enemy ";
    if (!wall && !enemy) {
      return fail("not a line of a piece: \"" + Shown(trimmed) +
                  "\" (name =, size =, wall or enemy expected)");
    }
    // The bounds check below needs the width and height, so the order of these lines matters.
    if (!sized) {
      return fail("an object before the size: the size line comes first");
    }
    // A wall has three fields or four with a hint, an enemy exactly three.
    if (!ParseFields(trimmed.substr(wall ? 5 : 6), fields) || fields.size() < 3 ||
        (enemy && fields.size() != 3)) {
      return fail(std::string(wall ? "a wall is x,y,kind or x,y,kind,hint" : "an enemy is x,y,kind") +
                  " in whole numbers, not \"" + Shown(trimmed) + "\"");
    }
    PieceObject o{enemy, fields[0], fields[1], fields[2], std::nullopt};
    if (fields.size() == 4) {
      o.Hint = fields[3];
    }
    if (o.Kind < 1 || o.Kind > 255) {
      return fail("kind " + std::to_string(o.Kind) + " is not a kind from 1 to 255");
    }
    // Worked out in 64 bits so that the product cannot overflow. An object may stand up to
    // kPieceMargin outside the tiles: the left and top limits are included, the right and bottom
    // ones are not.
    const int64_t right = int64_t{piece.Width} * kPieceTile + kPieceMargin;
    const int64_t bottom = int64_t{piece.Height} * kPieceTile + kPieceMargin;
    if (o.X < -kPieceMargin || o.Y < -kPieceMargin || o.X >= right || o.Y >= bottom) {
      return fail("the object at " + std::to_string(o.X) + "," + std::to_string(o.Y) +
                  " stands outside the piece's " + std::to_string(piece.Width) + " x " +
                  std::to_string(piece.Height) + " tiles");
    }
    if (piece.Objects.size() == kMaxObjects) {
      return fail("more than " + std::to_string(kMaxObjects) + " objects");
    }
    piece.Objects.push_back(o);
  }
  lineNumber = 0;
  if (!named) {
    return fail("the piece has no name (a line \"name = ...\")");
  }
  if (!sized) {
    return fail("the piece has no size (a line \"size = W H\")");
  }
  // The only place where out changes.
  out = std::move(piece);
  return true;
}

std::string FormatPiece(const Piece& piece) {
  std::string out = std::string(kHeading) + std::to_string(kPieceVersion) + "\n";
  out += "name = " + piece.Name + "\n";
  out += "size = " + std::to_string(piece.Width) + " " + std::to_string(piece.Height) + "\n";
  for (const PieceObject& o : piece.Objects) {
    out += std::string(o.Enemy ? "enemy " : "wall ") + std::to_string(o.X) + "," + std::to_string(o.Y) + "," +
           std::to_string(o.Kind);
    // ParsePiece refuses a fourth field on an enemy, so a hint is written for walls only.
    if (o.Hint && !o.Enemy) {
      out += "," + std::to_string(*o.Hint);
    }
    out += "\n";
  }
  return out;
}

bool ReadPieceFile(const std::filesystem::path& path, Piece& out, std::string& error) {
  std::string bytes;
  std::string reason;
  switch (ReadBoundedFile(path, kMaxPieceFileBytes, "piece file", bytes, reason)) {
    case BoundedRead::Read:
      break;
    case BoundedRead::Missing:
      error = path.string() + ": file not found";
      return false;
    case BoundedRead::TooLarge:
    case BoundedRead::Unreadable:
      error = path.string() + ": cannot be read (" + reason + ")";
      return false;
  }
  PieceError e;
  if (!ParsePiece(bytes, out, e)) {
    error =
        path.string() + (e.Line > 0 ? " line " + std::to_string(e.Line) : std::string()) + ": " + e.Reason;
    return false;
  }
  return true;
}

bool WritePieceFile(const std::filesystem::path& path, const Piece& piece, std::string& error) {
  // Checked before anything is written, because ParsePiece would refuse the finished file for a
  // bad name.
  if (!IsPieceName(piece.Name)) {
    error = path.string() + ": the piece needs a name of 1 to " + std::to_string(kMaxPieceNameBytes) +
            " characters";
    return false;
  }
  WriteOptions keep;
  keep.KeepBackup = true;
  return WriteFileSafely(path, FormatPiece(piece), keep, error);
}

}  // namespace zandolin::formats
