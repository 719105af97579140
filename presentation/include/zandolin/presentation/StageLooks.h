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
  // A rectangle of a strip drawn with one blend: copied where every texel
  // is opaque, blended where some are not.
  struct StripPiece {
    int32_t Left = 0;
    int32_t Top = 0;
    int32_t Right = 0;
    int32_t Bottom = 0;
    bool Opaque = false;
    bool operator==(const StripPiece&) const = default;
  };
  struct Layer {
    formats::BackdropLayer Spec;
    std::unique_ptr<SpriteTexture> Picture;
    // A tiled layer made once as tall as the screen (its last row carried
    // on down, the farthest one over the sky), and the pieces of it that
    // show: not clear, and not hidden by a nearer layer. Copied ones first.
    std::unique_ptr<SpriteTexture> Strip;
    uint32_t Period = 0;  // the picture's width, at which it repeats
    std::vector<StripPiece> Pieces;
  };
  void Reset();
  void MakeBackdrop();
  void MakeDarkness();
  [[nodiscard]] static std::vector<StripPiece> StripPieces(const std::vector<uint8_t>& alpha, uint32_t width,
                                                           const std::vector<bool>& hidden);
  void QueueStrip(TSXScene& scene, const Layer& layer, int32_t cameraX) const;
  // A rectangle of the darkness; colour when it could not be made.
  void QueueShade(TSXScene& scene, float x0, float y0, float x1, float y1, uint32_t colour) const;
  std::unique_ptr<SpriteTexture> LoadLookPicture(FileSource& files, const std::string& name,
                                                 const std::string& file, int line, bool keyed);

  platform::Video* device_;
  std::function<void(const std::string&)> warn_;
  int32_t stage_ = 0;
  std::string file_;
  formats::StageLook look_;
  std::array<std::unique_ptr<SpriteTexture>, PictureSizes::kWallKinds + 1> tiles_;
  std::vector<Layer> layers_;
  std::unique_ptr<SpriteTexture> white_;  // tinted by vertex colours: sky, shade
  std::unique_ptr<SpriteTexture> light_;  // the lit round about the ball
  std::unique_ptr<SpriteTexture> sky_;    // the gradient, screen-sized, when no strip carries it
  std::unique_ptr<SpriteTexture> shade_;  // the darkness or tint, screen-sized, one colour
  std::unique_ptr<SpriteTexture> hole_;   // the lit round about the ball at its drawn size
  bool covers_ = false;
  const Stage* edgesFor_ = nullptr;
  std::shared_ptr<const Stage> edgesKeep_;
  std::vector<uint8_t> edges_;
};

}  // namespace zandolin::presentation
