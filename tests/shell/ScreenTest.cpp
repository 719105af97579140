// The window on screens of today's sizes, on an X server of the test's own:
// the default size, fullscreen and back with F11 and Alt+Enter (under a
// window manager, whose job fullscreen is), and the enlarged picture, which
// must be the headless picture with every pixel made a square of N x N.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "../platform/ScopedEnv.h"
#include "../platform/XvfbServer.h"
#include "ProgramRun.h"
#include "VirtualPad.h"
#include "zandolin/platform/Video.h"
#include "zandolin/presentation/MenuDrawing.h"
#include "zandolin/presentation/MessagePanel.h"
#include "zandolin/shell/Runner.h"
#include "zandolin/shell/SettingsStore.h"

namespace zandolin::shell {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using programrun::ReadFile;

std::string Capture(const std::string& command) {
  std::string out;
  if (FILE* p = popen(command.c_str(), "r")) {
    char buf[4096];
    size_t n = 0;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
    pclose(p);
  }
  return out;
}

struct Ppm {
  int Width = 0;
  int Height = 0;
  std::string Pixels;  // RGB
  [[nodiscard]] std::string At(int x, int y) const {
    return Pixels.substr((static_cast<size_t>(y) * static_cast<size_t>(Width) + static_cast<size_t>(x)) * 3,
                         3);
  }
};

// A binary PPM of 8-bit channels, as ImageMagick writes it.
bool ParsePpm(const std::string& bytes, Ppm& out) {
  size_t pos = 0;
  std::vector<int> fields;
  if (bytes.rfind("P6", 0) != 0) return false;
  pos = 2;
  while (fields.size() < 3 && pos < bytes.size()) {
    while (pos < bytes.size() && std::isspace(static_cast<unsigned char>(bytes[pos]))) ++pos;
    if (pos < bytes.size() && bytes[pos] == '#') {
      while (pos < bytes.size() && bytes[pos] != '\n') ++pos;
      continue;
    }
    size_t end = pos;
    while (end < bytes.size() && std::isdigit(static_cast<unsigned char>(bytes[end]))) ++end;
    if (end == pos) return false;
    fields.push_back(std::stoi(bytes.substr(pos, end - pos)));
    pos = end;
  }
  if (fields.size() != 3 || fields[2] != 255) return false;
  ++pos;
  out.Width = fields[0];
  out.Height = fields[1];
  out.Pixels = bytes.substr(pos);
  return out.Pixels.size() == static_cast<size_t>(out.Width) * static_cast<size_t>(out.Height) * 3;
}

class ScreenTest : public ::testing::Test {
 protected:
  programrun::TempDir dir;
  zandolin::testing::Xvfb server;
  pid_t game = -1;
  pid_t windowManager = -1;
  pid_t other = -1;  // another program's window, or a second game
  fs::path DataDir;  // empty: the shipped data

  void SetUp() override {
    if (!zandolin::testing::OnPath("Xvfb")) {
      GTEST_SKIP()
          << "Xvfb is not installed (scripts/setup-deps.sh installs it); the real window is not tested";
    }
    ASSERT_TRUE(zandolin::testing::OnPath("xdotool")) << "xdotool is needed";
  }

  void TearDown() override {
    for (pid_t* p : {&game, &other, &windowManager}) {
      if (*p > 0) {
        kill(*p, SIGKILL);
        waitpid(*p, nullptr, 0);
      }
    }
  }

  void StartServer(const std::string& screen) {
    std::string error;
    ASSERT_TRUE(server.Start(error, screen)) << error;
  }

  void StartWindowManager() {
    ASSERT_TRUE(zandolin::testing::OnPath("openbox"))
        << "openbox is needed (scripts/setup-deps.sh installs it)";
    windowManager = fork();
    if (windowManager == 0) {
      setenv("DISPLAY", server.Display().c_str(), 1);
      if (std::freopen("/dev/null", "w", stderr) == nullptr ||
          std::freopen("/dev/null", "w", stdout) == nullptr) {
        _exit(126);
      }
      execlp("openbox", "openbox", static_cast<char*>(nullptr));
      _exit(127);
    }
    // Until the manager owns the screen, it cannot be asked for fullscreen.
    for (int i = 0; i < 100; ++i) {
      if (Capture("DISPLAY=" + server.Display() + " xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null")
              .find("window id") != std::string::npos) {
        return;
      }
      std::this_thread::sleep_for(50ms);
    }
    FAIL() << "openbox did not start";
  }

  std::string X(const std::string& args) {
    return Capture("DISPLAY=" + server.Display() + " xdotool " + args + " 2>/dev/null");
  }

  void StartGame(const std::vector<std::string>& options) { game = Launch(options, ""); }

