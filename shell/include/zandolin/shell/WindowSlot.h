#pragma once
// Which of this player's open game windows this one is: the first window
// free, held for as long as the game runs. A second game started beside the
// first uses it to place its window where it does not cover the first.

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace zandolin::shell {

class WindowSlot {
 public:
  // The lowest slot no running game on the same screen holds, taken under
  // folder (made when missing). Slot 0 when the folder cannot be used: the
  // game then places its window as a lone game would.
  [[nodiscard]] static WindowSlot Take(const std::filesystem::path& folder, std::string_view screen);
  // The screen the game's window goes to, from the environment: games on
  // two displays never cover each other.
  [[nodiscard]] static std::string Screen();
  // Where this player's short-lived files may go: $XDG_RUNTIME_DIR/zandolin,
  // else the state folder.
  [[nodiscard]] static std::filesystem::path Folder();

  WindowSlot() = default;
  WindowSlot(WindowSlot&& other) noexcept;
  WindowSlot& operator=(WindowSlot&& other) noexcept;
  WindowSlot(const WindowSlot&) = delete;
  WindowSlot& operator=(const WindowSlot&) = delete;
  ~WindowSlot();

  [[nodiscard]] int32_t Number() const { return number_; }

 private:
  int fd_ = -1;
  int32_t number_ = 0;
};

}  // namespace zandolin::shell
