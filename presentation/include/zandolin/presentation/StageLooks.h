#pragma once
// The full game's look of a stage (Look<N>.ini): its sky, its backdrops
// behind the field, its tile set's walls with edges and corners, and its
// darkness over the field. Drawing only: it reads the game and never
// changes it, and the walls' boxes stay those of the game's own pictures.

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "zandolin/formats/FileSource.h"
#include "zandolin/formats/Look.h"
#include "zandolin/presentation/SpriteTexture.h"
#include "zandolin/world/World.h"

namespace zandolin::presentation {

inline constexpr const char* kTileFolder = "pic\\tiles\\";
inline constexpr const char* kBackdropFolder = "pic\\backdrops\\";
inline constexpr const char* kMusicFolder = "music\\";
// The full game's own tracks besides the stages'.
inline constexpr const char* kTitleTrack = "title.ogg";
inline constexpr const char* kEndingTrack = "ending.ogg";
// The widest backdrop picture a look may use; wider ones are refused with a
// warning rather than made into a texture the size of a poster.
inline constexpr uint32_t kMaxBackdropSide = 4096;

// Whether a wall kind wears edges and corners from its tile set's sheet.
[[nodiscard]] constexpr bool HasEdges(int kind) noexcept { return kind == 1 || kind == 6; }

// The sheet cell of every wall (255 for kinds without edges), from its
// neighbours of the same kind one tile step away.
[[nodiscard]] std::vector<uint8_t> EdgeTilesOf(const std::vector<Wall>& walls);

class StageLooks {
 public:
  // Warnings go to warn, each a whole line naming the file (and line).
  StageLooks(platform::Video& device, std::function<void(const std::string&)> warn);
  ~StageLooks();
  StageLooks(const StageLooks&) = delete;
  StageLooks& operator=(const StageLooks&) = delete;

  // Reads the look of stageNo and its pictures when the stage is not the
  // one loaded last. Whatever is missing or bad stays plain.
  void LoadFor(FileSource& files, int32_t stageNo);
  // The next LoadFor reads the look again, whichever stage it is for.
  void Forget() {
    Reset();
    stage_ = 0;
  }
  // Works out the blocks' edges when the level's walls are new.
  void Prepare(const Level& map);

  [[nodiscard]] const formats::StageLook& Look() const { return look_; }
  [[nodiscard]] int32_t LoadedStage() const { return stage_; }

  // Whether QueueBack paints every pixel of the screen opaque, so the frame
  // need not be cleared first.
  [[nodiscard]] bool CoversScreen() const { return covers_; }
  // The sky and the backdrops, first in the frame.
  void QueueBack(TSXScene& scene, const World& g) const;
  // A wall in the tile set's picture; false when the set has none for it
  // (the game's own picture is drawn then).
  [[nodiscard]] bool QueueWall(TSXScene& scene, size_t index, const Wall& w, int32_t cameraX,
                               int32_t cameraY) const;
  // The tile set's water, or null.
  [[nodiscard]] const SpriteTexture* Water() const;
  // The darkness, last in the frame. ballPicture gives the light's centre.
  void QueueFront(TSXScene& scene, const World& g, const SpriteTexture* ballPicture) const;

 private:
  // A run of a row's texels that are not clear: one colour filled, copied
  // when every one is opaque, blended otherwise.
  enum class RunKind : uint8_t { Fill, Copy, Blend };
  struct Run {
    uint16_t Left = 0;
    uint16_t Right = 0;
    RunKind Kind = RunKind::Copy;
    uint32_t Colour = 0;  // of a fill
  };
  struct Layer {
    formats::BackdropLayer Spec;
    uint32_t Period = 0;  // the picture's width, at which a tiled layer repeats
    // Screen-tall, Period texels a row: below the picture a tiled layer's
    // last row carries on, so hills and towers stand on something; the
    // farthest tiled layer is laid on the sky. A row the same as the one
    // above it is kept once.
    std::vector<uint32_t> Texels;
    std::vector<uint32_t> RowAt;  // where each screen row's texels begin in Texels
    std::vector<Run> Runs;
    std::vector<uint32_t> RowRuns;  // where each row's runs begin in Runs, and one past the last row
    std::vector<bool> Hidden;       // rows a nearer layer fills from edge to edge
  };
  void Reset();
  static void AddRuns(std::vector<Run>& runs, const std::vector<uint32_t>& row);
  void MakeBackdrop();
  void MakeDarkness();
  void DrawBack(const platform::PixelView& to, int32_t cameraX) const;
  void DrawShade(const platform::PixelView& to, int32_t cx, int32_t cy) const;
  std::unique_ptr<SpriteTexture> LoadLookPicture(FileSource& files, const std::string& name,
                                                 const std::string& file, int line, bool keyed);

  platform::Video* device_;
  std::function<void(const std::string&)> warn_;
  int32_t stage_ = 0;
  std::string file_;
  formats::StageLook look_;
  std::array<std::unique_ptr<SpriteTexture>, PictureSizes::kWallKinds + 1> tiles_;
  std::vector<Layer> layers_;
  // The sky's colour a row, when no layer carries it; and its rows a layer
  // fills.
  std::vector<uint32_t> sky_;
  std::vector<bool> skyHidden_;
  // The darkness's alpha (0 to 255) over the field and its colour, and the
  // lit round's weights (WeightLanes) at up to kLargestMadeHole on a side.
  uint32_t shadeAlpha_ = 0;
  uint32_t shadeColour_ = 0;
  std::vector<uint32_t> hole_;
  int32_t holeSide_ = 0;
  bool covers_ = false;
  const Stage* edgesFor_ = nullptr;
  std::shared_ptr<const Stage> edgesKeep_;
  std::vector<uint8_t> edges_;
};

}  // namespace zandolin::presentation