  // The game with options; its output files' names start with name. The
  // player's folders are the test's own, shared by the games it starts.
  pid_t Launch(const std::vector<std::string>& options, const std::string& name) {
    const std::string binary = ZANDOLIN_BINARY;
    const std::string data = ZANDOLIN_DATA_DIR;
    const std::string err = (dir.Path() / (name + "stderr")).string();
    const std::string config = (dir.Path() / "config").string();
    const std::string suppressions = (dir.Path() / "lsan.supp").string();
    std::ofstream(suppressions) << "leak:libdbus-1.so\nleak:libX11.so\nleak:libfontconfig.so\n";
    std::vector<std::string> args{binary,
                                  "--data",
                                  DataDir.empty() ? data : DataDir.string(),
                                  "--dump",
                                  (dir.Path() / (name + "dump.jsonl")).string(),
                                  "--record",
                                  (dir.Path() / (name + "record.txt")).string()};
    args.insert(args.end(), options.begin(), options.end());
    const pid_t pid = fork();
    if (pid == 0) {
      setenv("LSAN_OPTIONS", ("suppressions=" + suppressions).c_str(), 0);
      setenv("DISPLAY", server.Display().c_str(), 1);
      setenv("SDL_VIDEODRIVER", "x11", 1);
      setenv("SDL_AUDIODRIVER", "dummy", 1);
      setenv("XDG_CONFIG_HOME", config.c_str(), 1);
      setenv("XDG_DATA_HOME", (dir.Path() / "data").c_str(), 1);
      setenv("XDG_STATE_HOME", (dir.Path() / "state").c_str(), 1);
      setenv("XDG_RUNTIME_DIR", (dir.Path() / "run").c_str(), 1);
      if (std::freopen(err.c_str(), "w", stderr) == nullptr) _exit(126);
      std::vector<char*> argv;
      for (std::string& a : args) argv.push_back(a.data());
      argv.push_back(nullptr);
      execv(binary.c_str(), argv.data());
      _exit(127);
    }
    return pid;
  }

  std::string WaitForWindow() {
    for (int i = 0; i < 200; ++i) {
      const std::string id = X("search --onlyvisible --name '^Zandolin$'");
      if (!id.empty()) return id.substr(0, id.find('\n'));
      std::this_thread::sleep_for(50ms);
    }
    return {};
  }

  int Frames() {
    const std::string dump = ReadFile(dir.Path() / "dump.jsonl");
    return static_cast<int>(std::count(dump.begin(), dump.end(), '\n'));
  }

  bool WaitForFrames(int n) {
    for (int i = 0; i < 400 && Frames() < n; ++i) std::this_thread::sleep_for(25ms);
    return Frames() >= n;
  }

  // "X,Y WxH" of the window, as the X server has it.
  std::string Geometry(const std::string& window) {
    const std::string text = X("getwindowgeometry " + window);
    std::smatch m;
    if (!std::regex_search(text, m,
                           std::regex("Position: (-?[0-9]+),(-?[0-9]+).*\\n.*Geometry: ([0-9]+x[0-9]+)"))) {
      return text;
    }
    return m[1].str() + "," + m[2].str() + " " + m[3].str();
  }

  bool WaitForSize(const std::string& window, const std::string& size) {
    for (int i = 0; i < 200; ++i) {
      const std::string g = Geometry(window);
      if (g.size() >= size.size() && g.compare(g.size() - size.size(), size.size(), size) == 0) return true;
      std::this_thread::sleep_for(25ms);
    }
    return false;
  }

  std::string Settings() { return ReadFile(dir.Path() / "config" / "zandolin" / "settings.ini"); }

  void WriteSettings(const std::string& text) {
    fs::create_directories(dir.Path() / "config" / "zandolin");
    programrun::WriteFile(dir.Path() / "config" / "zandolin" / "settings.ini", text);
  }

  // The title as the headless runner makes it.
  void HeadlessTitle(Ppm& title, const std::vector<std::string>& options = {}) {
    ASSERT_TRUE(zandolin::testing::OnPath("import") && zandolin::testing::OnPath("convert"))
        << "ImageMagick is needed (scripts/setup-deps.sh installs it)";
    const fs::path shot = dir.Path() / "title.png";
    std::vector<std::string> args{"--headless", "--data",       ZANDOLIN_DATA_DIR,   "--frames",
                                  "2",          "--screenshot", "2:" + shot.string()};
    args.insert(args.end(), options.begin(), options.end());
    const programrun::RunResult headless = programrun::RunProgram(dir.Path(), args);
    ASSERT_EQ(headless.Status, 0) << headless.Err;
    ASSERT_TRUE(ParsePpm(Capture("convert '" + shot.string() + "' -depth 8 ppm:-"), title));
    ASSERT_EQ(title.Width, 800);
  }

  // The window's own picture, whatever the window manager put around it.
  void WindowShot(const std::string& window, Ppm& shot) {
    ASSERT_TRUE(ParsePpm(
        Capture("DISPLAY=" + server.Display() + " import -window " + window + " -depth 8 ppm:-"), shot));
  }

  void Screenshot(Ppm& screen) {
    ASSERT_TRUE(
        ParsePpm(Capture("DISPLAY=" + server.Display() + " import -window root -depth 8 ppm:-"), screen));
  }

