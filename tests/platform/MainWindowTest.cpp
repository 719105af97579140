// The main window: headless without any display, and the real one on an X
// server of the test's own (Xvfb), checked from outside with xwininfo and
// xprop.

#include <SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <regex>
#include <string>
#include <thread>

#include "ScopedEnv.h"
#include "XvfbServer.h"
#include "zandolin/platform/MainWindow.h"

namespace zandolin::platform {
namespace {

TEST(HeadlessWindowTest, NeedsNoDisplay) {
  const char* before = std::getenv("DISPLAY");
  // The value is copied before unsetenv, since the pointer from getenv may not outlive a change to
  // the environment.
  const std::string saved = before != nullptr ? before : "";
  unsetenv("DISPLAY");
  std::string error;
  auto window = MainWindow::Create(true, error);
  // Put back before the first assertion that can leave the test, so later tests find the display
  // they started with.
  if (before != nullptr) setenv("DISPLAY", saved.c_str(), 1);
  ASSERT_NE(window, nullptr) << error;

  EXPECT_EQ(window->Caption(), "Zandolin");
  window->SetCaption("エラー発生");
  EXPECT_EQ(window->Caption(), "エラー発生");
  window->Show();
  EXPECT_TRUE(window->Shown());
  EXPECT_FALSE(window->HasFocus());
  const ScreenRect r = window->WindowRect();
  EXPECT_EQ(r.Width, 800);
  EXPECT_EQ(r.Height, 600);

  ::testing::internal::CaptureStderr();
  window->ShowMessage("マップデータがおかしいです");
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "Zandolin: マップデータがおかしいです\n");

  // Nothing has queued an event, so pumping must return without calling the key handler.
  int keys = 0;
  MainWindow::Handlers handlers;
  handlers.OnKey = [&](const formats::KeyEvent&) { ++keys; };
  window->PumpEvents(handlers);
  EXPECT_EQ(keys, 0);
}

// Returns what the command prints on standard output, or an empty string if it can't be started.
// The callers add 2>&1 so that a tool's error text ends up in the failure message too.
std::string Capture(const std::string& command) {
  std::string out;
  if (FILE* p = popen(command.c_str(), "r")) {
    char buf[512];
    while (fgets(buf, sizeof buf, p) != nullptr) out += buf;
    pclose(p);
  }
  return out;
}

// Finds the first "label: number" in the text. A missing label gives -9999, which matches no
// expected value, so the check fails and prints the text. The label goes into the pattern
// unescaped, and the search minds case, so "Width" does not match "Border width".
int Number(const std::string& text, const std::string& label) {
  std::smatch m;
  const std::regex re(label + ":\\s*(-?[0-9]+)");
  return std::regex_search(text, m, re) ? std::stoi(m[1]) : -9999;
}

TEST(RealWindowTest, BorderlessAndCentredOnTheScreen) {
  if (!zandolin::testing::OnPath("Xvfb")) {
    GTEST_SKIP()
        << "Xvfb is not installed (scripts/setup-deps.sh installs it); the real window is not tested";
  }
  ASSERT_TRUE(zandolin::testing::OnPath("xwininfo") && zandolin::testing::OnPath("xprop"))
      << "xwininfo and xprop (x11-utils) are needed";
  // Declared before the environment guards and the window, so the server is the last to go when
  // the test ends.
  zandolin::testing::Xvfb server;
  std::string error;
  ASSERT_TRUE(server.Start(error)) << error;
  const ScopedEnv display("DISPLAY", server.Display());
  const ScopedEnv driver("SDL_VIDEODRIVER", "x11");
  // SDL asks for no decorations only through an atom that a window manager
  // has made; this bare server has none, so make the atom as one would.
  ASSERT_EQ(std::system(("xprop -display " + server.Display() +
                         " -root -f _MOTIF_WM_HINTS 32c -set _MOTIF_WM_HINTS 0 && xprop -display " +
                         server.Display() + " -root -remove _MOTIF_WM_HINTS")
                            .c_str()),
            0);

  {
    auto window = MainWindow::Create(false, error);
    ASSERT_NE(window, nullptr) << error;
    window->Show();
    // Let the server map the window.
    for (int i = 0; i < 20; ++i) {
      window->PumpEvents({});
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }

    // The window is looked up by its title, so this relies on the caption it is created with.
    const std::string info = Capture("xwininfo -display " + server.Display() + " -name Zandolin 2>&1");
    // The server's screen is taken as 1024 x 768, which puts the centred window at 112, 84.
    EXPECT_EQ(Number(info, "Absolute upper-left X"), (1024 - 800) / 2) << info;
    EXPECT_EQ(Number(info, "Absolute upper-left Y"), (768 - 600) / 2) << info;
    EXPECT_EQ(Number(info, "Width"), 800) << info;
    EXPECT_EQ(Number(info, "Height"), 600) << info;
    EXPECT_EQ(Number(info, "Border width"), 0) << info;
    EXPECT_NE(info.find("IsViewable"), std::string::npos) << info;

    // No decoration asked of a window manager: flags has the decorations bit,
    // decorations is 0.
    const std::string hints =
        Capture("xprop -display " + server.Display() + " -name Zandolin _MOTIF_WM_HINTS 2>&1");
    std::smatch m;
    // The property lists flags, functions and decorations in that order, so the third number is
    // the one for decorations. The match is asserted because stoul would throw on an empty group.
    ASSERT_TRUE(std::regex_search(hints, m, std::regex("= (0x[0-9a-f]+), (0x[0-9a-f]+), (0x[0-9a-f]+)")))
        << hints;
    EXPECT_NE(std::stoul(m[1], nullptr, 16) & 2U, 0U) << hints;
    EXPECT_EQ(std::stoul(m[3], nullptr, 16), 0U) << hints;

    const ScreenRect r = window->WindowRect();
    EXPECT_EQ(r.Left, 112);
    EXPECT_EQ(r.Top, 84);
    EXPECT_EQ(r.Width, 800);
    EXPECT_EQ(r.Height, 600);

    // Screen coordinates, chosen outside the window: it starts at 112 across and ends at 84 + 600
    // = 684 down, so the point is both left of it and below it.
    window->SetCursorPos(30, 700);
    window->PumpEvents({});
    const ScreenPoint p = window->GetCursorPos();
    EXPECT_EQ(p.X, 30);
    EXPECT_EQ(p.Y, 700);
  }
  // The window is gone with the block above, and SDL shuts down while the X server it is connected
  // to still runs.
  SDL_Quit();
}

}  // namespace
}  // namespace zandolin::platform
