/*
 * Draws whole stages as PNG pictures, with a replayed ball path on top if a replay is given.
 * RunOverviews handles the jobs in turn: TrackReplay runs the game through the replay and collects
 * the ball's steps, then DrawOverview renders the stage in camera tiles and averages them down
 * into one ARGB buffer. StageBounds gives the rectangle from which tiles and path are both mapped,
 * and Canvas paints the path after the averaging, so its lines keep their thickness at any scale.
 * Failures come back as false with a message, which RunOverviews prints and turns into an exit
 * status.
 */
#include "Overview.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>

#include "PictureHeaders.h"
#include "zandolin/formats/GameFiles.h"
#include "zandolin/formats/Replay.h"
#include "zandolin/platform/PngFile.h"
#include "zandolin/platform/Video.h"
#include "zandolin/presentation/Presenter.h"
#include "zandolin/world/Game.h"
#include "zandolin/world/Kinds.h"
#include "zandolin/world/Level.h"
#include "zandolin/world/LevelLoader.h"
#include "zandolin/world/OpenStage.h"

namespace zandolin::checker {
namespace {

// Stage pixels left free around the stage, and also around each path point that widens the
// picture.
constexpr int32_t kMargin = 32;
// Larger stages would take minutes of tiles; nobody reads such a picture.
constexpr int64_t kLargestSide = 200000;
constexpr uint32_t kPathColour = 0xFFFFFFFFU;
constexpr uint32_t kPathEdge = 0xFF202020U;
constexpr uint32_t kHurtColour = 0xFFFF2020U;
constexpr uint32_t kClearColour = 0xFFFFE020U;

// Starts inside out, so the first Add sets all four sides. Right and Bottom are exclusive: x 100
// with width 32 gives Right 132.
struct Bounds {
  int64_t Left = std::numeric_limits<int64_t>::max();
  int64_t Top = std::numeric_limits<int64_t>::max();
  int64_t Right = std::numeric_limits<int64_t>::min();
  int64_t Bottom = std::numeric_limits<int64_t>::min();
  void Add(int64_t x, int64_t y, int64_t w, int64_t h) {
    Left = std::min(Left, x);
    Top = std::min(Top, y);
    Right = std::max(Right, x + w);
    Bottom = std::max(Bottom, y + h);
  }
};

Bounds StageBounds(const Level& map, const PictureSizes& p) {
  Bounds b;
  b.Add(map.Ball.X, map.Ball.Y, p.Ball.Width, p.Ball.Height);
  for (const Wall& w : map.Walls()) {
    if (PictureSizes::HasWallPicture(w.Kind)) {
      b.Add(w.X, w.Y, p.Wall[w.Kind].Width, p.Wall[w.Kind].Height);
    } else if (w.Kind == kCheckpoint || w.Kind == kHintSign) {
      // The full game's posts and signs take a block's box.
      b.Add(w.X, w.Y, p.Wall[kSolid].Width, p.Wall[kSolid].Height);
    }
  }
  for (const Enemy& e : map.Enemies) {
    if (e.Kind == kCrusher) {
      // Dir holds the crusher's bottom line, so the height is a difference: Y 100 and Dir 220 give
      // 120. The cast keeps the subtraction in 64 bits.
      b.Add(e.X, e.Y, 50, static_cast<int64_t>(e.Dir) - e.Y);
    } else if (PictureSizes::HasEnemyPicture(e.Kind)) {
      b.Add(e.X, e.Y, p.Enemy[e.Kind].Width, p.Enemy[e.Kind].Height);
    }
  }
  b.Left -= kMargin;
  b.Top -= kMargin;
  b.Right += kMargin;
  b.Bottom += kMargin;
  return b;
}

// Paints into a borrowed picture, whose Argb must already have its full size. Dot drops whatever
// falls outside, so callers may pass points beyond the edges.
class Canvas {
 public:
  Canvas(OverviewPicture& picture) : p_(picture) {}
  void Dot(int64_t x, int64_t y, uint32_t colour) {
    if (x >= 0 && y >= 0 && x < p_.Width && y < p_.Height) {
      p_.Argb[static_cast<size_t>(y) * static_cast<size_t>(p_.Width) + static_cast<size_t>(x)] = colour;
    }
  }
  void Square(int64_t cx, int64_t cy, int64_t half, uint32_t colour) {
    for (int64_t y = cy - half; y <= cy + half; ++y) {
      for (int64_t x = cx - half; x <= cx + half; ++x) {
        Dot(x, y, colour);
      }
    }
  }
  // Bresenham's line with a square stamped at each point, both ends included. From (0,0) to (3,1)
  // it visits (0,0), (1,0), (2,1) and (3,1).
  void Line(int64_t x0, int64_t y0, int64_t x1, int64_t y1, int64_t half, uint32_t colour) {
    const int64_t dx = std::abs(x1 - x0);
    const int64_t dy = -std::abs(y1 - y0);
    const int64_t sx = x0 < x1 ? 1 : -1;
    const int64_t sy = y0 < y1 ? 1 : -1;
    int64_t err = dx + dy;
    for (;;) {
      Square(x0, y0, half, colour);
      if (x0 == x1 && y0 == y1) {
        return;
      }
      // Both tests need the error from before this step, so it is saved before the first test
      // changes err.
      const int64_t e2 = 2 * err;
      if (e2 >= dy) {
        err += dy;
        x0 += sx;
      }
      if (e2 <= dx) {
        err += dx;
        y0 += sy;
      }
    }
  }

