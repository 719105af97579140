#pragma once
// Runs the zandolin binary as a whole program for the shell tests: in a
// temporary folder of its own, on a data folder the test makes, and reads back
// what it left behind (exit status, output, the per-frame JSON dump).
//
// Needs ZANDOLIN_BINARY and ZANDOLIN_DATA_DIR, which tests/CMakeLists.txt
// defines for shell_tests.

#include <stdlib.h>
#include <sys/wait.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

namespace zandolin::programrun {

namespace fs = std::filesystem;

inline std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void WriteFile(const fs::path& path, std::string_view text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(text.data(), static_cast<std::streamsize>(text.size()));
}

// Lines without their line breaks; a break after the last line adds no line.
inline std::vector<std::string> SplitLines(std::string_view text) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string_view::npos) {
      end = text.size();
    }
    lines.emplace_back(text.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

// A fresh folder under the system's temporary folder, removed with everything
// in it when the object goes.
class TempDir {
 public:
  TempDir() {
    std::string pattern = (fs::temp_directory_path() / "zandolin-test-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) {
      throw std::runtime_error("cannot make a temporary folder from " + pattern);
    }
    path_ = pattern;
  }
  ~TempDir() {
    std::error_code ec;
    fs::remove_all(path_, ec);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  [[nodiscard]] const fs::path& Path() const { return path_; }

 private:
  fs::path path_;
};

struct RunResult {
  int Status = -1;  // the exit status, or 128 + the signal that ended it
  std::string Out;
  std::string Err;
};

// Single quotes for the shell: the text comes through exactly as it is.
inline std::string ShellQuote(std::string_view text) {
  std::string quoted = "'";
  for (const char c : text) {
    if (c == '\'') {
      quoted += "'\\''";
    } else {
      quoted += c;
    }
  }
  return quoted + "'";
}

struct EnvSetting {
  std::string Name;
  std::string Value;
};

// Runs the program in workDir, so every relative name it is given or writes
// lands there. Sound goes to SDL's dummy driver unless env says otherwise: a
// run must not depend on the machine having a sound card. stdout and stderr are
// captured through files in workDir ("stdout", "stderr").
// binary, when given, runs instead of the one built; limits are shell
// commands run first (a ulimit, a trap).
inline RunResult RunProgram(const fs::path& workDir, const std::vector<std::string>& args,
                            const std::vector<EnvSetting>& env = {{"SDL_AUDIODRIVER", "dummy"}},
                            const std::string& binary = ZANDOLIN_BINARY, const std::string& limits = "") {
  std::string command = "cd " + ShellQuote(workDir.string()) + " && " + limits + " exec env";
  for (const EnvSetting& setting : env) {
    command += " " + ShellQuote(setting.Name + "=" + setting.Value);
  }
  command += " " + ShellQuote(binary);
  for (const std::string& arg : args) {
    command += " " + ShellQuote(arg);
  }
  const fs::path out = workDir / "stdout";
  const fs::path err = workDir / "stderr";
  command += " >" + ShellQuote(out.string()) + " 2>" + ShellQuote(err.string());

  RunResult result;
  const int raw = std::system(command.c_str());
  if (raw != -1) {
    if (WIFEXITED(raw)) {
      result.Status = WEXITSTATUS(raw);
    } else if (WIFSIGNALED(raw)) {
      result.Status = 128 + WTERMSIG(raw);
    }
  }
  result.Out = ReadFile(out);
  result.Err = ReadFile(err);
  return result;
}

// The pictures ("pic"), the effects ("wave") and "Menu.bmp" of the bundled
// data, without its stage files, so a test writes exactly the stages it needs.
inline void CopyPicturesAndWaves(const fs::path& dest) {
  const fs::path source = ZANDOLIN_DATA_DIR;
  fs::create_directories(dest);
  fs::copy(source / "pic", dest / "pic", fs::copy_options::recursive);
  fs::copy(source / "wave", dest / "wave", fs::copy_options::recursive);
  fs::copy_file(source / "Menu.bmp", dest / "Menu.bmp");
}

// A JSON value, enough to read the runner's dump: numbers are doubles (every
// 32-bit integer is exact in one), objects keep their members in order.
class Json {
 public:
  enum class Type : uint8_t { Null, Bool, Number, String, Array, Object };

  [[nodiscard]] Type Kind() const { return type_; }
  [[nodiscard]] bool IsNull() const { return type_ == Type::Null; }

  [[nodiscard]] bool AsBool() const {
    Expect(Type::Bool, "a boolean");
    return bool_;
  }
  [[nodiscard]] double AsNumber() const {
    Expect(Type::Number, "a number");
    return number_;
  }
  // The number as an integer; a fraction or a value beyond 64 bits is an error.
  [[nodiscard]] int64_t AsInt() const {
    const double v = AsNumber();
    if (!(v >= -9.2e18 && v <= 9.2e18) || static_cast<double>(static_cast<int64_t>(v)) != v) {
      throw std::runtime_error(where_ + " is not an integer");
    }
    return static_cast<int64_t>(v);
  }
  [[nodiscard]] const std::string& AsString() const {
    Expect(Type::String, "a string");
    return text_;
  }
  [[nodiscard]] const std::vector<Json>& Items() const {
    if (type_ != Type::Array && type_ != Type::Object) {
      throw std::runtime_error(where_ + " is neither an array nor an object");
    }
    return items_;
  }
  [[nodiscard]] const std::vector<std::string>& Keys() const {
    Expect(Type::Object, "an object");
    return keys_;
  }
  [[nodiscard]] std::vector<int64_t> Ints() const {
    Expect(Type::Array, "an array");
    std::vector<int64_t> values;
    values.reserve(items_.size());
    for (const Json& item : items_) {
      values.push_back(item.AsInt());
    }
    return values;
  }

  // A member of an object, or nullptr.
  [[nodiscard]] const Json* Find(std::string_view key) const {
    Expect(Type::Object, "an object");
    for (size_t i = 0; i < keys_.size(); ++i) {
      if (keys_[i] == key) {
        return &items_[i];
      }
    }
    return nullptr;
  }

  // A value by a dotted path: names select object members, numbers array
  // items ("ball.x", "camera.1", "enemies.0.removed"). A path that leads
  // nowhere is an error that names it.
  [[nodiscard]] const Json& operator[](std::string_view path) const {
    const Json* node = this;
    while (true) {
      const size_t dot = path.find('.');
      const std::string_view part = path.substr(0, dot);
      const Json* next = nullptr;
      if (node->type_ == Type::Object) {
        next = node->Find(part);
      } else if (node->type_ == Type::Array && !part.empty() &&
                 part.find_first_not_of("0123456789") == std::string_view::npos) {
        const size_t index = std::stoul(std::string(part));
        next = index < node->items_.size() ? &node->items_[index] : nullptr;
      }
      if (next == nullptr) {
        throw std::runtime_error(node->where_ + " has no \"" + std::string(part) + "\"");
      }
      node = next;
      if (dot == std::string_view::npos) {
        return *node;
      }
      path.remove_prefix(dot + 1);
    }
  }

  // Parses a whole text; anything but white space after the value is an error.
  // what names the text in messages (a file and line).
  [[nodiscard]] static Json Parse(std::string_view text, const std::string& what) {
    Parser parser{text, 0, what};
    parser.SkipSpace();
    Json value = parser.Value(what);
    parser.SkipSpace();
    if (parser.Pos != text.size()) {
      parser.Fail("text after the value");
    }
    return value;
  }

 private:
  struct Parser {
    std::string_view Text;
    size_t Pos;
    const std::string& What;

    [[noreturn]] void Fail(const std::string& reason) const {
      throw std::runtime_error(What + ": bad JSON at offset " + std::to_string(Pos) + ": " + reason);
    }
    void SkipSpace() {
      while (Pos < Text.size() &&
             (Text[Pos] == ' ' || Text[Pos] == '\t' || Text[Pos] == '\n' || Text[Pos] == '\r')) {
        ++Pos;
      }
    }
    bool Take(char c) {
      if (Pos < Text.size() && Text[Pos] == c) {
        ++Pos;
        return true;
      }
      return false;
    }
    void Word(std::string_view word) {
      if (Text.substr(Pos, word.size()) != word) {
        Fail("expected " + std::string(word));
      }
      Pos += word.size();
    }

    Json Value(const std::string& where) {
      Json v;
      v.where_ = where;
      if (Pos >= Text.size()) {
        Fail("unexpected end");
      }
      const char c = Text[Pos];
      if (c == '{') {
        ++Pos;
        v.type_ = Type::Object;
        SkipSpace();
        if (Take('}')) {
          return v;
        }
        do {
          SkipSpace();
          std::string key = String();
          SkipSpace();
          if (!Take(':')) {
            Fail("expected ':'");
          }
          SkipSpace();
          v.items_.push_back(Value(where + "." + key));
          v.keys_.push_back(std::move(key));
          SkipSpace();
        } while (Take(','));
        if (!Take('}')) {
          Fail("expected ',' or '}'");
        }
      } else if (c == '[') {
        ++Pos;
        v.type_ = Type::Array;
        SkipSpace();
        if (Take(']')) {
          return v;
        }
        do {
          SkipSpace();
          v.items_.push_back(Value(where + "." + std::to_string(v.items_.size())));
          SkipSpace();
        } while (Take(','));
        if (!Take(']')) {
          Fail("expected ',' or ']'");
        }
      } else if (c == '"') {
        v.type_ = Type::String;
        v.text_ = String();
      } else if (c == 't') {
        Word("true");
        v.type_ = Type::Bool;
        v.bool_ = true;
      } else if (c == 'f') {
        Word("false");
        v.type_ = Type::Bool;
      } else if (c == 'n') {
        Word("null");
      } else {
        v.type_ = Type::Number;
        v.number_ = Number();
      }
      return v;
    }

    double Number() {
      const size_t start = Pos;
      Take('-');
      const size_t digits = Pos;
      while (Pos < Text.size() &&
             ((Text[Pos] >= '0' && Text[Pos] <= '9') || Text[Pos] == '.' || Text[Pos] == 'e' ||
              Text[Pos] == 'E' || Text[Pos] == '+' || Text[Pos] == '-')) {
        ++Pos;
      }
      if (Pos == digits) {
        Fail("expected a value");
      }
      const std::string number(Text.substr(start, Pos - start));
      char* end = nullptr;
      const double value = std::strtod(number.c_str(), &end);
      if (end != number.c_str() + number.size()) {
        Pos = start;
        Fail("bad number " + number);
      }
      return value;
    }

    void AppendUtf8(std::string& out, uint32_t code) {
      if (code < 0x80) {
        out += static_cast<char>(code);
      } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
      } else {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
      }
    }

    // The dump writes UTF-8 as it stands and escapes only control characters,
    // so \u escapes outside the first plane never occur; they are kept as
    // three-byte sequences all the same.
    std::string String() {
      if (!Take('"')) {
        Fail("expected a string");
      }
      std::string out;
      while (true) {
        if (Pos >= Text.size()) {
          Fail("unterminated string");
        }
        const char c = Text[Pos++];
        if (c == '"') {
          return out;
        }
        if (c != '\\') {
          out += c;
          continue;
        }
        if (Pos >= Text.size()) {
          Fail("unterminated escape");
        }
        const char e = Text[Pos++];
        switch (e) {
          case '"':
          case '\\':
          case '/':
            out += e;
            break;
          case 'b':
            out += '\b';
            break;
          case 'f':
            out += '\f';
            break;
          case 'n':
            out += '\n';
            break;
          case 'r':
            out += '\r';
            break;
          case 't':
            out += '\t';
            break;
          case 'u': {
            if (Pos + 4 > Text.size()) {
              Fail("short \\u escape");
            }
            uint32_t code = 0;
            for (int i = 0; i < 4; ++i) {
              const char h = Text[Pos++];
              code <<= 4;
              if (h >= '0' && h <= '9') {
                code |= static_cast<uint32_t>(h - '0');
              } else if (h >= 'a' && h <= 'f') {
                code |= static_cast<uint32_t>(h - 'a' + 10);
              } else if (h >= 'A' && h <= 'F') {
                code |= static_cast<uint32_t>(h - 'A' + 10);
              } else {
                Fail("bad \\u escape");
              }
            }
            AppendUtf8(out, code);
            break;
          }
          default:
            Fail(std::string("bad escape \\") + e);
        }
      }
    }
  };

  void Expect(Type type, const char* what) const {
    if (type_ != type) {
      throw std::runtime_error(where_ + " is not " + what);
    }
  }

  Type type_ = Type::Null;
  bool bool_ = false;
  double number_ = 0.0;
  std::string text_;
  std::vector<Json> items_;        // array items, or object values
  std::vector<std::string> keys_;  // object keys, one per value
  std::string where_;              // the path of this value, for messages
};

// The dump the runner writes with --dump: one object per frame, frame 1 first.
// A line that is not JSON is an error naming the file and line.
[[nodiscard]] inline std::vector<Json> ReadDump(const fs::path& path) {
  std::vector<Json> frames;
  const std::vector<std::string> lines = SplitLines(ReadFile(path));
  frames.reserve(lines.size());
  for (size_t i = 0; i < lines.size(); ++i) {
    frames.push_back(Json::Parse(lines[i], path.filename().string() + ":" + std::to_string(i + 1)));
  }
  return frames;
}

}  // namespace zandolin::programrun