  // The settings file once it has line; the game writes it just after it
  // asked for the switch, which the window manager may answer first.
  bool WaitForSetting(const std::string& line) {
    for (int i = 0; i < 200; ++i) {
      if (Settings().find("\n" + line + "\n") != std::string::npos) return true;
      std::this_thread::sleep_for(25ms);
    }
    return false;
  }
};

struct ScreenCase {
  const char* Screen;
  const char* Geometry;  // where the window opens, and its size
  std::vector<std::string> Options;
};

class DefaultWindowTest : public ScreenTest, public ::testing::WithParamInterface<ScreenCase> {};

// The full game fills nine tenths of the desktop's height (or width); the
// classic game opens the largest whole multiple, as it always has.
TEST_P(DefaultWindowTest, FillsTheDesktopOrIsTheLargestWholeMultipleCentred) {
  StartServer(GetParam().Screen);
  StartGame(GetParam().Options);
  const std::string window = WaitForWindow();
  ASSERT_FALSE(window.empty()) << ReadFile(dir.Path() / "stderr");
  EXPECT_EQ(Geometry(window), GetParam().Geometry);
  ASSERT_TRUE(WaitForFrames(3)) << ReadFile(dir.Path() / "stderr");
  EXPECT_EQ(ReadFile(dir.Path() / "stderr"), "") << "no settings file is no warning";
  EXPECT_FALSE(fs::exists(dir.Path() / "config" / "zandolin"))
      << "nothing is written until a setting changes";
}

INSTANTIATE_TEST_SUITE_P(Screens, DefaultWindowTest,
                         ::testing::Values(ScreenCase{"1920x1080x24", "312,54 1296x972", {}},
                                           ScreenCase{"2560x1600x24", "320,80 1920x1440", {}},
                                           ScreenCase{"1024x600x24", "112,0 800x600", {}},
                                           ScreenCase{"1920x1080x24", "560,240 800x600", {"--classic"}},
                                           ScreenCase{"2560x1600x24", "480,200 1600x1200", {"--classic"}}));

TEST_F(ScreenTest, ScaleOneIsTodaysWindowWhateverTheScreen) {
  StartServer("2560x1600x24");
  StartGame({"--scale", "1"});
  const std::string window = WaitForWindow();
  ASSERT_FALSE(window.empty()) << ReadFile(dir.Path() / "stderr");
  EXPECT_EQ(Geometry(window), "880,500 800x600");
}

TEST_F(ScreenTest, F11AndAltEnterSwitchFullscreenWithoutReachingTheGame) {
  StartServer("1920x1080x24");
  StartWindowManager();
  StartGame({});
  const std::string window = WaitForWindow();
  ASSERT_FALSE(window.empty()) << ReadFile(dir.Path() / "stderr");
  ASSERT_TRUE(WaitForFrames(3));
  X("windowactivate --sync " + window);

  X("key F11");
  EXPECT_TRUE(WaitForSize(window, "1920x1080")) << Geometry(window);
  EXPECT_NE(Capture("DISPLAY=" + server.Display() + " xprop -id " + window + " _NET_WM_STATE")
                .find("_NET_WM_STATE_FULLSCREEN"),
            std::string::npos);
  EXPECT_TRUE(WaitForSetting("fullscreen = yes")) << Settings();

  const int before = Frames();
  X("key F11");
  EXPECT_TRUE(WaitForSize(window, "1296x972")) << Geometry(window);
  EXPECT_TRUE(WaitForSetting("fullscreen = no")) << Settings();

  X("key alt+Return");
  EXPECT_TRUE(WaitForSize(window, "1920x1080")) << Geometry(window);
  X("key alt+Return");
  EXPECT_TRUE(WaitForSize(window, "1296x972")) << Geometry(window);
  EXPECT_TRUE(WaitForFrames(before + 10)) << "the game runs on through the switches";

  kill(game, SIGINT);
  int status = 0;
  ASSERT_EQ(waitpid(game, &status, 0), game);
  game = -1;
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << ReadFile(dir.Path() / "stderr");
  // Still on the title screen, and the recording has no Enter nor F11.
  const std::string dump = ReadFile(dir.Path() / "dump.jsonl");
  EXPECT_EQ(dump.find("\"state\":0"), std::string::npos);
  const std::string record = ReadFile(dir.Path() / "record.txt");
  EXPECT_EQ(record.find("enter"), std::string::npos) << record;
  EXPECT_EQ(record.find(" 122"), std::string::npos) << record;
}

TEST_F(ScreenTest, NoFrameRunsWhileTheWindowIsAwayFromTheFocus) {
  StartServer("1024x768x24");
  StartGame({});
  const std::string window = WaitForWindow();
  ASSERT_FALSE(window.empty()) << ReadFile(dir.Path() / "stderr");
  ASSERT_TRUE(WaitForFrames(3));
  X("windowfocus --sync " + window);
  std::this_thread::sleep_for(200ms);
  const std::string root = Capture("DISPLAY=" + server.Display() +
                                   " xwininfo -root | sed -n 's/.*Window id: \\(0x[0-9a-f]*\\).*/\\1/p'");
  ASSERT_FALSE(root.empty());
  X("windowfocus " + root);
  std::this_thread::sleep_for(300ms);
  const int away = Frames();
  std::this_thread::sleep_for(700ms);
  EXPECT_EQ(Frames(), away) << "frames ran without the focus";
  X("windowfocus --sync " + window);
  EXPECT_TRUE(WaitForFrames(away + 5)) << "the game did not go on";
}

struct EnlargedCase {
  int Scale;
  const char* Screen;
  int Left;
  int Top;
  const char* Renderer;
};

class EnlargedTitleTest : public ScreenTest, public ::testing::WithParamInterface<EnlargedCase> {};

TEST_P(EnlargedTitleTest, IsTheHeadlessTitlePixelForPixel) {
  Ppm expected;
  ASSERT_NO_FATAL_FAILURE(HeadlessTitle(expected));
  const int n = GetParam().Scale;
  WriteSettings(std::string("renderer = ") + GetParam().Renderer + "\n");
  StartServer(GetParam().Screen);
  StartGame({"--scale", std::to_string(n)});
  const std::string window = WaitForWindow();
  ASSERT_FALSE(window.empty()) << ReadFile(dir.Path() / "stderr");
  ASSERT_EQ(Geometry(window), std::to_string(GetParam().Left) + "," + std::to_string(GetParam().Top) + " " +
                                  std::to_string(800 * n) + "x" + std::to_string(600 * n));
  ASSERT_TRUE(WaitForFrames(5));
  Ppm screen;
  ASSERT_NO_FATAL_FAILURE(Screenshot(screen));

  int wrong = 0;
  for (int y = 0; y < 600; ++y) {
    for (int x = 0; x < 800; ++x) {
      const std::string want = expected.At(x, y);
      // The square's first and last pixel.
      for (const int d : {0, n - 1}) {
        if (screen.At(GetParam().Left + x * n + d, GetParam().Top + y * n + d) != want && ++wrong <= 5) {
          ADD_FAILURE() << "pixel (" << x << ", " << y << ") differs at offset " << d;
        }
      }
    }
  }
  EXPECT_EQ(wrong, 0);
}

INSTANTIATE_TEST_SUITE_P(Scales, EnlargedTitleTest,
                         ::testing::Values(EnlargedCase{1, "1024x768x24", 112, 84, "software"},
                                           EnlargedCase{3, "2560x1920x24", 80, 60, "software"},
                                           // OpenGL, here on Mesa's software rasteriser.
                                           EnlargedCase{2, "1600x1200x24", 0, 0, "accelerated"}));

struct FitCase {
  const char* Fit;
  int Left, Top, Width, Height;  // where the picture is on the 1920 x 1080 screen
};

class FullscreenFitTest : public ScreenTest, public ::testing::WithParamInterface<FitCase> {};

// The nearest pixel of the picture for every pixel of the screen inside the
// picture's rectangle, and black all around it.
TEST_P(FullscreenFitTest, PutsThePictureWhereItSaysOnBlack) {
  Ppm expected;
  ASSERT_NO_FATAL_FAILURE(HeadlessTitle(expected));
  WriteSettings(std::string("fit = ") + GetParam().Fit + "\n");
  StartServer("1920x1080x24");
  StartWindowManager();
  StartGame({"--fullscreen"});
  const std::string window = WaitForWindow();
  ASSERT_FALSE(window.empty()) << ReadFile(dir.Path() / "stderr");
  ASSERT_TRUE(WaitForSize(window, "1920x1080")) << Geometry(window);
  const int frames = Frames();
  ASSERT_TRUE(WaitForFrames(frames + 5));
  Ppm screen;
  ASSERT_NO_FATAL_FAILURE(Screenshot(screen));
  ASSERT_EQ(screen.Width, 1920);

  const FitCase& c = GetParam();
  int wrong = 0;
  for (int y = 0; y < 1080; y += 3) {
    for (int x = 0; x < 1920; x += 3) {
      const bool inside = x >= c.Left && x < c.Left + c.Width && y >= c.Top && y < c.Top + c.Height;
      const std::string want = inside
                                   ? expected.At((x - c.Left) * 800 / c.Width, (y - c.Top) * 600 / c.Height)
                                   : std::string(3, '\0');
      if (screen.At(x, y) != want && ++wrong <= 5) {
        ADD_FAILURE() << "screen pixel (" << x << ", " << y << ") "
                      << (inside ? "of the picture" : "of the border");
      }
    }
  }
  EXPECT_EQ(wrong, 0);
}

INSTANTIATE_TEST_SUITE_P(Fits, FullscreenFitTest,
                         ::testing::Values(FitCase{"whole", 560, 240, 800, 600},
                                           FitCase{"sharp", 240, 0, 1440, 1080}));

// The sharp-bilinear enlargement as it is defined: the picture made k times
// as large, nearest pixel (k the nearest whole factor), then sampled
// bilinearly at the centre of every screen pixel. One channel.
double SharpBilinearAt(const Ppm& picture, int width, int height, int x, int y, int c) {
  const int k = std::max(1, (2 * height + picture.Height) / (2 * picture.Height));
  const int bw = picture.Width * k;
  const int bh = picture.Height * k;
  const auto big = [&](int bx, int by) {
    bx = std::clamp(bx, 0, bw - 1);
    by = std::clamp(by, 0, bh - 1);
    return static_cast<double>(
        static_cast<unsigned char>(picture.At(bx / k, by / k)[static_cast<size_t>(c)]));
  };
  const double u = std::clamp((x + 0.5) * bw / width - 0.5, 0.0, bw - 1.0);
  const double v = std::clamp((y + 0.5) * bh / height - 0.5, 0.0, bh - 1.0);
  const int u0 = static_cast<int>(u);
  const int v0 = static_cast<int>(v);
  const double fu = u - u0;
  const double fv = v - v0;
  return (big(u0, v0) * (1 - fu) + big(u0 + 1, v0) * fu) * (1 - fv) +
         (big(u0, v0 + 1) * (1 - fu) + big(u0 + 1, v0 + 1) * fu) * fv;
}

struct FilledCase {
  bool Fullscreen;
  const char* Renderer;
  const char* Size;              // the window's
  int Left, Top, Width, Height;  // the picture's place on the 1920 x 1080 screen
};

class FilledPictureTest : public ScreenTest, public ::testing::WithParamInterface<FilledCase> {};

// On the most common screen the full game's picture is the headless picture
// enlarged sharp-bilinear, in its window and in fullscreen.
TEST_P(FilledPictureTest, IsTheHeadlessPictureEnlargedSharpBilinear) {
  Ppm expected;
  ASSERT_NO_FATAL_FAILURE(HeadlessTitle(expected));
  const FilledCase& c = GetParam();
  WriteSettings(std::string("renderer = ") + c.Renderer + "\n");
  StartServer("1920x1080x24");
  StartWindowManager();
  StartGame(c.Fullscreen ? std::vector<std::string>{"--fullscreen"} : std::vector<std::string>{});
  const std::string window = WaitForWindow();
  ASSERT_FALSE(window.empty()) << ReadFile(dir.Path() / "stderr");
  ASSERT_TRUE(WaitForSize(window, c.Size)) << Geometry(window);
  const int frames = Frames();
  ASSERT_TRUE(WaitForFrames(frames + 5));
  Ppm screen;
  ASSERT_NO_FATAL_FAILURE(Screenshot(screen));
  ASSERT_EQ(screen.Width, 1920);

  int wrong = 0;
  for (int y = 0; y < c.Height; y += 5) {
    for (int x = 0; x < c.Width; x += 5) {
      const std::string got = screen.At(c.Left + x, c.Top + y);
      for (int ch = 0; ch < 3; ++ch) {
        const double want = SharpBilinearAt(expected, c.Width, c.Height, x, y, ch);
        // The enlargement mixes in 256ths, once across and once down.
        if (std::abs(static_cast<unsigned char>(got[static_cast<size_t>(ch)]) - want) > 2.5 && ++wrong <= 5) {
          ADD_FAILURE() << "picture pixel (" << x << ", " << y << ") channel " << ch << " is "
                        << static_cast<int>(static_cast<unsigned char>(got[static_cast<size_t>(ch)]))
                        << ", not " << want;
        }
      }
    }
  }
  EXPECT_EQ(wrong, 0);
}

INSTANTIATE_TEST_SUITE_P(Fills, FilledPictureTest,
                         ::testing::Values(FilledCase{false, "software", "1296x972", 312, 54, 1296, 972},
                                           FilledCase{true, "software", "1920x1080", 240, 0, 1440, 1080},
                                           // OpenGL, here on Mesa's software rasteriser.
                                           FilledCase{false, "accelerated", "1296x972", 312, 54, 1296, 972}));

// A broken stage chosen with Enter: the message is drawn in the window with
// the game's font, outlives the release of the Enter that opened it, and
// closes with the next key.
TEST_F(ScreenTest, TheBadStageMessageStaysUntilANewKeyAndShowsItsText) {
  DataDir = dir.Path() / "data";
  fs::copy(ZANDOLIN_DATA_DIR, DataDir, fs::copy_options::recursive);
  std::string map = ReadFile(DataDir / "Map2.txt");
  size_t at = 0;
  for (int line = 1; line < 6; ++line) at = map.find('\n', at) + 1;
  map.replace(at, map.find('\n', at) - at, "fifty");
  programrun::WriteFile(DataDir / "Map2.txt", map);
  WriteSettings("language = en\n");
  StartServer("1024x768x24");
  StartGame({"--scale", "1"});
  const std::string window = WaitForWindow();
  ASSERT_FALSE(window.empty()) << ReadFile(dir.Path() / "stderr");
  ASSERT_TRUE(WaitForFrames(3));
  X("windowfocus --sync " + window);
  // The full game reads a stage when it is chosen on the title, so Right
  // brings the message up; the key is held as the player would.
  X("keydown Right");
  std::string err;
  for (int i = 0; i < 200 && err.find("fifty") == std::string::npos; ++i) {
    std::this_thread::sleep_for(25ms);
    err = ReadFile(dir.Path() / "stderr");
  }
  ASSERT_NE(err.find("zandolin: Map2.txt line 6: 'fifty'"), std::string::npos) << err;
  std::this_thread::sleep_for(600ms);  // long enough for the key to repeat
  X("keyup Right");
  std::this_thread::sleep_for(500ms);
  int status = 0;
  ASSERT_EQ(waitpid(game, &status, WNOHANG), 0)
      << "the message closed without a new key: " << status << ReadFile(dir.Path() / "stderr");

  // The message as the same drawing code writes it with the same font.
  const std::string detail = err.substr(
      err.find("Map2.txt line 6"), err.find('\n', err.find("Map2.txt line 6")) - err.find("Map2.txt line 6"));
  std::string error;
  auto device = platform::Video::CreateOffscreen(800, 600, error);
  ASSERT_TRUE(device) << error;
  const presentation::MessageLayout layout =
      presentation::DrawMessage(*device, "This stage cannot be played: its file is broken.\n" + detail,
                                "Close", "Press a key to close");
  device->ShowWindow();
  std::vector<uint32_t> expected;
  ASSERT_TRUE(device->ReadWindow(expected, error)) << error;
  const std::string g = Geometry(window);
  const int left = std::stoi(g.substr(0, g.find(',')));
  const int top = std::stoi(g.substr(g.find(',') + 1));
  Ppm screen;
  ASSERT_NO_FATAL_FAILURE(Screenshot(screen));
  int wrong = 0;
  int written = 0;
  const presentation::PanelRect box = layout.Box;
  for (int y = box.Y; y < box.Y + box.Height; ++y) {
    for (int x = box.X; x < box.X + box.Width; ++x) {
      const uint32_t want = expected[static_cast<size_t>(y) * 800 + static_cast<size_t>(x)];
      const std::string rgb{static_cast<char>(want >> 16), static_cast<char>(want >> 8),
                            static_cast<char>(want)};
      written += (want & 0xFFFFFFU) == 0xFFFFFFU ? 1 : 0;
      wrong += screen.At(left + x, top + y) != rgb ? 1 : 0;
    }
  }
  EXPECT_GT(written, 500) << "the expected text was not written at all";
  EXPECT_EQ(wrong, 0) << "pixels of the message differ from the expected text";

  X("key space");
  pid_t ended = 0;
  for (int i = 0; i < 200 && (ended = waitpid(game, &status, WNOHANG)) == 0; ++i) {
    std::this_thread::sleep_for(25ms);
  }
  ASSERT_EQ(ended, game) << "a new key did not close the message";
  game = -1;
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << status;
}

// Pixels of the window's picture (placed at left, top, 1:1) inside area
// that differ from the headless picture.
int Differing(const Ppm& screen, const Ppm& expected, int left, int top,
              const presentation::NoticeArea& area) {
  int wrong = 0;
  for (int y = area.Y; y < area.Y + area.Height; ++y) {
    for (int x = area.X; x < area.X + area.Width; ++x) {
      wrong += screen.At(left + x, top + y) != expected.At(x, y) ? 1 : 0;
    }
  }
  return wrong;
}

struct NoticeCase {
  const char* Mode;
  bool Shown;
};

class MuteNoticeTest : public ScreenTest, public ::testing::WithParamInterface<NoticeCase> {};

// M mutes in both games; only the full game says so, in the bottom left
// corner, and for a moment only.
TEST_P(MuteNoticeTest, AppearsInTheFullGameOnlyAndGoes) {
  const std::vector<std::string> mode{GetParam().Mode};
  Ppm expected;
  ASSERT_NO_FATAL_FAILURE(HeadlessTitle(expected, mode));
  WriteSettings("language = en\n");
  StartServer("1024x768x24");
  std::vector<std::string> options{"--scale", "1"};
  options.insert(options.end(), mode.begin(), mode.end());
  StartGame(options);
  const std::string window = WaitForWindow();
  ASSERT_FALSE(window.empty()) << ReadFile(dir.Path() / "stderr");
  ASSERT_TRUE(WaitForFrames(5));
  const int left = 112;
  const int top = 84;

  // Where the notice goes, as the same drawing code puts it.
  std::string error;
  auto device = platform::Video::CreateOffscreen(800, 600, error);
  ASSERT_TRUE(device) << error;
  const presentation::NoticeArea area = presentation::WriteNotices(*device, {"Sound off"});
  ASSERT_GT(area.Width * area.Height, 0) << "no font to write with";

  Ppm screen;
  ASSERT_NO_FATAL_FAILURE(Screenshot(screen));
  EXPECT_EQ(Differing(screen, expected, left, top, area), 0) << "a notice before any was raised";

  X("windowfocus --sync " + window);
  X("keydown m");
  std::this_thread::sleep_for(80ms);
  X("keyup m");
  ASSERT_TRUE(WaitForSetting("mute = yes")) << Settings();
  const int frames = Frames();
  ASSERT_TRUE(WaitForFrames(frames + 3));
  ASSERT_NO_FATAL_FAILURE(Screenshot(screen));
  if (GetParam().Shown) {
    EXPECT_GT(Differing(screen, expected, left, top, area), 200) << "no notice after M";
  } else {
    EXPECT_EQ(Differing(screen, expected, left, top, area), 0) << "the classic game showed a notice";
  }

  // Two seconds from when it was first drawn, and a few frames to spare.
  std::this_thread::sleep_for(2500ms);
  ASSERT_TRUE(WaitForFrames(Frames() + 3));
  ASSERT_NO_FATAL_FAILURE(Screenshot(screen));
  EXPECT_EQ(Differing(screen, expected, left, top, area), 0) << "the notice stayed";
}

INSTANTIATE_TEST_SUITE_P(Games, MuteNoticeTest,
                         ::testing::Values(NoticeCase{"--full", true}, NoticeCase{"--classic", false}));

// A second game started beside the first opens its window where it does
// not cover the first exactly, both whole on the screen.
TEST_F(ScreenTest, ASecondGameDoesNotOpenOnTopOfTheFirst) {
  StartServer("1920x1080x24");
  StartGame({"--scale", "1"});
  const std::string first = WaitForWindow();
  ASSERT_FALSE(first.empty()) << ReadFile(dir.Path() / "stderr");
  ASSERT_TRUE(WaitForFrames(3));
  other = Launch({"--scale", "1"}, "second-");
  std::string second;
  for (int i = 0; i < 400 && second.empty(); ++i) {
    const std::string ids = X("search --onlyvisible --name '^Zandolin$'");
    for (size_t at = 0; at < ids.size();) {
      const size_t end = ids.find('\n', at);
      const std::string id = ids.substr(at, end - at);
      if (!id.empty() && id != first) second = id;
      at = end == std::string::npos ? ids.size() : end + 1;
    }
    if (second.empty()) std::this_thread::sleep_for(50ms);
  }
  ASSERT_FALSE(second.empty()) << ReadFile(dir.Path() / "second-stderr");
  ASSERT_TRUE(WaitForSize(second, "800x600")) << Geometry(second);
  const std::regex place("(-?[0-9]+),(-?[0-9]+) 800x600");
  std::smatch a;
  std::smatch b;
  const std::string firstPlace = Geometry(first);
  const std::string secondPlace = Geometry(second);
  ASSERT_TRUE(std::regex_match(firstPlace, a, place)) << firstPlace;
  ASSERT_TRUE(std::regex_match(secondPlace, b, place)) << secondPlace;
  EXPECT_NE(firstPlace, secondPlace);
  for (const std::smatch* m : {&a, &b}) {
    const int x = std::stoi((*m)[1]);
    const int y = std::stoi((*m)[2]);
    EXPECT_TRUE(x >= 0 && y >= 0 && x + 800 <= 1920 && y + 600 <= 1080) << m->str();
  }
}

// A pad plugged in and pulled out is said, each in its own words, in the
// real window under a window manager. The pad is SDL's virtual one, so the
// game runs in this process.
TEST_F(ScreenTest, APadPluggedInAndPulledOutIsSaid) {
  WriteSettings("language = en\npause_unfocused = no\n");
  StartServer("1024x768x24");
  StartWindowManager();
  using platform::ScopedEnv;
  const ScopedEnv display("DISPLAY", server.Display());
  const ScopedEnv driver("SDL_VIDEODRIVER", "x11");
  const ScopedEnv audio("SDL_AUDIODRIVER", "dummy");
  const ScopedEnv config("XDG_CONFIG_HOME", (dir.Path() / "config").string());
  const ScopedEnv data("XDG_DATA_HOME", (dir.Path() / "data").string());
  const ScopedEnv state("XDG_STATE_HOME", (dir.Path() / "state").string());
  zandolin::testing::VirtualPad pad;

  std::string error;
  auto device = platform::Video::CreateOffscreen(800, 600, error);
  ASSERT_TRUE(device) << error;
  const std::string name = zandolin::testing::VirtualPad::kName;
  const presentation::NoticeArea plugArea =
      presentation::WriteNotices(*device, {"Controller connected: " + name});
  const presentation::NoticeArea pullArea =
      presentation::WriteNotices(*device, {"Controller disconnected: " + name});
  ASSERT_GT(plugArea.Width * plugArea.Height, 0) << "no font to write with";

  std::string window;
  Ppm clean;
  Ppm plugged;
  Ppm pulled;
  bool pluggedIn = false;
  RunHooks hooks;
  hooks.BetweenFrames = [&](int64_t frame) {
    if (frame == 10) {
      window = X("search --onlyvisible --name '^Zandolin$'");
      window = window.substr(0, window.find('\n'));
      WindowShot(window, clean);
      pluggedIn = pad.Plug(error);
    } else if (frame == 18 && pluggedIn) {
      WindowShot(window, plugged);
      pad.Pull();
    } else if (frame == 26 && pluggedIn) {
      WindowShot(window, pulled);
    }
  };
  RunOptions options;
  options.DataDir = ZANDOLIN_DATA_DIR;
  options.Scale = 1;
  options.Frames = 27;
  options.NoRecord = true;
  const fs::path cwd = fs::current_path();
  const int status = RunGame(options, hooks);
  fs::current_path(cwd);
  ASSERT_EQ(status, 0);
  ASSERT_TRUE(pluggedIn) << error;
  ASSERT_EQ(clean.Width, 800) << "the window was not found";
  EXPECT_GT(Differing(plugged, clean, 0, 0, plugArea), 200) << "nothing said of the pad plugged in";
  EXPECT_GT(Differing(pulled, clean, 0, 0, pullArea), 200) << "nothing said of the pad pulled out";
  EXPECT_GT(Differing(pulled, plugged, 0, 0, pullArea), 200) << "the pad pulled out was said as plugged in";
}

// Away from the focus the game stops and says why on the frozen picture,
// under a window manager as a player has one; back in the focus the sign
// goes with the first frames.
TEST_F(ScreenTest, TheFocusPauseIsSaidUntilTheFocusComesBack) {
  WriteSettings("language = en\n");
  StartServer("1024x768x24");
  StartWindowManager();
  StartGame({"--scale", "1"});
  const std::string window = WaitForWindow();
  ASSERT_FALSE(window.empty()) << ReadFile(dir.Path() / "stderr");
  X("windowactivate --sync " + window);
  ASSERT_TRUE(WaitForFrames(5));
  ASSERT_TRUE(WaitForFrames(Frames() + 3));

  std::string error;
  auto device = platform::Video::CreateOffscreen(800, 600, error);
  ASSERT_TRUE(device) << error;
  const presentation::NoticeArea area =
      presentation::WriteNotices(*device, {"Paused while another window has the focus"});
  ASSERT_GT(area.Width * area.Height, 0) << "no font to write with";

  Ppm focused;
  ASSERT_NO_FATAL_FAILURE(WindowShot(window, focused));
  ASSERT_EQ(focused.Width, 800);
  // Another window comes up and the window manager gives it the focus.
  ASSERT_TRUE(zandolin::testing::OnPath("xmessage")) << "xmessage is needed (x11-utils)";
  other = fork();
  if (other == 0) {
    setenv("DISPLAY", server.Display().c_str(), 1);
    if (std::freopen("/dev/null", "w", stderr) == nullptr) _exit(126);
    execlp("xmessage", "xmessage", "-geometry", "+0+0", "another window", static_cast<char*>(nullptr));
    _exit(127);
  }
  // The frames stop, and the sign is written onto the last picture at once.
  Ppm paused;
  int differing = 0;
  for (const auto deadline = std::chrono::steady_clock::now() + 20s;
       differing <= 200 && std::chrono::steady_clock::now() < deadline;) {
    std::this_thread::sleep_for(50ms);
    ASSERT_NO_FATAL_FAILURE(WindowShot(window, paused));
    differing = Differing(paused, focused, 0, 0, area);
  }
  EXPECT_GT(differing, 200) << "no sign of the pause";
  // The sign is written after the last frame's line of the dump.
  const int away = Frames();
  std::this_thread::sleep_for(700ms);
  EXPECT_EQ(Frames(), away) << "frames ran without the focus";

  kill(other, SIGTERM);
  waitpid(other, nullptr, 0);
  other = -1;
  X("windowactivate --sync " + window);
  ASSERT_TRUE(WaitForFrames(away + 5)) << "the game did not go on";
  Ppm back;
  ASSERT_NO_FATAL_FAILURE(WindowShot(window, back));
  EXPECT_EQ(Differing(back, focused, 0, 0, area), 0) << "the sign stayed";
  EXPECT_EQ(ReadFile(dir.Path() / "stderr"), "");
}

class MuteWayTest;

// One way of turning the sound off in the real window.
struct MuteWay {
  const char* Name;
  void (*Do)(MuteWayTest& test, const std::string& window);
};

class MuteWayTest : public ScreenTest, public ::testing::WithParamInterface<MuteWay> {
 public:
  // xdotool, for the ways.
  std::string Xdo(const std::string& args) { return X(args); }
  bool WaitFrames(int n) { return WaitForFrames(Frames() + n); }
};

void TapKey(MuteWayTest& t, const std::string& window, const std::string& key) {
  t.Xdo("windowfocus --sync " + window);
  t.Xdo("keydown " + key);
  std::this_thread::sleep_for(120ms);
  t.Xdo("keyup " + key);
  ASSERT_TRUE(t.WaitFrames(3));
}

// A point of the 800 x 600 picture as the screen shows it in the full
// game's default window on 1920 x 1080: at (312, 54), 1296 x 972.
void ClickPicture(MuteWayTest& t, int x, int y) {
  t.Xdo("mousemove " + std::to_string(312 + x * 1296 / 800) + " " + std::to_string(54 + y * 1296 / 800));
  ASSERT_TRUE(t.WaitFrames(6)) << "hovering";
  t.Xdo("click 1");
  ASSERT_TRUE(t.WaitFrames(6)) << "after the click";
}

// The middle of a line of a list.
int LineMiddle(const presentation::ListLayout& layout, int line) {
  return layout.LineTop(line) + layout.LineHeight / 2;
}

constexpr int kOptionsLine = 1;  // of the title's menu: Resume, Options, Quit
constexpr int kMuteLine = 5;     // of the options screen

TEST_P(MuteWayTest, WritesTheSettingsFileAsTheComfortKeyDoes) {
  // A file the player edited: comments, a blank line, both line breaks,
  // spaces after a value.
  const std::string original =
      "# kept by hand\r\nvolume = 70\r\n\n# what the game speaks\nlanguage = en   \nrenderer = software\n";
  // What the settings file on the disk becomes with mute on.
  const fs::path alone = dir.Path() / "alone" / "settings.ini";
  fs::create_directories(alone.parent_path());
  programrun::WriteFile(alone, original);
  std::vector<std::string> warnings;
  SettingsStore store = SettingsStore::Load(alone, warnings);
  shell::Settings muted = store.Values();
  muted.Mute = true;
  std::string error;
  ASSERT_TRUE(store.Save(muted, error)) << error;
  const std::string expected = ReadFile(alone);
  ASSERT_NE(expected, original);

  WriteSettings(original);
  StartServer("1920x1080x24");
  StartWindowManager();
  StartGame({});
  const std::string window = WaitForWindow();
  ASSERT_FALSE(window.empty()) << ReadFile(dir.Path() / "stderr");
  ASSERT_TRUE(WaitForSize(window, "1296x972")) << Geometry(window);
  ASSERT_TRUE(WaitForFrames(5));
  X("windowactivate --sync " + window);
  GetParam().Do(*this, window);
  for (int i = 0; i < 200 && Settings() != expected; ++i) std::this_thread::sleep_for(25ms);
  EXPECT_EQ(Settings(), expected) << GetParam().Name << "\n" << ReadFile(dir.Path() / "record.txt");
  kill(game, SIGINT);
  int status = 0;
  ASSERT_EQ(waitpid(game, &status, 0), game);
  game = -1;
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << ReadFile(dir.Path() / "stderr");
  EXPECT_EQ(ReadFile(dir.Path() / "stderr"), "");
  EXPECT_EQ(Settings(), expected) << GetParam().Name;
  EXPECT_FALSE(fs::exists(dir.Path() / "config" / "zandolin" / "settings.ini.bak"));
}

INSTANTIATE_TEST_SUITE_P(
    Ways, MuteWayTest,
    ::testing::Values(MuteWay{"the M key",
                              [](MuteWayTest& test, const std::string& w) { TapKey(test, w, "m"); }},
                      MuteWay{"the options screen by keys",
                              [](MuteWayTest& test, const std::string& w) {
                                TapKey(test, w, "Escape");
                                TapKey(test, w, "Down");
                                TapKey(test, w, "Return");
                                for (int i = 0; i < kMuteLine; ++i) TapKey(test, w, "Down");
                                TapKey(test, w, "Right");
                              }},
                      MuteWay{"the options screen by the mouse",
                              [](MuteWayTest& test, const std::string& w) {
                                TapKey(test, w, "Escape");
                                const presentation::ListLayout menu{.LineCount = 3};
                                ClickPicture(test, 400, LineMiddle(menu, kOptionsLine));
                                const presentation::ListLayout options = presentation::OptionsLayout(13);
                                ClickPicture(test, 400, LineMiddle(options, kMuteLine));
                              }}),
    [](const ::testing::TestParamInfo<MuteWay>& param) { return "Way" + std::to_string(param.index); });

}  // namespace
}  // namespace zandolin::shell
