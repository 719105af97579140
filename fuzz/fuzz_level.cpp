// Level files as a stage maker might get them wrong: the map and enemy files
// through the loader, and every line through the raw line and field reader.
//
// Input layout: the first byte picks the case, the rest is the map file up to
// the first zero byte and the enemy file after it (a zero byte ends a level
// text anyway, so the map loses nothing it could have used).
//   bits 0-1  1: no map file, 2: no enemy file, otherwise both present
//   bits 2-3  stage number 1 to 4 (the file names follow it)
//   bit 4     giant pictures, so sizes near the 32-bit edge meet the positions
//   bits 5-7  play frames after a good load, 8 per step: the loaded level
//             runs with keys taken from the enemy file's bytes

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "zandolin/testing/MemoryFiles.h"
#include "zandolin/world/LevelLoader.h"
#include "zandolin/world/LevelText.h"
#include "zandolin/world/OpenStage.h"
#include "zandolin/world/PlayFrame.h"

namespace {

using namespace zandolin;
using zandolin::testing::MemoryFiles;

// The shipped pictures' sizes: these are the hit boxes the loader and the
// play frame work with.
PictureSizes ShippedPictures() {
  PictureSizes p;
  p.Ball = {28, 28};
  for (int k = 1; k <= PictureSizes::kWallKinds; ++k) {
    p.Wall[static_cast<size_t>(k)] = {32, k == 7 ? 71 : 39};
  }
  for (int k = 1; k <= PictureSizes::kEnemyKinds; ++k) {
    p.Enemy[static_cast<size_t>(k)] = {32, 39};
  }
  p.Enemy[6] = {96, 23};
  p.Enemy[7] = {50, 120};
  return p;
}

// The largest pictures a device takes.
PictureSizes GiantPictures() {
  constexpr int32_t kSide = 16384;
  PictureSizes p;
  p.Ball = {kSide, kSide};
  p.Wall.fill({kSide, kSide});
  p.Enemy.fill({kSide, kSide});
  p.Wall[0] = p.Enemy[0] = {};
  return p;
}

void Check(bool holds) {
  if (!holds) {
    __builtin_trap();
  }
}

// The raw reader: lines never hold a break or a zero byte and never overlap,
// and a line splits into at most the fields asked for.
void ReadRaw(std::string_view text) {
  const auto lines = leveltext::SplitLines(text);
  size_t total = 0;
  for (const std::string_view line : lines) {
    Check(line.find_first_of(std::string_view("\r\n\0", 3)) == std::string_view::npos);
    total += line.size();
    (void)leveltext::ParseInteger(line);
    for (const size_t most : {size_t{1}, size_t{3}, size_t{64}}) {
      const auto fields = leveltext::SplitFields(line, most);
      Check(fields.size() <= most);
      for (const std::string& f : fields) {
        (void)leveltext::ParseInteger(f);
      }
    }
  }
  Check(total <= text.size());
}

void Play(World& g, std::string_view keys, int frames) {
  FrameEvents events;
  for (int i = 0; i < frames && g.State == GameState::Play; ++i) {
    const auto bits =
        keys.empty() ? 0U : static_cast<unsigned char>(keys[static_cast<size_t>(i) % keys.size()]);
    const KeyInput input{(bits & 1U) != 0, (bits & 2U) != 0, (bits & 4U) != 0, (bits & 8U) != 0};
    events.Reset();
    PlayFrame(g, input, events);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) {
    return 0;
  }
  const uint8_t mode = data[0];
  const std::string_view rest(reinterpret_cast<const char*>(data + 1), size - 1);
  ReadRaw(rest);

  const size_t cut = rest.find('\0');
  const std::string_view mapText = rest.substr(0, cut);
  const std::string_view enemyText =
      cut == std::string_view::npos ? std::string_view() : rest.substr(cut + 1);

  World g;
  g.StageNo = 1 + ((mode >> 2U) & 3U);
  g.Pictures = (mode & 0x10U) != 0 ? GiantPictures() : ShippedPictures();
  MemoryFiles files;
  const std::string stage = std::to_string(g.StageNo);
  if ((mode & 3U) != 1) {
    files.Put("Map" + stage + ".txt", std::string(mapText));
  }
  if ((mode & 3U) != 2) {
    files.Put("Enemy" + stage + ".txt", std::string(enemyText));
  }

  LevelBuild build = BuildLevel(g, files);
  // The checker's list of every problem refuses exactly what the game
  // refuses, and starts with the game's own message.
  const std::vector<LevelLoadError> problems = CheckLevelFiles(g.StageNo, files);
  Check(problems.empty() == !build.Error);
  if (build.Error) {
    Check(!DescribeLevelLoadError(*build.Error).empty());
    Check(DescribeLevelLoadError(problems.front()) == DescribeLevelLoadError(*build.Error));
    return 0;
  }
  // A good load holds one object per object line.
  const auto mapLines = leveltext::SplitLines(mapText).size();
  Check(build.Map.Walls().size() == mapLines - 18);
  Check(build.Map.Enemies.size() + 1 == leveltext::SplitLines(enemyText).size());

  // Every enemy looks at every wall each frame; a budget on that work keeps
  // a level of thousands of objects from slowing the whole run down.
  constexpr size_t kWorkBudget = 200000;
  const size_t work = (build.Map.Walls().size() + 1) * (build.Map.Enemies.size() + 1);
  const auto frames = static_cast<int>(std::min<size_t>(8U * (mode >> 5U), kWorkBudget / work));
  PlayLevel(g, std::move(build.Map));
  Play(g, enemyText, frames);
  return 0;
}
