#pragma once
// The game's files held in memory, for tests, benchmarks and fuzz targets:
// what the world, the pictures and the sounds read, without a disk.

#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "zandolin/formats/FileSource.h"

namespace zandolin::testing {

class MemoryFiles final : public FileSource {
 public:
  enum class Names {
    Exact,   // a name finds only its own spelling, so a test sees what was asked for
    AnyCase  // letters in either case find the file, as the game's lookup on disk does
  };

  explicit MemoryFiles(Names names = Names::Exact) : names_(names) {}

  // The file is there and readable, with these bytes.
  void Put(std::string_view name, std::string bytes) {
    unreadable_.erase(Key(name));
    files_[Key(name)] = std::move(bytes);
  }
  void Remove(std::string_view name) { files_.erase(Key(name)); }
  void Clear() { files_.clear(); }
  // There, but reading it fails (no permission).
  void MakeUnreadable(std::string_view name) { unreadable_.insert(Key(name)); }

  // Every name Read was asked for, in order and as spelled.
  [[nodiscard]] const std::vector<std::string>& Asked() const { return asked_; }
  void ForgetAsked() { asked_.clear(); }
  [[nodiscard]] int Reads(std::string_view name) const {
    int n = 0;
    for (const std::string& asked : asked_) {
      n += Key(asked) == Key(name) ? 1 : 0;
    }
    return n;
  }

  [[nodiscard]] std::optional<std::string> Read(std::string_view name) override {
    asked_.emplace_back(name);
    const auto it = files_.find(Key(name));
    if (it == files_.end() || unreadable_.count(Key(name)) != 0) {
      return std::nullopt;
    }
    return it->second;
  }
  [[nodiscard]] bool Exists(std::string_view name) override { return files_.count(Key(name)) != 0; }

 private:
  [[nodiscard]] std::string Key(std::string_view name) const {
    std::string key(name);
    if (names_ == Names::AnyCase) {
      for (char& c : key) {
        c = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
      }
    }
    return key;
  }

  Names names_;
  std::map<std::string, std::string> files_;
  std::set<std::string> unreadable_;
  std::vector<std::string> asked_;
};

}  // namespace zandolin::testing