 private:
  OverviewPicture& p_;
};

// An unreadable file gives nullopt, while an empty one gives an empty string. Binary mode keeps
// line ends as they are in the file.
std::optional<std::string> ReadWhole(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    return std::nullopt;
  }
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

}  // namespace

bool TrackReplay(FileSource& files, int32_t stage, const std::string& replayText, BallTrack& track,
                 std::string& error) {
  formats::ReplayError bad;
  const auto keys = formats::ParseReplay(replayText, bad);
  if (!keys) {
    error = "line " + std::to_string(bad.Line) + ": " + bad.Reason;
    return false;
  }
  PictureSizes sizes;
  if (!stageplay::ReadPictureSizes(files, sizes, error)) {
    return false;
  }
  // The game from program start, frame by frame through the world's own
  // frame entry, as the program runs it.
  World g;
  if (const auto failure = StartGame(g, sizes, files)) {
    error = DescribeLevelLoadError(*failure);
    return false;
  }
  const int64_t last = formats::ReplayEndFrame(*keys);
  formats::ReplayFeed feed(*keys);
  for (int64_t frame = 1; frame <= last; ++frame) {
    // Taken before the frame runs, because the frame may change the state: the one that clears the
    // stage starts in Play and must still be recorded, with Clear set.
    const bool playing = g.State == GameState::Play && g.StageNo == stage;
    const FrameResult result = RunFrame(g, feed.EventsOf(frame), files);
    if (result.Failure) {
      error = DescribeLevelLoadError(*result.Failure);
      return false;
    }
    // Frames outside the wanted stage are still run, since the later game state depends on them;
    // they just add no step. A replay that never plays the stage thus succeeds with an empty
    // track.
    if (!playing) {
      continue;
    }
    const Ball& ball = g.CurrentLevel->Ball;
    BallTrack::Step step;
    // X and Y are the picture's top left corner: a ball 32 wide at X 100 has its centre at 116.
    step.X = ball.X + sizes.Ball.Width / 2;
    step.Y = ball.Y + sizes.Ball.Height / 2;
    step.Hurt = std::find(result.Effects.begin(), result.Effects.end(), Effect::Hurt) != result.Effects.end();
    step.Clear = g.State == GameState::Clear;
    track.Steps.push_back(step);
    if (step.Clear) {
      break;
    }
  }
  return true;
}

bool DrawOverview(FileSource& files, int32_t stage, int32_t maxWidth, const std::optional<BallTrack>& track,
                  OverviewPicture& picture, std::string& error) {
  std::unique_ptr<platform::Video> video = platform::Video::CreateOffscreen(ClientWidth, ClientHeight, error);
  if (!video) {
    return false;
  }
  presentation::Presenter presenter(*video);
  // The stage's look, but not its darkness: the whole stage is to be seen.
  presenter.SetFullLook(true);
  presenter.ShowDarkness(false);
  World g;
  presentation::LoadFailure failure;
  if (!presenter.LoadPictures(files, g.Pictures, failure)) {
    error = failure.File + ": " + failure.Reason;
    return false;
  }
  if (const auto bad = OpenStageInPlay(g, files, stage)) {
    error = DescribeLevelLoadError(*bad);
    return false;
  }
  // A picture of the stage, not of play: no life bar over it. Drawn as the
  // full game draws it, so its checkpoints and hint signs show.
  g.Life.Visible = false;
  g.Mode = GameMode::Full;

  Bounds b = StageBounds(*g.CurrentLevel, g.Pictures);
  if (track) {
    // The path may leave the stage (a jump above it, a fall for good); the
    // picture follows it a screen's height at most.
    const Bounds stageOnly = b;
    // Clamped against a copy, because b grows in this loop and would let the limit drift outward.
    // With a stage bottom at 1000 and a 600 pixel screen, a fall to 5000 counts as 1600 and, with
    // the margin, moves Bottom to 1632.
    for (const auto& s : track->Steps) {
      b.Add(std::clamp<int64_t>(s.X, stageOnly.Left - ClientHeight, stageOnly.Right + ClientHeight) - kMargin,
            std::clamp<int64_t>(s.Y, stageOnly.Top - ClientHeight, stageOnly.Bottom + ClientHeight) - kMargin,
            2 * kMargin, 2 * kMargin);
    }
  }
  const int64_t width = b.Right - b.Left;
  const int64_t height = b.Bottom - b.Top;
  // Checked before the buffers below are sized from these numbers.
  if (width > kLargestSide || height > kLargestSide) {
    error = "Map" + std::to_string(stage) + ".txt: the stage is " + std::to_string(width) + " x " +
            std::to_string(height) + " px, too large for an overview";
    return false;
  }
  // Scaled down to fit, never up.
  const int64_t outW = std::min<int64_t>(width, maxWidth);
  // Rounded up, to keep the proportions without losing a partial last row: 3000 x 1000 at a width
  // of 800 gives 267 rows, not 266.
  const int64_t outH = std::max<int64_t>(1, (height * outW + width - 1) / width);
  picture.Width = static_cast<int>(outW);
  picture.Height = static_cast<int>(outH);
  const size_t cells = static_cast<size_t>(outW) * static_cast<size_t>(outH);
  // Every stage pixel lands in one picture pixel, which shows their mean.
  std::vector<uint64_t> red(cells), green(cells), blue(cells), count(cells);

  std::vector<uint32_t> tile;
  for (int64_t top = b.Top; top < b.Bottom; top += ClientHeight) {
    for (int64_t left = b.Left; left < b.Right; left += ClientWidth) {
      g.CameraX = static_cast<int32_t>(left);
      g.CameraY = static_cast<int32_t>(top);
      presenter.DrawField(g);
      presenter.ShowWindow(g);
      if (!video->ReadWindow(tile, error)) {
        return false;
      }
      // The last tile in each direction may reach past the bounds, and only the part inside is
      // counted: a width of 1900 takes tiles of 800, 800 and 300 columns.
      const int64_t rows = std::min<int64_t>(ClientHeight, b.Bottom - top);
      const int64_t columns = std::min<int64_t>(ClientWidth, b.Right - left);
      for (int64_t y = 0; y < rows; ++y) {
        // The offset stays below height, so the row stays below outH. At half size, stage rows 0
        // and 1 both land in picture row 0.
        const auto oy = static_cast<size_t>((top - b.Top + y) * outH / height);
        for (int64_t x = 0; x < columns; ++x) {
          const auto ox = static_cast<size_t>((left - b.Left + x) * outW / width);
          const uint32_t p = tile[static_cast<size_t>(y) * ClientWidth + static_cast<size_t>(x)];
          const size_t i = oy * static_cast<size_t>(outW) + ox;
          red[i] += (p >> 16U) & 0xFFU;
          green[i] += (p >> 8U) & 0xFFU;
          blue[i] += p & 0xFFU;
          ++count[i];
        }
      }
    }
  }
  picture.Argb.assign(cells, 0xFF000000U);
  for (size_t i = 0; i < cells; ++i) {
    if (count[i] != 0) {
      const uint64_t n = count[i];
      // Adding half the count rounds to the nearest value: 10 and 11 give (21 + 1) / 2 = 11.
      picture.Argb[i] = 0xFF000000U | static_cast<uint32_t>(((red[i] + n / 2) / n) << 16U) |
                        static_cast<uint32_t>(((green[i] + n / 2) / n) << 8U) |
                        static_cast<uint32_t>((blue[i] + n / 2) / n);
    }
  }

  if (track && !track->Steps.empty()) {
    Canvas canvas(picture);
    // The same scaling as for the tiles, so the path lies exactly over the stage.
    const auto px = [&](int64_t x) { return (x - b.Left) * outW / width; };
    const auto py = [&](int64_t y) { return (y - b.Top) * outH / height; };
    // A dark edge under a light line shows on sky and on blocks alike.
    for (const uint32_t colour : {kPathEdge, kPathColour}) {
      const int64_t half = colour == kPathEdge ? 2 : 1;
      for (size_t i = 1; i < track->Steps.size(); ++i) {
        const auto& a = track->Steps[i - 1];
        const auto& c = track->Steps[i];
        canvas.Line(px(a.X), py(a.Y), px(c.X), py(c.Y), half, colour);
      }
    }
    // Marks come after both passes so that the path does not cover them.
    for (const auto& s : track->Steps) {
      if (s.Hurt) {
        canvas.Square(px(s.X), py(s.Y), 4, kPathEdge);
        canvas.Square(px(s.X), py(s.Y), 3, kHurtColour);
      }
      if (s.Clear) {
        canvas.Square(px(s.X), py(s.Y), 7, kPathEdge);
        canvas.Square(px(s.X), py(s.Y), 5, kClearColour);
      }
    }
  }
  return true;
}

int RunOverviews(const std::string& dataDir, const std::vector<OverviewJob>& jobs,
                 const std::string& replayFile, int32_t maxWidth) {
  const auto complain = [](const std::string& text) { std::fprintf(stderr, "zandolin: %s\n", text.c_str()); };
  std::optional<std::string> replay;
  if (!replayFile.empty()) {
    replay = ReadWhole(replayFile);
    if (!replay) {
      complain(replayFile + ": cannot read the replay file");
      return 2;
    }
  }
  // The output paths are made absolute before the folder changes below, or they would then point
  // into the data folder. The replay is read above for the same reason.
  std::vector<OverviewJob> absolute = jobs;
  for (OverviewJob& job : absolute) {
    std::error_code ec;
    const auto path = std::filesystem::absolute(job.Path, ec);
    if (!ec) {
      job.Path = path.string();
    }
  }
  if (!dataDir.empty()) {
    std::error_code ec;
    std::filesystem::current_path(dataDir, ec);
    if (ec) {
      complain(dataDir + ": cannot change into the data folder: " + ec.message());
      return 2;
    }
  }
  formats::GameFiles files;
  for (const OverviewJob& job : absolute) {
    std::string error;
    std::optional<BallTrack> track;
    if (replay) {
      // A fresh track for each job, since TrackReplay only appends; the game is replayed from its
      // start each time.
      track.emplace();
      if (!TrackReplay(files, job.Stage, *replay, *track, error)) {
        complain(replayFile + ": " + error);
        return 2;
      }
    }
    OverviewPicture picture;
    if (!DrawOverview(files, job.Stage, maxWidth, track, picture, error)) {
      complain(error);
      return error.rfind("pic\\", 0) == 0 ? 3 : 1;
    }
    if (!platform::SavePng(job.Path, picture.Argb, picture.Width, picture.Height, error)) {
      complain(job.Path + ": " + error);
      return 2;
    }
  }
  return 0;
}

}  // namespace zandolin::checker
