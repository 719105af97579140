/*
 * Draws the whole editor window anew each frame and turns input into changes of the stage
 * document. Start creates the GameView and opens a document; after that the caller feeds commands
 * to Run and calls Frame. An edit goes to Doc and then through State::Changed, which raises
 * Version and rebuilds the game's World, errors, warnings and enemy paths from the document's
 * texts. Tiles, proof and found way each remember a Version, so stale ones are known by
 * comparison. Test play has a World and files of its own and takes the stage view's place while it
 * is on.
 */
#include "EditorUi.h"

#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <optional>
#include <set>

#include "EnemyPaths.h"
#include "GameView.h"
#include "LookChoice.h"
#include "Minimap.h"
#include "Overview.h"
#include "PiecePanel.h"
#include "Pieces.h"
#include "Proof.h"
#include "ReplayKeys.h"
#include "StageCheck.h"
#include "StageDocument.h"
#include "StatsPanel.h"
#include "zandolin/formats/Bmp.h"
#include "zandolin/formats/Look.h"
#include "zandolin/formats/SafeWrite.h"
#include "zandolin/world/Game.h"
#include "zandolin/world/Kinds.h"
#include "zandolin/world/Level.h"
#include "zandolin/world/LevelLoader.h"
#include "zandolin/world/OpenStage.h"
#include "zandolin/world/Rules.h"

namespace zandolin::editor {
namespace {

constexpr float kPanelWidth = 330.0F;
// A tile here is one full game picture, because GameView draws exactly one client area at a time.
// It is not the stage's grid square, which is kTile.
constexpr int kTileW = ClientWidth;
constexpr int kTileH = ClientHeight;
// Tiles drawn anew per frame after a change; the rest follow in later
// frames, so the window keeps answering on a large stage.
constexpr int kTilesPerFrame = 4;
// The mouse wheel steps through these by index, so they must stay in rising order. ZoomIndex
// starts at 3, which is 1.0.
constexpr std::array<float, 6> kZooms{0.125F, 0.25F, 0.5F, 1.0F, 2.0F, 3.0F};

// Indexed by the wall's kind number, which starts at 1, so slot 0 is empty.
const std::array<const char*, 13> kWallNames{"",
                                             "block",
                                             "water",
                                             "spikes",
                                             "heal item",
                                             "bouncer",
                                             "brick",
                                             "goal",
                                             "conveyor left",
                                             "conveyor right",
                                             "spring",
                                             "checkpoint (full game)",
                                             "hint sign (full game)"};
// What each hint number shows; any other shows nothing.
constexpr const char* kHintNames =
    "1 rolling, 2 jumping, 3 the held jump, 4 Space, 5 swimming, 6 pausing; 0: none";
const std::array<const char*, 8> kEnemyNames{
    "", "hopper", "walker", "chaser", "dash chaser", "bouncing flier", "moving platform", "crusher"};

enum class ToolKind : uint8_t { Select, Wall, Enemy, Ball, Erase, Piece };
// What a click in the view does. Number is the kind to place for Wall and Enemy and 0 for the
// others; the comparison lets the palette mark the button of the current tool.
struct Tool {
  ToolKind Kind = ToolKind::Select;
  int32_t Number = 0;
  friend bool operator==(const Tool&, const Tool&) = default;
};

// The game's files held in memory, found in any letter case as the game
// finds its files (it counts stages by "map2.txt").
class MemoryFiles final : public FileSource {
 public:
  void Put(const std::string& name, std::string bytes) { files_[Lower(name)] = std::move(bytes); }
  // Gives empty text for a missing file, where Read tells a missing file from an empty one.
  [[nodiscard]] std::string Get(const std::string& name) const {
    const auto it = files_.find(Lower(name));
    return it == files_.end() ? std::string() : it->second;
  }
  std::optional<std::string> Read(std::string_view name) override {
    const auto it = files_.find(Lower(std::string(name)));
    return it == files_.end() ? std::nullopt : std::optional<std::string>(it->second);
  }
  bool Exists(std::string_view name) override { return files_.count(Lower(std::string(name))) != 0; }

 private:
  // Folds only A to Z, whatever the locale. Every access goes through it, so "Map2.txt" and
  // "map2.txt" are one entry and a second Put under either name replaces the first.
  static std::string Lower(std::string s) {
    for (char& c : s) {
      if (c >= 'A' && c <= 'Z') {
        c = static_cast<char>(c - 'A' + 'a');
      }
    }
    return s;
  }
  std::map<std::string, std::string> files_;
};

void Heading(const char* text) {
  ImGui::Spacing();
  ImGui::Separator();
  ImGui::TextUnformatted(text);
}

// One drawn picture of the stage. Version 0 is older than any the editor uses, as its count starts
// at 1, so a fresh entry is always drawn.
struct Tile {
  void* Texture = nullptr;
  uint64_t Version = 0;
};

// Reorders 0xAARRGGBB into ImGui's packing: 0xFF40C0FF gives red 0x40, green 0xC0, blue 0xFF,
// fully opaque.
ImU32 Colour(uint32_t argb) {
  return IM_COL32((argb >> 16U) & 0xFFU, (argb >> 8U) & 0xFFU, argb & 0xFFU, (argb >> 24U) & 0xFFU);
}

}  // namespace

// Everything the editor knows. Textures and Files are borrowed and must outlive it. View and Doc
// are empty until Editor::Start has succeeded, and most methods here use them without asking.
struct Editor::State {
  TextureStore& Textures;
  FileSource& Files;
  std::unique_ptr<GameView> View;
  std::optional<StageDocument> Doc;
  std::vector<Problem> Errors;             // what the game would refuse in the stage as it stands
  std::vector<checker::Finding> Warnings;  // what loads but cannot work as meant
  // Each enemy's first seconds, and where the ball gets out of the stage.
  std::vector<EnemyPath> Paths;
  std::optional<checker::WayOut> BallWayOut;
  bool ShowPaths = true;
  bool ShowMinimap = true;
  Minimap Map;
  ImVec2 MapOrigin;
  ImVec2 MapSize;
  PiecePanel Pieces;
  std::optional<TileBox> Box;  // the box last selected, for saving as a piece
  StatsPanel Stats;
  std::array<char, 81> NameText{};
  bool NameEditing = false;
  World Built;           // the stage as the game builds it, for drawing
  uint64_t Version = 1;  // counts changes; tiles older than it are drawn again
  std::map<std::pair<int64_t, int64_t>, Tile> Tiles;
  // Slot 0 is the ball, 1 to 10 the walls and 11 to 17 the enemies. A picture that could not be
  // loaded leaves a null in its slot.
  std::vector<void*> Icons;  // palette pictures by slot
  std::array<ImVec2, 19> IconSizes{};

  // The view: the world point at the view's top-left, and the zoom.
  double Left = 0.0;
  double Top = 0.0;
  int ZoomIndex = 3;
  bool ShowGrid = true;
  bool ShowCamera = true;
  ImVec2 ViewOrigin;
  ImVec2 ViewSize;

  Tool Current;
  // Objects are named by layer and index, so deleting or inserting can make an entry point at
  // another object. Code that does either clears the selection or replaces it.
  std::vector<ObjectRef> Selection;
  std::vector<StageObject> Clipboard;
  // Runs parallel to Clipboard: entry i is the layer that object i came from.
  std::vector<Layer> ClipboardLayers;
  // A drag in the view: box selection or moving the selection.
  enum class Drag : uint8_t { None, Box, Move, Paint, Pan, Fill, Erase } Dragging = Drag::None;
  ImVec2 DragStartScreen;
  double DragStartX = 0;
  double DragStartY = 0;
  // The tiles already handled in the present stroke, shared by painting and erasing and emptied
  // when either starts.
  std::set<std::pair<int32_t, int32_t>> Painted;
  // Where the pointer last was over the stage: room is made there, even
  // from the panel's buttons.
  bool PointerSeen = false;
  int32_t PointerX = 0;
  int32_t PointerY = 0;
  int RoomTiles = 1;

  // The proof that the stage can be cleared, and the way it found.
  Proof Prover;
  // The Version the search was started with; a result that comes back under another Version
  // belongs to a stage that no longer exists.
  uint64_t ProofVersion = 0;
  std::optional<checker::BallTrack> Track;
  std::string TrackReplay;
  // The way is shown only while this equals Version, so an edit or opening another stage hides it
  // without clearing it.
  uint64_t TrackVersion = 0;

  // Test play: the stage played in the view by the game's rules.
  struct {
    bool On = false;
    bool FromStart = true;
    bool Over = false;  // cleared or game over; the picture stays
    World Game;
    MemoryFiles Files;           // the stage as it stood when play began
    // Compared with the present keys to find what was pressed or let go.
    KeyInput Held;               // the keys down before this frame
    std::vector<KeyInput> Keys;  // one per play frame, for the replay
    double Due = 0.0;            // seconds until the next frame
    std::vector<uint32_t> Pixels;
    void* Texture = nullptr;
    std::string Result;
    std::string Replay;  // the run from program start, when it cleared
  } Play;

  // The looks on offer and the stage's own look file, read when a stage is
  // opened and when its look is changed.
  std::vector<LookChoice> Looks;
  std::optional<std::string> StageLook;

  std::string Status;
  // Set while the question about unsaved changes is due; Closed is what really ends the program.
  bool AskingToClose = false;
  bool Closed = false;
  // Cleared when a stage is opened, so the next frame moves the view to the ball's start.
  bool Centred = false;
  int32_t OpenNumber = 1;

  State(TextureStore& t, FileSource& f) : Textures(t), Files(f), Map(t) {}

  [[nodiscard]] float Zoom() const { return kZooms.at(static_cast<size_t>(ZoomIndex)); }

  // To be called after every change to the document. Without it the view, the problem list and the
  // enemy paths would go on showing the stage as it was.
  void Changed() {
    ++Version;
    Rebuild();
  }

  // The game's files of this folder with stage N as the editor has it, for
  // playing a replay through the game's rules.
  MemoryFiles StageFiles() {
    MemoryFiles files;
    const int32_t n = Doc->Stage();
    for (int32_t k = 1;; ++k) {
      const std::string map = "Map" + std::to_string(k) + ".txt";
      const std::string enemy = "Enemy" + std::to_string(k) + ".txt";
      // The edited texts are used for this stage instead of the files on disk, so unsaved changes
      // are played and proved too.
      if (k == n) {
        files.Put(map, Doc->MapText());
        files.Put(enemy, Doc->EnemyText());
        continue;
      }
      auto mapText = Files.Read(map);
      if (!mapText) {
        break;
      }
      files.Put(map, std::move(*mapText));
      // A missing enemy file is left out and does not end the loop; only a missing map does.
      if (auto enemyText = Files.Read(enemy)) {
        files.Put(enemy, std::move(*enemyText));
      }
    }
    // The pictures go along because the game's rules read sizes from them.
    std::vector<std::string> pictures{"pic\\ball1.bmp"};
    for (int k = 1; k <= PictureSizes::kWallKinds; ++k) {
      pictures.push_back("pic\\W" + std::to_string(k) + ".bmp");
    }
    for (int k = 1; k <= PictureSizes::kEnemyKinds; ++k) {
      pictures.push_back("pic\\E" + std::to_string(k) + ".bmp");
    }
    for (const std::string& name : pictures) {
      std::string bytes;
      std::string reason;
      // A picture that cannot be read is skipped, and its reason dropped; the caller learns
      // nothing of it.
      if (formats::ReadBmpFile(Files, name, bytes, reason)) {
        files.Put(name, std::move(bytes));
      }
    }
    return files;
  }

  // The same button and key start and stop the search. A stage with errors is refused before the
  // solver is started.
  void StartProof() {
    if (Prover.State() == Proof::Status::Running) {
      Prover.Cancel();
      Status = "The search was stopped";
      return;
    }
    if (!Errors.empty()) {
      Status = "The game refuses this stage as it stands; mend its errors first";
      return;
    }
    std::string error;
    if (!Prover.Start(Proof::FindSolver(), ".", Doc->Stage(), Doc->MapText(), Doc->EnemyText(), error)) {
      Status = error;
      return;
    }
    // Remembered so that FollowProof can tell whether the stage was edited while the search ran.
    ProofVersion = Version;
    Status = "Searching for a way through the stage...";
  }

  // Called once a frame. It acts only in the frame where the search turns from Running to Found,
  // so the result is taken over once; other endings are shown through the prover's own message.
  void FollowProof() {
    const Proof::Status before = Prover.State();
    Prover.Poll();
    if (before != Proof::Status::Running || Prover.State() != Proof::Status::Found) {
      return;
    }
    MemoryFiles files = StageFiles();
    checker::BallTrack track;
    std::string error;
    // The solver's keys are played back through the game's rules before they are believed, which
    // also yields the ball's positions to draw. The version is tested first, as the keys fit only
    // the stage they were searched for.
    if (ProofVersion == Version && checker::TrackReplay(files, Doc->Stage(), Prover.Replay(), track, error)) {
      Track = std::move(track);
      TrackReplay = Prover.Replay();
      TrackVersion = Version;
      Stats.Measure(files, View->Pictures(), Doc->Stage(), TrackReplay, Version, "the solver's way");
      Status = "Cleared: the found way is drawn over the stage";
    } else {
      Status = ProofVersion == Version ? error : "The stage changed during the search; prove it again";
    }
  }

  // Writes the way last found or played to replays/StageN.replay, keeping the previous file. A
  // failure to create the folder is not reported by itself: the write after it then fails and says
  // why.
  void SaveReplay() {
    if (!Track || TrackReplay.empty()) {
      return;
    }
    std::error_code ec;
    std::filesystem::create_directories("replays", ec);
    const std::filesystem::path path = "replays/Stage" + std::to_string(Doc->Stage()) + ".replay";
    std::string error;
    formats::WriteOptions keep;
    keep.KeepBackup = true;
    if (formats::WriteFileSafely(path, TrackReplay, keep, error)) {
      // The replay fits the stage as edited, so the user is reminded when that stage is not on
      // disk yet.
      Status = "Saved " + path.string() + (Doc->Modified() ? "; save the stage too" : "");
    } else {
      Status = "Replay not saved: " + error;
    }
  }

  // Starts a run in a fresh World on a copy of the files, so editing done meanwhile cannot change
  // the run. Starting again during a run simply begins anew; the texture is kept and overwritten.
  void StartPlay(bool fromStart) {
    if (!Errors.empty()) {
      Status = "The game refuses this stage as it stands; mend its errors first";
      return;
    }
    Play.Files = StageFiles();
    MemoryFiles& files = Play.Files;
    Play.Game = World();
    // No key counts as held at the start, so one that is already down reaches the game as a press
    // in the first frame.
    Play.Held = KeyInput{};
    World& g = Play.Game;
    g.Pictures = View->Pictures();
    // Left empty for a run from the start, which leaves the ball where the stage puts it.
    std::optional<BallPlace> ballAt;
    if (!fromStart) {
      const auto [wx, wy] = ToWorld(ImGui::GetIO().MousePos);
      const Point p = SnapBall(static_cast<int32_t>(std::floor(wx)), static_cast<int32_t>(std::floor(wy)));
      ballAt = BallPlace{p.X, p.Y};
    }
    // The errors were refused above.
    (void)OpenStageInPlay(g, files, Doc->Stage(), ballAt);
    Play.FromStart = fromStart;
    Play.Keys.clear();
    Play.Due = 0.0;
    Play.Over = false;
    Play.Result.clear();
    Play.Replay.clear();
    Play.On = true;
    Status = "Test play: arrows and Space as in the game; Esc returns to editing";
  }

  // Leaves the World, the picture and any replay in place; StartPlay resets what the next run
  // needs.
  void StopPlay() {
    Play.On = false;
    Status = "Back to editing";
  }

  [[nodiscard]] KeyInput HeldKeys() const {
    KeyInput keys;
    keys.Left = ImGui::IsKeyDown(ImGui::GetKeyIndex(ImGuiKey_LeftArrow));
    keys.Right = ImGui::IsKeyDown(ImGui::GetKeyIndex(ImGuiKey_RightArrow));
    keys.Up = ImGui::IsKeyDown(ImGui::GetKeyIndex(ImGuiKey_UpArrow));
    keys.Space = ImGui::IsKeyDown(ImGui::GetKeyIndex(ImGuiKey_Space));
    return keys;
  }

  // Turns elapsed time into whole game frames. Due counts down to the next one: from 0, a display
  // frame of 16 ms makes it -0.016, one game frame runs and Due becomes 0.017, so the next display
  // frame runs none.
  void PlayFrames() {
    if (Play.Over) {
      return;
    }
    Play.Due -= static_cast<double>(ImGui::GetIO().DeltaTime);
    // A frame every 33 ms; after a stall at most two at once.
    for (int n = 0; n < 2 && Play.Due <= 0.0 && !Play.Over; ++n) {
      Play.Due += 0.033;
      // The keys go to the game as the window would hand them over: a
      // down or up event for each change since the last frame.
      const KeyInput keys = HeldKeys();
      std::vector<formats::KeyEvent> events;
      // Must compare with the old Held before that is overwritten on the next line, or no change
      // would ever be seen.
      AppendKeyChanges(Play.Held, keys, events);
      Play.Held = keys;
      // Exactly one entry for each RunFrame call; the replay made at the end depends on entry i
      // being play frame i.
      Play.Keys.push_back(keys);
      World& g = Play.Game;
      const FrameResult result = RunFrame(g, events, Play.Files);
      // In any other case the last picture of the field stays on the screen.
      if (result.Picture == Shown::Field) {
        std::string error;
        if (View->Draw(g, true, Play.Pixels, error)) {
          Play.Texture = Textures.Upload(Play.Pixels, ClientWidth, ClientHeight, Play.Texture);
        }
      }
      if (g.State == GameState::Clear) {
        FinishPlay(true);
      } else if (g.State == GameState::GameOver) {
        FinishPlay(false);
      }
    }
    // Drops what two frames could not catch up. After a stall of 200 ms from 0, Due is -0.2 +
    // 0.066 = -0.134 and is reset, where a debt of 34 ms is kept and made good.
    if (Play.Due < -0.1) {
      Play.Due = 0.0;
    }
  }

  // Ends the run, but leaves Play.On set so the last picture stays with its result. Only a cleared
  // run that began at the start can become a replay, since a replay has no way to put the ball
  // elsewhere.
  void FinishPlay(bool cleared) {
    Play.Over = true;
    const Ball& ball = Play.Game.CurrentLevel->Ball;
    const std::string frames = std::to_string(Play.Keys.size());
    if (!cleared) {
      Play.Result = "Game over after " + frames + " frames. Esc: back to editing";
      return;
    }
    Play.Result =
        "Cleared in " + frames + " frames, life " + std::to_string(static_cast<int>(ball.Life)) + ".";
    if (!Play.FromStart) {
      Play.Result += " Esc: back to editing (a run from the pointer cannot be a replay)";
      return;
    }
    // The run as a replay from program start: the stage chosen on the title,
    // then the keys as they were held, frame by frame.
    const formats::TitleOpening opening = formats::OpenStage(Doc->Stage());
    // The first line is a comment recording how the run went; the events follow, one to a line.
    std::string text = "# Stage " + std::to_string(Doc->Stage()) +
                       ": played in the stage editor, cleared at play frame " + frames + ", life " +
                       std::to_string(static_cast<int>(ball.Life)) + "\n";
    for (const formats::ReplayEvent& e : opening.Events) {
      text += formats::FormatReplayEvent(e) + "\n";
    }
    // The opening's first play frame is passed on with the keys, because replay frames count from
    // program start and the recorded keys count from the start of play.
    for (const formats::ReplayEvent& e : solver::KeysForFrames(Play.Keys, opening.FirstPlayFrame)) {
      text += formats::FormatReplayEvent(e) + "\n";
    }
    // Kept only if it clears when played from program start, as the check will.
    MemoryFiles files = StageFiles();
    checker::BallTrack track;
    std::string error;
    // The track must also end in a cleared step: replaying without an error is not enough. Only
    // then is Play.Replay filled, and that is what lets Enter save the run.
    if (checker::TrackReplay(files, Doc->Stage(), text, track, error) && !track.Steps.empty() &&
        track.Steps.back().Clear) {
      Play.Replay = text;
      Play.Result += " Enter: keep the run as the stage's replay; Esc: back to editing";
    } else {
      Play.Result += " Esc: back to editing";
    }
  }

  // Makes the played run the current way, so it is also drawn over the stage, and then saves it as
  // a found way is saved.
  void SaveRunAsReplay() {
    TrackReplay = Play.Replay;
    MemoryFiles files = StageFiles();
    checker::BallTrack track;
    std::string error;
    if (checker::TrackReplay(files, Doc->Stage(), TrackReplay, track, error)) {
      Track = std::move(track);
      TrackVersion = Version;
    }
    SaveReplay();
    // Emptied so that a second Enter does nothing.
    Play.Replay.clear();
    // SaveReplay reports through Status, which is copied here because the result is what the user
    // reads over the picture.
    Play.Result = Status + ". Esc: back to editing";
  }

  void DrawPlay(ImDrawList* dl) {
    // The game's 800 x 600 picture, as large as the view allows.
    const float scale = std::max(0.25F, std::min(ViewSize.x / ClientWidth, ViewSize.y / ClientHeight));
    const float w = ClientWidth * scale;
    const float h = ClientHeight * scale;
    const ImVec2 at(ViewOrigin.x + (ViewSize.x - w) / 2, ViewOrigin.y + (ViewSize.y - h) / 2);
    dl->AddRectFilled(ViewOrigin, ImVec2(ViewOrigin.x + ViewSize.x, ViewOrigin.y + ViewSize.y),
                      IM_COL32(0, 0, 0, 255));
    if (Play.Texture != nullptr) {
      dl->AddImage(Play.Texture, at, ImVec2(at.x + w, at.y + h));
    }
    if (!Play.Result.empty()) {
      const ImVec2 size = ImGui::CalcTextSize(Play.Result.c_str());
      const ImVec2 text(at.x + (w - size.x) / 2, at.y + h / 2);
      dl->AddRectFilled(ImVec2(text.x - 8, text.y - 6), ImVec2(text.x + size.x + 8, text.y + size.y + 6),
                        IM_COL32(0, 0, 0, 200));
      dl->AddText(text, IM_COL32(255, 255, 255, 255), Play.Result.c_str());
    }
  }

  void PlayPanel() {
    Heading("Test play");
    if (ImGui::Button("From the start (F5)")) {
      StartPlay(true);
    }
    ImGui::SameLine();
    if (ImGui::Button("Ball at the pointer (F6)")) {
      StartPlay(false);
    }
    if (Play.On) {
      ImGui::TextWrapped("%s", Play.Result.empty() ? "playing; Esc returns to editing" : Play.Result.c_str());
    }
  }

  // Draws the way found or played, as long as the stage has not changed since.
  void DrawTrack(ImDrawList* dl) {
    if (!Track || TrackVersion != Version) {
      return;
    }
    const auto& steps = Track->Steps;
    for (size_t i = 1; i < steps.size(); ++i) {
      // A dark line of 4 pixels under a white one of 2 leaves a dark edge on both sides, so the
      // way shows on bright and dark ground.
      dl->AddLine(ToScreen(steps[i - 1].X, steps[i - 1].Y), ToScreen(steps[i].X, steps[i].Y),
                  IM_COL32(30, 30, 30, 255), 4.0F);
      dl->AddLine(ToScreen(steps[i - 1].X, steps[i - 1].Y), ToScreen(steps[i].X, steps[i].Y),
                  IM_COL32(255, 255, 255, 255), 2.0F);
    }
    // A second pass, so that no later line covers a marker. Where a step is both hurt and clear,
    // the larger yellow square hides the red one.
    for (const auto& step : steps) {
      const ImVec2 at = ToScreen(step.X, step.Y);
      if (step.Hurt) {
        dl->AddRectFilled(ImVec2(at.x - 4, at.y - 4), ImVec2(at.x + 4, at.y + 4), IM_COL32(255, 40, 40, 255));
      }
      if (step.Clear) {
        dl->AddRectFilled(ImVec2(at.x - 6, at.y - 6), ImVec2(at.x + 6, at.y + 6),
                          IM_COL32(255, 224, 32, 255));
      }
    }
  }

  void ProofPanel() {
    PlayPanel();
    Heading("Prove it can be cleared");
    const bool running = Prover.State() == Proof::Status::Running;
    if (ImGui::Button(running ? "Stop the search (F7)" : "Prove it can be cleared (F7)")) {
      StartProof();
    }
    if (Prover.State() != Proof::Status::Idle) {
      ImGui::TextWrapped("%s", Prover.Message().c_str());
    }
    // The button vanishes once the stage is edited, so an outdated way cannot be saved from here.
    if (Track && TrackVersion == Version) {
      if (ImGui::Button("Save the way as the stage's replay")) {
        SaveReplay();
      }
    }
  }

  // The stage as the game would build it from what a save would write.
  void Rebuild() {
    // Holds just this stage's two texts, taken from the document, so the checks see exactly what
    // saving would produce.
    MemoryFiles files;
    const int32_t n = Doc->Stage();
    files.Put("Map" + std::to_string(n) + ".txt", Doc->MapText());
    files.Put("Enemy" + std::to_string(n) + ".txt", Doc->EnemyText());
    Errors = CheckLevelTexts(n, files.Get("Map" + std::to_string(n) + ".txt"),
                             files.Get("Enemy" + std::to_string(n) + ".txt"));
    // Always built from nothing, so nothing of the previous state can linger in the picture.
    Built = World();
    Built.Pictures = View->Pictures();
    // Built even with errors, which are listed above, so the view shows what
    // the game read up to them.
    (void)OpenStageInPlay(Built, files, n);
    // A picture of the stage, not of play: no life bar over it.
    Built.Life.Visible = false;
    // Cleared before the test, so a stage that now has errors does not keep warnings and paths
    // from its last good state.
    Warnings.clear();
    Paths.clear();
    BallWayOut.reset();
    // The warnings and simulations need a stage that loaded whole; with errors the world may end
    // in the middle.
    if (Errors.empty()) {
      Warnings = checker::StageWarnings(Built, n);
      Paths = SimulateEnemies(Built);
      BallWayOut = checker::FindWayOut(Built);
    }
    // Selections may point past the end after an undo.
    std::erase_if(Selection, [&](const ObjectRef& r) {
      return r.Index >= (r.Of == Layer::Wall ? Doc->Content().Walls.size() : Doc->Content().Enemies.size());
    });
  }

  // Subtracts in double before narrowing to float, which keeps far-off places of a large stage
  // exact. With Left 100 and zoom 2, world x 125 lies 50 pixels from the view's edge.
  [[nodiscard]] ImVec2 ToScreen(double x, double y) const {
    return {ViewOrigin.x + static_cast<float>((x - Left) * Zoom()),
            ViewOrigin.y + static_cast<float>((y - Top) * Zoom())};
  }
  // The inverse of ToScreen. The result has fractions and may be negative, so callers round it
  // with floor and not with a cast, which would pull -0.5 to 0.
  [[nodiscard]] std::pair<double, double> ToWorld(ImVec2 p) const {
    return {Left + (p.x - ViewOrigin.x) / Zoom(), Top + (p.y - ViewOrigin.y) / Zoom()};
  }

  // Where the object's picture lies, in world pixels.
  [[nodiscard]] std::array<int64_t, 4> Extent(const StageObject& o, Layer layer) const {
    const PictureSizes& p = View->Pictures();
    const uint8_t kind = o.GameKind();
    // Kinds without a picture of their own count as 32 by 32, so they can still be seen, clicked
    // and selected.
    int64_t w = 32;
    int64_t h = 32;
    if (layer == Layer::Wall && PictureSizes::HasWallPicture(kind)) {
      w = p.Wall[kind].Width;
      h = p.Wall[kind].Height;
    } else if (layer == Layer::Enemy && kind == kCrusher) {
      // The crusher is taken as 50 wide whatever its picture's width, as the preview under the
      // pointer does too.
      w = 50;
      h = p.Enemy[kind].Height;
    } else if (layer == Layer::Enemy && PictureSizes::HasEnemyPicture(kind)) {
      w = p.Enemy[kind].Width;
      h = p.Enemy[kind].Height;
    }
    return {o.X, o.Y, o.X + w, o.Y + h};
  }

  // The topmost object under a world point: enemies over walls, later over
  // earlier, as the game draws them.
  [[nodiscard]] std::optional<ObjectRef> ObjectAt(double x, double y) const {
    const auto hit = [&](const StageObject& o, Layer layer) {
      const auto e = Extent(o, layer);
      // Left and top edges belong to the object, right and bottom ones do not, so two walls side
      // by side never both claim a point. Broken lines cannot be hit.
      return !o.Broken && x >= static_cast<double>(e[0]) && x < static_cast<double>(e[2]) &&
             y >= static_cast<double>(e[1]) && y < static_cast<double>(e[3]);
    };
    const auto& c = Doc->Content();
    // Counts down from the end; the test reads i and then lowers it, which is right for an empty
    // list and for index 0 of an unsigned type.
    for (size_t i = c.Enemies.size(); i-- > 0;) {
      if (hit(c.Enemies[i], Layer::Enemy)) {
        return ObjectRef{Layer::Enemy, i};
      }
    }
    for (size_t i = c.Walls.size(); i-- > 0;) {
      if (hit(c.Walls[i], Layer::Wall)) {
        return ObjectRef{Layer::Wall, i};
      }
    }
    return std::nullopt;
  }

  // Half the view is divided by the zoom to get world pixels: a view 800 wide at zoom 0.5 shows
  // 1600, so Left becomes x - 800.
  void CentreOn(double x, double y) {
    Left = x - ViewSize.x / 2.0 / Zoom();
    Top = y - ViewSize.y / 2.0 / Zoom();
  }

  void LoadIcons() {
    const auto load = [&](const std::string& name, size_t slot) {
      GameView::Picture picture;
      std::string error;
      void* texture = nullptr;
      if (GameView::LoadPicture(Files, name, picture, error)) {
        texture = Textures.Upload(picture.Argb, picture.Width, picture.Height, nullptr);
        IconSizes[slot] = ImVec2(static_cast<float>(picture.Width), static_cast<float>(picture.Height));
      }
      // Pushed even when loading failed, since the position in Icons is the slot number. The calls
      // below must therefore run in slot order without gaps.
      Icons.push_back(texture);
    };
    load("pic\\ball1.bmp", 0);
    for (int n = 1; n <= 10; ++n) {
      load("pic\\W" + std::to_string(n) + ".bmp", static_cast<size_t>(n));
    }
    for (int n = 1; n <= 7; ++n) {
      load("pic\\E" + std::to_string(n) + ".bmp", static_cast<size_t>(10 + n));
    }
  }

  // Whether it worked shows in Doc->Modified() afterwards, which ClosePopup relies on.
  void Save() {
    std::string error;
    if (Doc->Save(error)) {
      Status = "Saved " + Doc->MapPath().filename().string() + " and " +
               Doc->EnemyPath().filename().string() + " (the previous files kept as .bak)";
      // Flushed at once, so a program reading the output through a pipe sees each save as it
      // happens.
      std::printf("saved %s %s\n", Doc->MapPath().string().c_str(), Doc->EnemyPath().string().c_str());
      std::fflush(stdout);
    } else {
      Status = "Not saved: " + error;
    }
  }

  // Copies the objects themselves, not their indexes, so the clipboard survives later edits and
  // even opening another stage.
  void Copy() {
    Clipboard.clear();
    ClipboardLayers.clear();
    for (const ObjectRef& r : Selection) {
      Clipboard.push_back(Doc->Object(r));
      ClipboardLayers.push_back(r.Of);
    }
    Status = std::to_string(Clipboard.size()) + " copied";
  }

  // Inserts or removes whole columns or rows at the tile where the pointer last was over the
  // stage. That place is remembered because the panel's buttons are pressed with the pointer
  // elsewhere.
  void MakeRoom(bool insert, Axis axis) {
    if (!PointerSeen) {
      Status = "Point at the stage first: room is made where the pointer is";
      return;
    }
    const bool columns = axis == Axis::Columns;
    const int32_t at = TileOrigin(columns ? PointerX : PointerY);
    // Clamped here too, since a key command can come without the panel having put the field in
    // range. A count of 1 reads "1 column", 3 reads "3 columns".
    const int32_t count = std::clamp(RoomTiles, 1, 1000);
    const std::string what = std::to_string(count) + (columns ? " column" : " row") + (count == 1 ? "" : "s");
    const std::string where = std::string(columns ? "x " : "y ") + std::to_string(at);
    if (insert) {
      Doc->InsertRoom(axis, at, count);
      Status = "Inserted " + what + " at " + where;
    } else {
      const size_t removed = Doc->RemoveRoom(axis, at, count);
      Status = "Removed " + what + " from " + where + " with " + std::to_string(removed) + " object" +
               (removed == 1 ? "" : "s") + " in them";
    }
    // The document's lists may have been renumbered, so old indexes are not kept.
    Selection.clear();
    Changed();
  }

  void ViewBallStart() {
    const auto& v = Doc->Content().Values;
    const auto x = v[static_cast<size_t>(Parameter::StartX)];
    const auto y = v[static_cast<size_t>(Parameter::StartY)];
    // A start value that could not be read leaves the view where it is.
    if (x && y) {
      CentreOn(static_cast<double>(*x), static_cast<double>(*y));
    }
  }

  // Goes to the first goal in the file's order when there are several.
  void ViewGoal() {
    for (const StageObject& w : Doc->Content().Walls) {
      if (!w.Broken && w.GameKind() == kGoal) {
        CentreOn(static_cast<double>(w.X), static_cast<double>(w.Y));
        return;
      }
    }
    Status = "This stage has no goal";
  }

  // Puts the copied group's upper left corner in the pointer's tile and selects what was pasted,
  // so it can be dragged on from there.
  void PasteAtPointer() {
    if (Clipboard.empty()) {
      return;
    }
    // Smallest x and smallest y are found apart; they may come from two different objects.
    int32_t minX = Clipboard.front().X;
    int32_t minY = Clipboard.front().Y;
    for (const StageObject& o : Clipboard) {
      minX = std::min(minX, o.X);
      minY = std::min(minY, o.Y);
    }
    const auto [wx, wy] = ToWorld(ImGui::GetMousePos());
    // Shifted by whole tiles, so pasted walls stay on the grid.
    const int32_t dx = TileOrigin(static_cast<int32_t>(std::floor(wx))) - TileOrigin(minX);
    const int32_t dy = TileOrigin(static_cast<int32_t>(std::floor(wy))) - TileOrigin(minY);
    Selection = Doc->Paste(Clipboard, ClipboardLayers, dx, dy);
    Changed();
  }

  // Places one object with the current tool. For walls it is called on every frame of a stroke,
  // for enemies and the ball once a click, so only the wall case guards against repeats.
  void Place(double wx, double wy) {
    const auto x = static_cast<int32_t>(std::floor(wx));
    const auto y = static_cast<int32_t>(std::floor(wy));
    switch (Current.Kind) {
      case ToolKind::Wall: {
        const Point p = SnapWall(Current.Number, x, y);
        // Painting over a tile twice puts one wall there.
        if (!Painted.insert({p.X, p.Y}).second) {
          return;
        }
        const auto& walls = Doc->Content().Walls;
        // Painted knows only the present stroke; this looks for the same wall from earlier ones. A
        // wall of another kind at the same place does not count, so the new one is added beside
        // it.
        const bool there = std::any_of(walls.begin(), walls.end(), [&](const StageObject& w) {
          return !w.Broken && w.X == p.X && w.Y == p.Y && w.Kind == Current.Number;
        });
        if (!there) {
          Selection = {Doc->Place(Layer::Wall, Current.Number, p.X, p.Y)};
          Changed();
        }
        break;
      }
      case ToolKind::Enemy: {
        const Point p = SnapEnemy(Current.Number, x, y);
        Selection = {Doc->Place(Layer::Enemy, Current.Number, p.X, p.Y)};
        Changed();
        break;
      }
      case ToolKind::Ball: {
        const Point p = SnapBall(x, y);
        Doc->SetBallStart(p.X, p.Y);
        Changed();
        break;
      }
      // These tools are dealt with in ViewInput and need nothing here.
      case ToolKind::Select:
      case ToolKind::Erase:
      case ToolKind::Piece:
        break;
    }
  }

  // Covers the view with cached pictures of the stage, each one client area in size. At most a few
  // outdated ones are renewed per frame; until its turn comes, a tile shows its older picture.
  void DrawTiles(ImDrawList* dl) {
    const double z = Zoom();
    const double right = Left + ViewSize.x / z;
    const double bottom = Top + ViewSize.y / z;
    // floor keeps tiles left of and above the origin right: Left = -1 belongs to tile -1, where a
    // plain cast would give 0.
    const auto firstX = static_cast<int64_t>(std::floor(Left / kTileW));
    const auto firstY = static_cast<int64_t>(std::floor(Top / kTileH));
    int budget = kTilesPerFrame;
    std::vector<uint32_t> pixels;
    for (int64_t ty = firstY; static_cast<double>(ty * kTileH) < bottom; ++ty) {
      for (int64_t tx = firstX; static_cast<double>(tx * kTileW) < right; ++tx) {
        Tile& tile = Tiles[{tx, ty}];
        // A tile that has no picture yet is drawn even when the budget is spent, so the view never
        // shows holes while scrolling. That can take the budget below zero, which does no harm.
        if (tile.Version != Version && (budget > 0 || tile.Texture == nullptr)) {
          --budget;
          // The tile is made by moving the built world's camera to it. Nothing else relies on that
          // camera, so it is not put back.
          Built.CameraX = static_cast<int32_t>(tx * kTileW);
          Built.CameraY = static_cast<int32_t>(ty * kTileH);
          std::string error;
          if (View->Draw(Built, false, pixels, error)) {
            tile.Texture = Textures.Upload(pixels, kTileW, kTileH, tile.Texture);
            // Marked current only after a successful draw; a failed one is tried again next frame.
            tile.Version = Version;
          }
        }
        if (tile.Texture != nullptr) {
          dl->AddImage(
              tile.Texture, ToScreen(static_cast<double>(tx * kTileW), static_cast<double>(ty * kTileH)),
              ToScreen(static_cast<double>((tx + 1) * kTileW), static_cast<double>((ty + 1) * kTileH)));
        }
      }
    }
  }

  // Draws all that lies over the stage picture, from the grid up to the preview at the pointer. It
  // must run while the view's button is still the last item submitted, because the hover tests
  // here and in the piece preview ask about that item.
  void DrawOverlays(ImDrawList* dl) {
    const double z = Zoom();
    if (ShowGrid && z >= 0.5) {
      // Thin filled boxes rather than lines: a software renderer draws long
      // thin line triangles with pieces missing.
      const ImU32 grid = IM_COL32(0, 0, 0, 40);
      // Starts at the grid line at or left of the view's edge, so the lines stay fixed to the
      // stage while it is scrolled.
      for (double x = std::floor(Left / kTile) * kTile; x < Left + ViewSize.x / z; x += kTile) {
        const ImVec2 top = ToScreen(x, Top);
        dl->AddRectFilled(ImVec2(std::floor(top.x), ViewOrigin.y),
                          ImVec2(std::floor(top.x) + 1, ViewOrigin.y + ViewSize.y), grid);
      }
      for (double y = std::floor(Top / kTile) * kTile; y < Top + ViewSize.y / z; y += kTile) {
        const ImVec2 left = ToScreen(Left, y);
        dl->AddRectFilled(ImVec2(ViewOrigin.x, std::floor(left.y)),
                          ImVec2(ViewOrigin.x + ViewSize.x, std::floor(left.y) + 1), grid);
      }
    }
    const auto& values = Doc->Content().Values;
    // An unreadable start value counts as 0 here, so the camera frame can still be drawn.
    const double ballX = values[static_cast<size_t>(Parameter::StartX)].value_or(0);
    const double ballY = values[static_cast<size_t>(Parameter::StartY)].value_or(0);
    if (ShowCamera) {
      // Where the camera settles around the ball standing at its start.
      const double cx = ballX - ClientWidth / 2 + rules::kBallLeftOfCentre;
      const double cy = ballY - ClientHeight / 2;
      dl->AddRect(ToScreen(cx, cy), ToScreen(cx + ClientWidth, cy + ClientHeight),
                  IM_COL32(255, 255, 255, 160), 0, 0, 2.0F);
    }
    for (const ObjectRef& r : Selection) {
      const auto e = Extent(Doc->Object(r), r.Of);
      dl->AddRect(ToScreen(static_cast<double>(e[0]), static_cast<double>(e[1])),
                  ToScreen(static_cast<double>(e[2]), static_cast<double>(e[3])), IM_COL32(255, 255, 0, 255),
                  0, 0, 2.0F);
    }
    // The checker's warnings beside what they concern.
    for (const checker::Finding& f : Warnings) {
      double x = ballX;
      double y = ballY;
      if (f.ObjectIndex >= 0) {
        const StageObject& o =
            Doc->Object({f.IsEnemy ? Layer::Enemy : Layer::Wall, static_cast<size_t>(f.ObjectIndex)});
        const auto e = Extent(o, f.IsEnemy ? Layer::Enemy : Layer::Wall);
        dl->AddRect(ToScreen(static_cast<double>(e[0]), static_cast<double>(e[1])),
                    ToScreen(static_cast<double>(e[2]), static_cast<double>(e[3])),
                    IM_COL32(255, 120, 0, 255), 0, 0, 2.0F);
        // The text starts at the object's upper right corner, outside its frame.
        x = static_cast<double>(e[2]);
        y = static_cast<double>(e[1]);
      } else if (f.Line != 12) {
        continue;  // about the stage as a whole: listed in the panel
      }
      const ImVec2 at = ToScreen(x, y);
      const ImVec2 size = ImGui::CalcTextSize(f.Text.c_str());
      dl->AddRectFilled(ImVec2(at.x + 4, at.y), ImVec2(at.x + 10 + size.x, at.y + size.y + 4),
                        IM_COL32(40, 20, 0, 200));
      dl->AddText(ImVec2(at.x + 7, at.y + 2), IM_COL32(255, 170, 60, 255), f.Text.c_str());
    }
    if (Dragging == Drag::Box) {
      dl->AddRect(DragStartScreen, ImGui::GetMousePos(), IM_COL32(255, 255, 255, 255));
      dl->AddRectFilled(DragStartScreen, ImGui::GetMousePos(), IM_COL32(255, 255, 255, 40));
    }
    if (Dragging == Drag::Fill) {
      // The tiles the fill will cover, corner tiles included.
      const auto [wx, wy] = ToWorld(ImGui::GetMousePos());
      const auto tile = [](double v) {
        return static_cast<double>(TileOrigin(static_cast<int32_t>(std::floor(v))));
      };
      // The smaller and larger corner are sorted, so dragging in any direction works; one kTile is
      // added to the far side because the last tile is included. From column 3 back to column 1
      // this covers 1, 2 and 3.
      const double x0 = std::min(tile(DragStartX), tile(wx));
      const double y0 = std::min(tile(DragStartY), tile(wy));
      const double x1 = std::max(tile(DragStartX), tile(wx)) + kTile;
      const double y1 = std::max(tile(DragStartY), tile(wy)) + kTile;
      dl->AddRectFilled(ToScreen(x0, y0), ToScreen(x1, y1), IM_COL32(255, 220, 80, 60));
      dl->AddRect(ToScreen(x0, y0), ToScreen(x1, y1), IM_COL32(255, 220, 80, 255), 0.0F, 0, 2.0F);
    }
    if (Dragging == Drag::Move) {
      // Only a preview: the document is changed once, when the button is let go.
      const auto [dx, dy] = MoveDelta();
      for (const ObjectRef& r : Selection) {
        const auto e = Extent(Doc->Object(r), r.Of);
        dl->AddRect(ToScreen(static_cast<double>(e[0] + dx), static_cast<double>(e[1] + dy)),
                    ToScreen(static_cast<double>(e[2] + dx), static_cast<double>(e[3] + dy)),
                    IM_COL32(255, 255, 255, 255));
      }
    }
    DrawPaths(dl);
    DrawWaysOut(dl);
    DrawPieceGhost(dl);
    // What a click would place, where it would land.
    const bool placing =
        Current.Kind == ToolKind::Wall || Current.Kind == ToolKind::Enemy || Current.Kind == ToolKind::Ball;
    if (placing && ImGui::IsItemHovered()) {
      const auto [wx, wy] = ToWorld(ImGui::GetMousePos());
      const auto x = static_cast<int32_t>(std::floor(wx));
      const auto y = static_cast<int32_t>(std::floor(wy));
      Point p;
      size_t slot = 0;
      if (Current.Kind == ToolKind::Wall) {
        p = SnapWall(Current.Number, x, y);
        // Walls above 10 have no icon. Icons.size() is a slot that never exists, so they get no
        // preview rather than an enemy's picture.
        slot = Current.Number <= 10 ? static_cast<size_t>(Current.Number) : Icons.size();
      } else if (Current.Kind == ToolKind::Enemy) {
        p = SnapEnemy(Current.Number, x, y);
        slot = static_cast<size_t>(10 + Current.Number);
      } else {
        p = SnapBall(x, y);
      }
      if (slot < Icons.size() && Icons[slot] != nullptr) {
        const ImVec2 size = IconSizes[slot];
        // Slot 17 is enemy 7, the crusher, drawn at the same width of 50 that Extent uses.
        const double w = slot == 17 ? 50.0 : static_cast<double>(size.x);
        dl->AddImage(Icons[slot], ToScreen(p.X, p.Y), ToScreen(p.X + w, p.Y + static_cast<double>(size.y)),
                     ImVec2(0, 0), ImVec2(1, 1), IM_COL32(255, 255, 255, 150));
      }
    }
  }

  // Each enemy's first seconds as a line, an arrow the way it faces.
  void DrawPaths(ImDrawList* dl) {
    if (!ShowPaths) {
      return;
    }
    for (const EnemyPath& path : Paths) {
      for (size_t i = 1; i < path.Points.size(); ++i) {
        dl->AddLine(ToScreen(path.Points[i - 1].X, path.Points[i - 1].Y),
                    ToScreen(path.Points[i].X, path.Points[i].Y), IM_COL32(255, 60, 200, 220), 2.0F);
      }
      // Needs at least one point, the enemy's starting place. d mirrors the arrow: the tip lies 14
      // pixels to the side it faces and the base 4.
      const ImVec2 at = ToScreen(path.Points.front().X, path.Points.front().Y);
      const float d = path.FacesLeft ? -1.0F : 1.0F;
      dl->AddTriangleFilled(ImVec2(at.x + 14 * d, at.y), ImVec2(at.x + 4 * d, at.y - 6),
                            ImVec2(at.x + 4 * d, at.y + 6), IM_COL32(255, 60, 200, 255));
    }
  }

  // A red disc with an exclamation mark and its text to the right. Sizes are in screen pixels, so
  // the mark stays readable at every zoom.
  void Warn(ImDrawList* dl, ImVec2 at, const char* text) {
    const ImVec2 size = ImGui::CalcTextSize(text);
    dl->AddCircleFilled(at, 7.0F, IM_COL32(255, 40, 40, 255));
    dl->AddText(ImVec2(at.x - 2, at.y - 7), IM_COL32(255, 255, 255, 255), "!");
    dl->AddRectFilled(ImVec2(at.x + 10, at.y - 8), ImVec2(at.x + 16 + size.x, at.y + size.y - 4),
                      IM_COL32(60, 0, 0, 210));
    dl->AddText(ImVec2(at.x + 13, at.y - 6), IM_COL32(255, 200, 200, 255), text);
  }

  // Where the ball gets out of the stage, and the enemies lost below it.
  void DrawWaysOut(ImDrawList* dl) {
    if (BallWayOut) {
      static constexpr const char* kWhere[] = {"the ball can leave the stage here (left)",
                                               "the ball can leave the stage here (right)",
                                               "the ball can fall out of the stage here"};
      // The way out names a tile by its corner; the mark goes to its middle and the frame around
      // it.
      const double x = static_cast<double>(BallWayOut->X) + kTile / 2.0;
      const double y = static_cast<double>(BallWayOut->Y) + kTile / 2.0;
      dl->AddRect(ToScreen(x - kTile / 2.0, y - kTile / 2.0), ToScreen(x + kTile / 2.0, y + kTile / 2.0),
                  IM_COL32(255, 40, 40, 255), 0.0F, 0, 2.0F);
      // The side is used as an index, so the texts must stay in the order of its values: left,
      // right, bottom.
      Warn(dl, ToScreen(x, y), kWhere[static_cast<int>(BallWayOut->Side)]);
    }
    for (const EnemyPath& path : Paths) {
      if (path.FallsForEver) {
        Warn(dl, ToScreen(path.Points.front().X, path.Points.front().Y - 24.0),
             "falls out of the stage for ever");
      }
    }
  }

  // The chosen piece where a click would lay it.
  // Over the top of the view, so the view keeps its size and place.
  void MinimapOverlay() {
    // Reset first, so that a hidden minimap has no area and OverMinimap cannot claim the pointer.
    MapSize = ImVec2(0, 0);
    if (!ShowMinimap || ViewSize.x < 64) {
      return;
    }
    const float width = ViewSize.x - 16.0F;
    MapSize = ImVec2(width, Map.HeightFor(Doc->Content(), width));
    MapOrigin = ImVec2(ViewOrigin.x + 8.0F, ViewOrigin.y + 8.0F);
    ImGui::SetCursorScreenPos(MapOrigin);
    const double z = Zoom();
    // A result means the user picked a place on the map; the view is centred on it.
    if (const auto to =
            Map.Draw(Doc->Content(), Version, MapSize, Left, Top, ViewSize.x / z, ViewSize.y / z)) {
      CentreOn(to->first, to->second);
    }
  }

  // Shows the chosen piece at the tile under the pointer: enemies pink, walls white and the
  // piece's whole box in a frame. It is drawn from the piece alone and changes nothing in the
  // document.
  void DrawPieceGhost(ImDrawList* dl) {
    const formats::Piece* piece = Pieces.Chosen();
    if (Current.Kind != ToolKind::Piece || piece == nullptr || !ImGui::IsItemHovered()) {
      return;
    }
    const auto [wx, wy] = ToWorld(ImGui::GetMousePos());
    const double x = TileOrigin(static_cast<int32_t>(std::floor(wx)));
    const double y = TileOrigin(static_cast<int32_t>(std::floor(wy)));
    for (const formats::PieceObject& o : piece->Objects) {
      const double w = ObjectWidth(o.Enemy, o.Kind);
      dl->AddRectFilled(ToScreen(x + o.X, y + o.Y), ToScreen(x + o.X + w, y + o.Y + kTile),
                        o.Enemy ? IM_COL32(255, 60, 200, 140) : IM_COL32(255, 255, 255, 90));
    }
    dl->AddRect(ToScreen(x, y), ToScreen(x + piece->Width * kTile, y + piece->Height * kTile),
                IM_COL32(255, 220, 80, 255), 0.0F, 0, 2.0F);
  }

  // Uses the place and size from the last time the map was drawn, since ViewInput runs before it
  // in each frame.
  [[nodiscard]] bool OverMinimap(ImVec2 p) const {
    return ShowMinimap && p.x >= MapOrigin.x && p.y >= MapOrigin.y && p.x < MapOrigin.x + MapSize.x &&
           p.y < MapOrigin.y + MapSize.y;
  }

  void EraseAt(double wx, double wy) {
    const std::optional<ObjectRef> under = ObjectAt(wx, wy);
    if (!under) {
      return;
    }
    const bool enemy = under->Of == Layer::Enemy;
    // Read before the deletion, after which the index would name another object or none.
    const int32_t kind = Doc->Object(*under).Kind;
    Doc->Delete({*under});
    Selection.clear();
    Changed();
    Status =
        std::string("Erased ") + (enemy ? "an enemy" : "a wall") + " (kind " + std::to_string(kind) + ")";
  }

  void PlaceChosenPiece(double wx, double wy) {
    const formats::Piece* piece = Pieces.Chosen();
    if (piece == nullptr) {
      // Without a piece the tool has nothing to lay, so the editor falls back to selecting.
      Current = Tool{};
      return;
    }
    // The piece is laid as it stands: Pieces.Chosen() is already mirrored.
    Selection = PlacePiece(*Doc, *piece, static_cast<int32_t>(std::floor(wx)),
                           static_cast<int32_t>(std::floor(wy)), false);
    // The tool stays chosen, so further clicks lay the same piece again.
    Changed();
    Status = "Placed \"" + piece->Name + "\": " + std::to_string(Selection.size()) +
             " objects (Ctrl+Z takes it back)";
  }

  [[nodiscard]] std::pair<int32_t, int32_t> MoveDelta() const {
    const auto [wx, wy] = ToWorld(ImGui::GetMousePos());
    // Rounds to the nearest whole tile: a drag of 0.4 tiles gives 0, one of 1.6 gives 2. A click
    // with a slightly shaking hand therefore moves nothing.
    const auto snap = [](double d) { return static_cast<int32_t>(std::lround(d / kTile)) * kTile; };
    return {snap(wx - DragStartX), snap(wy - DragStartY)};
  }

  // Turns the mouse into edits, with Dragging as the memory between frames. Panning and erasing
  // come first and return, so they never mix with the left button's work. Presses count only over
  // the stage, while a drag once begun ends wherever the button is released.
  void ViewInput() {
    ImGuiIO& io = ImGui::GetIO();
    // Clicks on the minimap would otherwise reach the stage underneath as well.
    const bool hovered = ImGui::IsItemHovered() && !OverMinimap(io.MousePos);
    const auto [wx, wy] = ToWorld(io.MousePos);
    if (hovered) {
      PointerSeen = true;
      PointerX = static_cast<int32_t>(std::floor(wx));
      PointerY = static_cast<int32_t>(std::floor(wy));
    }
    if (hovered && io.MouseWheel != 0.0F) {
      const int next =
          std::clamp(ZoomIndex + (io.MouseWheel > 0 ? 1 : -1), 0, static_cast<int>(kZooms.size()) - 1);
      if (next != ZoomIndex) {
        // wx and wy were worked out with the old zoom and are kept. With Left 100 and the pointer
        // 200 pixels in at zoom 1, wx is 300; at zoom 2 Left becomes 300 - 100 = 200, and the
        // pointer is still on 300.
        ZoomIndex = next;
        // The point under the pointer stays under it.
        Left = wx - (io.MousePos.x - ViewOrigin.x) / Zoom();
        Top = wy - (io.MousePos.y - ViewOrigin.y) / Zoom();
      }
    }
    if (hovered && ImGui::IsMouseClicked(ImGuiMouseButton_Middle)) {
      Dragging = Drag::Pan;
    }
    if (Dragging == Drag::Pan) {
      // The stage follows the hand, so the view's corner moves the other way, by world pixels.
      Left -= io.MouseDelta.x / Zoom();
      Top -= io.MouseDelta.y / Zoom();
      if (!ImGui::IsMouseDown(ImGuiMouseButton_Middle)) {
        Dragging = Drag::None;
      }
      return;
    }
    // The right button erases whatever tool is chosen; so does the left
    // with the eraser.
    if (hovered && (ImGui::IsMouseClicked(ImGuiMouseButton_Right) ||
                    (Current.Kind == ToolKind::Erase && ImGui::IsMouseClicked(ImGuiMouseButton_Left)))) {
      Dragging = Drag::Erase;
      Painted.clear();
    }
    if (Dragging == Drag::Erase) {
      // One object per tile and stroke: a click held for a few frames takes
      // the enemy, not the floor under it as well.
      const std::pair<int32_t, int32_t> tile{TileOrigin(static_cast<int32_t>(std::floor(wx))),
                                             TileOrigin(static_cast<int32_t>(std::floor(wy)))};
      if (hovered && Painted.insert(tile).second) {
        EraseAt(wx, wy);
      }
      // Either button keeps the stroke alive, as it may have been begun with the right one or with
      // the eraser.
      if (!ImGui::IsMouseDown(ImGuiMouseButton_Right) && !ImGui::IsMouseDown(ImGuiMouseButton_Left)) {
        Dragging = Drag::None;
      }
      return;
    }
    if (hovered && Current.Kind == ToolKind::Piece && ImGui::IsMouseClicked(ImGuiMouseButton_Left)) {
      PlaceChosenPiece(wx, wy);
      return;
    }
    if (hovered && ImGui::IsMouseClicked(ImGuiMouseButton_Left)) {
      // The start is kept twice: in screen pixels for drawing the selection box, and in world
      // pixels for everything that is reckoned from it.
      DragStartScreen = io.MousePos;
      DragStartX = wx;
      DragStartY = wy;
      if (Current.Kind == ToolKind::Select) {
        const std::optional<ObjectRef> under = ObjectAt(wx, wy);
        const bool selected =
            under && std::find(Selection.begin(), Selection.end(), *under) != Selection.end();
        // An object already selected leaves the selection alone, so pressing on one of a group
        // drags the whole group. A new one replaces the selection, or joins it with Shift.
        if (under && !selected) {
          if (!io.KeyShift) {
            Selection.clear();
          }
          Selection.push_back(*under);
        }
        // Pressing on an object starts a move, on empty ground a selection box. The move may turn
        // out to be zero, which makes it a plain click.
        Dragging = under ? Drag::Move : Drag::Box;
      } else if (Current.Kind == ToolKind::Wall && io.KeyShift) {
        Dragging = Drag::Fill;
      } else {
        Painted.clear();
        Dragging = Drag::Paint;
        // Reached with a wall, an enemy or the ball as tool; pieces and the eraser have returned
        // above.
        Place(wx, wy);
      }
    }
    // Runs in the frame of the click too, where Painted stops the second wall. Enemies and the
    // ball are kept out, or a held button would place one each frame.
    if (Dragging == Drag::Paint && ImGui::IsMouseDown(ImGuiMouseButton_Left) &&
        Current.Kind == ToolKind::Wall) {
      Place(wx, wy);
    }
    if (ImGui::IsMouseReleased(ImGuiMouseButton_Left)) {
      if (Dragging == Drag::Fill) {
        const size_t added =
            Doc->FillBox(Current.Number, static_cast<int32_t>(std::floor(DragStartX)),
                         static_cast<int32_t>(std::floor(DragStartY)), static_cast<int32_t>(std::floor(wx)),
                         static_cast<int32_t>(std::floor(wy)));
        Status = "Filled the box: " + std::to_string(added) + " wall" + (added == 1 ? "" : "s") + " added";
        // Nothing is rebuilt when every place in the box was already filled.
        if (added > 0) {
          Selection.clear();
          Changed();
        }
      } else if (Dragging == Drag::Move) {
        // Asked for before Dragging is reset and from the same pointer position the preview used,
        // so the objects land where the outline was.
        const auto [dx, dy] = MoveDelta();
        if (dx != 0 || dy != 0) {
          Doc->Move(Selection, dx, dy);
          Changed();
        }
      } else if (Dragging == Drag::Box) {
        const auto [x0, y0] = std::pair{std::min(DragStartX, wx), std::min(DragStartY, wy)};
        const auto [x1, y1] = std::pair{std::max(DragStartX, wx), std::max(DragStartY, wy)};
        if (!io.KeyShift) {
          Selection.clear();
        }
        const auto take = [&](const std::vector<StageObject>& list, Layer layer) {
          for (size_t i = 0; i < list.size(); ++i) {
            const auto e = Extent(list[i], layer);
            // Takes whatever overlaps the box, not only what lies wholly inside. Objects that just
            // touch its edge stay out, as do broken lines.
            if (!list[i].Broken && static_cast<double>(e[0]) < x1 && static_cast<double>(e[2]) > x0 &&
                static_cast<double>(e[1]) < y1 && static_cast<double>(e[3]) > y0) {
              Selection.push_back({layer, i});
            }
          }
        };
        take(Doc->Content().Walls, Layer::Wall);
        take(Doc->Content().Enemies, Layer::Enemy);
        const auto tile = [](double v) { return TileOrigin(static_cast<int32_t>(std::floor(v))); };
        // Kept after the drag, so the panel can save this part of the stage as a piece.
        Box = TileBox{tile(x0), tile(y0), tile(x1), tile(y1)};
      }
      // Done for every kind of drag, painting included, which has nothing to finish.
      Dragging = Drag::None;
    }
  }

  // A button with the kind's picture, or with its label when there is none. Choosing a tool drops
  // the selection.
  void PaletteButton(const char* label, Tool tool, size_t slot) {
    const bool active = Current == tool;
    if (active) {
      ImGui::PushStyleColor(ImGuiCol_Button, IM_COL32(200, 140, 20, 255));
    }
    // The label separates the buttons' IDs, whichever of the two forms is drawn.
    ImGui::PushID(label);
    bool clicked = false;
    if (slot < Icons.size() && Icons[slot] != nullptr) {
      const ImVec2 size = IconSizes[slot];
      // The longer side becomes 32 pixels and the other keeps its proportion: 64 by 32 is shown as
      // 32 by 16.
      const float scale = 32.0F / std::max(size.x, size.y);
      clicked = ImGui::ImageButton(Icons[slot], ImVec2(size.x * scale, size.y * scale));
    } else {
      clicked = ImGui::Button(label, ImVec2(36, 36));
    }
    if (ImGui::IsItemHovered()) {
      ImGui::SetTooltip("%s", label);
    }
    ImGui::PopID();
    // Uses the value from before the button, so that each pushed colour is popped even when the
    // click changes the tool.
    if (active) {
      ImGui::PopStyleColor();
    }
    if (clicked) {
      Current = tool;
      Selection.clear();
    }
  }

  // The left-hand column. Each button acts at once, in the middle of the frame, so the stage view
  // drawn after it already shows the result.
  void Panel() {
    ImGui::Text("Stage %d%s", Doc->Stage(), Doc->Modified() ? "  (not saved)" : "");
    ImGui::SetNextItemWidth(100);
    ImGui::InputInt("##stage", &OpenNumber);
    ImGui::SameLine();
    if (ImGui::Button("Open")) {
      // Takes the number as typed; OpenOther turns away what is below 1.
      OpenOther(OpenNumber, false);
    }
    ImGui::SameLine();
    if (ImGui::Button("New")) {
      OpenOther(OpenNumber, true);
    }
    if (ImGui::Button("Save (Ctrl+S)")) {
      Save();
    }
    ImGui::SameLine();
    ImGui::BeginDisabled(!Doc->CanUndo());
    if (ImGui::Button("Undo")) {
      Undo();
    }
    ImGui::EndDisabled();
    ImGui::SameLine();
    ImGui::BeginDisabled(!Doc->CanRedo());
    if (ImGui::Button("Redo")) {
      Redo();
    }
    ImGui::EndDisabled();

    ProofPanel();

    Heading("Palette");
    ImGui::TextDisabled(
        "keys: S select, E eraser, P pieces, M mirror, B ball, 1-9 and 0 walls, Shift+1-7 enemies");
    if (ImGui::Button(Current.Kind == ToolKind::Select ? "[Select]" : "Select")) {
      Current = Tool{};
    }
    ImGui::SameLine();
    if (ImGui::Button(Current.Kind == ToolKind::Erase ? "[Eraser]" : "Eraser")) {
      Current = Tool{ToolKind::Erase, 0};
      Selection.clear();
    }
    ImGui::SameLine();
    PaletteButton("ball's start", Tool{ToolKind::Ball, 0}, 0);
    for (int n = 1; n <= 12; ++n) {
      // Begins a new row at 1, 6 and 11, which makes rows of five.
      if (n != 1 && n != 6 && n != 11) {
        ImGui::SameLine();
      }
      // The full game's kinds have no picture of the game's own: a plain
      // button, not another's icon slot.
      const size_t slot = n <= 10 ? static_cast<size_t>(n) : Icons.size();
      PaletteButton((std::to_string(n) + " " + kWallNames[static_cast<size_t>(n)]).c_str(),
                    Tool{ToolKind::Wall, n}, slot);
    }
    for (int n = 1; n <= 7; ++n) {
      if (n != 1) {
        ImGui::SameLine();
      }
      PaletteButton((std::to_string(n) + " " + kEnemyNames[static_cast<size_t>(n)]).c_str(),
                    Tool{ToolKind::Enemy, n}, static_cast<size_t>(10 + n));
    }
    ImGui::TextDisabled("Shift+drag with a wall chosen fills the box; the right button erases");
    ImGui::Checkbox("Grid", &ShowGrid);
    ImGui::SameLine();
    ImGui::Checkbox("Camera frame", &ShowCamera);
    ImGui::Checkbox("Enemy paths", &ShowPaths);
    ImGui::SameLine();
    ImGui::Checkbox("Minimap", &ShowMinimap);
    ImGui::TextUnformatted("Show:");
    ImGui::SameLine();
    if (ImGui::Button("Ball's start (Home)")) {
      ViewBallStart();
    }
    ImGui::SameLine();
    if (ImGui::Button("Goal (End)")) {
      ViewGoal();
    }

    Heading("Room");
    ImGui::SetNextItemWidth(100);
    ImGui::InputInt("tiles", &RoomTiles);
    // The field accepts any number, so it is put back into range each frame before a button can
    // use it.
    RoomTiles = std::clamp(RoomTiles, 1, 1000);
    if (PointerSeen) {
      ImGui::TextDisabled("at the pointer's tile: x %d, y %d", TileOrigin(PointerX), TileOrigin(PointerY));
    } else {
      ImGui::TextDisabled("at the pointer's tile (point at the stage)");
    }
    if (ImGui::Button("+ columns (Ins)")) {
      MakeRoom(true, Axis::Columns);
    }
    ImGui::SameLine();
    if (ImGui::Button("- columns (Ctrl+Del)")) {
      MakeRoom(false, Axis::Columns);
    }
    if (ImGui::Button("+ rows (Shift+Ins)")) {
      MakeRoom(true, Axis::Rows);
    }
    ImGui::SameLine();
    if (ImGui::Button("- rows (Ctrl+Shift+Del)")) {
      MakeRoom(false, Axis::Rows);
    }

    SignPanel();
    StageNamePanel();
    LookPanel();
    Heading("Pieces");
    // True when a piece was picked, which makes laying pieces the current tool.
    if (Pieces.Draw(*Doc, Box, Status)) {
      Current = Tool{ToolKind::Piece, 0};
      Selection.clear();
    }

    if (!ImGui::BeginTabBar("details")) {
      return;
    }
    // ImGui takes the tab's identity from the part after ###, so the tab stays open when the count
    // in its title changes.
    const std::string problemsTab =
        "Problems (" + std::to_string(Errors.size() + Warnings.size()) + ")###problems";
    if (ImGui::BeginTabItem("Level parameters")) {
      ParametersTab();
      ImGui::EndTabItem();
    }
    if (ImGui::BeginTabItem(problemsTab.c_str())) {
      ProblemsTab();
      ImGui::EndTabItem();
    }
    if (ImGui::BeginTabItem("Stats")) {
      Stats.Draw(Doc->Content(), Version);
      ImGui::EndTabItem();
    }
    ImGui::EndTabBar();
  }

  // The hint a selected sign shows; one sign at a time.
  void SignPanel() {
    if (Selection.size() != 1 || Selection[0].Of != Layer::Wall) {
      return;
    }
    // Shown only for a single selected wall that is an unbroken hint sign; in every other case the
    // panel adds nothing.
    const size_t index = Selection[0].Index;
    const StageObject& sign = Doc->Object(Selection[0]);
    if (sign.Broken || sign.GameKind() != kHintSign) {
      return;
    }
    Heading("Hint sign");
    int number = sign.Hint.value_or(0);
    ImGui::SetNextItemWidth(100);
    ImGui::InputInt("hint number", &number, 0, 0);
    // Waits until the field is left, since each change rebuilds the stage and would otherwise do
    // so at every digit.
    if (ImGui::IsItemDeactivatedAfterEdit()) {
      // 0 is the same as none to the game; the line then keeps three fields.
      Doc->SetHint(index, number == 0 ? std::nullopt : std::optional<int32_t>(number));
      Changed();
    }
    ImGui::TextDisabled("%s", kHintNames);
  }

  void StageNamePanel() {
    Heading("Stage");
    // While the field is in use its text belongs to the user. At other times it is refilled from
    // the document, so undo and opening another stage show the right name.
    if (!NameEditing) {
      const std::string name = Doc->Name();
      NameText.fill('\0');
      // At most 80 characters are copied into the 81, and the fill above leaves a zero behind
      // them. A longer name is cut in the field.
      name.copy(NameText.data(), NameText.size() - 1);
    }
    ImGui::SetNextItemWidth(200);
    ImGui::InputText("name", NameText.data(), NameText.size());
    NameEditing = ImGui::IsItemActive();
    if (ImGui::IsItemDeactivatedAfterEdit()) {
      Doc->SetName(NameText.data());
      Changed();
    }
  }

  // The shipped way through the stage, measured for the panel's figures.
  void MeasureStageReplay() {
    // Drops the old figures first, so a stage without a replay shows none from the stage before.
    Stats.Forget();
    const std::optional<std::string> replay =
        Files.Read("replays\\Stage" + std::to_string(Doc->Stage()) + ".replay");
    // Needs Errors to be up to date, and so has to follow Changed() when a stage is opened.
    if (replay && Errors.empty()) {
      MemoryFiles files = StageFiles();
      Stats.Measure(files, View->Pictures(), Doc->Stage(), *replay, Version, "the stage's replay");
    }
  }

  void ReadLooks() {
    Looks = LookChoices(Files);
    // Depends on the number of the stage, so the document must already be the new one.
    StageLook = Files.Read(formats::LookFileName(Doc->Stage()));
  }

  void LookPanel() {
    Heading("Look");
    // Compares the stage's look file with the looks on offer; a file that matches none is shown as
    // the stage's own.
    const std::optional<size_t> chosen = ChosenLook(Looks, StageLook);
    const std::string shown =
        chosen ? Looks[*chosen].Label : "its own (Look" + std::to_string(Doc->Stage()) + ".ini)";
    ImGui::SetNextItemWidth(260);
    if (ImGui::BeginCombo("##look", shown.c_str())) {
      for (size_t i = 0; i < Looks.size(); ++i) {
        ImGui::PushID(static_cast<int>(i));
        // Picking the look already in use is ignored, so it does not write the file again.
        if (ImGui::Selectable(Looks[i].Label.c_str(), chosen == i) && chosen != i) {
          ChooseLook(i);
        }
        ImGui::PopID();
      }
      ImGui::EndCombo();
    }
    ImGui::TextDisabled("written at once; the old look file kept as .bak");
  }

  void ChooseLook(size_t i) {
    // A copy, because ReadLooks below replaces the list while the label is still needed.
    const LookChoice choice = Looks[i];
    std::string error;
    if (!ApplyLook(".", Doc->Stage(), choice, error)) {
      Status = "Look not changed: " + error;
      return;
    }
    ReadLooks();
    // The pictures on disk are now different, so the view is told before anything is drawn again.
    View->LookChanged();
    // The stage's texts have not changed and need no rebuilding; raising the count alone makes
    // every tile be redrawn.
    ++Version;
    Status = "Stage " + std::to_string(Doc->Stage()) + " looks like " + choice.Label;
  }

  void ParametersTab() {
    for (size_t i = 0; i < kParameterCount; ++i) {
      const auto p = static_cast<Parameter>(i);
      const ParameterInfo& info = InfoOf(p);
      const std::optional<int32_t> value = Doc->Content().Values[i];
      int v = value.value_or(0);
      ImGui::SetNextItemWidth(110);
      // A value the map file did not give in readable form appears as 0 in a red field, to tell it
      // from a real 0.
      if (!value) {
        ImGui::PushStyleColor(ImGuiCol_FrameBg, IM_COL32(140, 30, 30, 255));
      }
      ImGui::InputInt(info.Label, &v, 0, 0);
      if (!value) {
        ImGui::PopStyleColor();
      }
      // Stores the value once typing is finished, not for each digit on the way.
      if (ImGui::IsItemDeactivatedAfterEdit()) {
        Doc->SetParameter(p, v);
        Changed();
      }
      ImGui::PushStyleColor(ImGuiCol_Text, IM_COL32(170, 170, 170, 255));
      ImGui::TextWrapped("%s; %s", info.Unit, info.Meaning);
      ImGui::PopStyleColor();
    }
  }

  void ProblemsTab() {
    // Errors and warnings must both be empty; a stage with warnings alone still loads, but has
    // lines to show.
    if (Errors.empty() && Warnings.empty()) {
      ImGui::TextDisabled("none: the game loads this stage");
    }
    for (const Problem& e : Errors) {
      ImGui::PushStyleColor(ImGuiCol_Text, IM_COL32(255, 90, 90, 255));
      const std::string line = "error: " + e.Text;
      if (ImGui::Selectable(line.c_str())) {
        JumpToLine(e);
      }
      ImGui::PopStyleColor();
    }
    for (const checker::Finding& f : Warnings) {
      ImGui::PushStyleColor(ImGuiCol_Text, IM_COL32(255, 170, 60, 255));
      const std::string line = checker::FormatFinding(f);
      // A warning about the stage as a whole has no object to go to, so clicking it does nothing.
      if (ImGui::Selectable(line.c_str()) && f.ObjectIndex >= 0) {
        const ObjectRef r{f.IsEnemy ? Layer::Enemy : Layer::Wall, static_cast<size_t>(f.ObjectIndex)};
        Selection = {r};
        const auto e = Extent(Doc->Object(r), r.Of);
        CentreOn(static_cast<double>(e[0]), static_cast<double>(e[1]));
      }
      ImGui::PopStyleColor();
    }
  }

  // An object line's object (walls from line 19 of the map file, enemies
  // from line 2 of the enemy file): bad lines keep their place in the lists.
  void JumpToLine(const Problem& e) {
    // The problem's file name tells which list the line belongs to.
    const bool enemy = e.File.rfind("Enemy", 0) == 0;
    const int first = enemy ? 2 : 19;
    const auto& list = enemy ? Doc->Content().Enemies : Doc->Content().Walls;
    if (e.Line < first || static_cast<size_t>(e.Line - first) >= list.size()) {
      return;
    }
    const ObjectRef r{enemy ? Layer::Enemy : Layer::Wall, static_cast<size_t>(e.Line - first)};
    const StageObject& o = Doc->Object(r);
    CentreOn(static_cast<double>(o.X), static_cast<double>(o.Y));
    // A broken line can be looked at but not selected, in keeping with ObjectAt and the selection
    // box.
    if (!o.Broken) {
      Selection = {r};
    }
  }

  // The panel's way to another stage. It refuses while there are unsaved changes, because opening
  // replaces the document and its undo history with it.
  void OpenOther(int32_t stage, bool fresh) {
    if (stage < 1) {
      Status = "Stages are numbered from 1";
      return;
    }
    if (Doc->Modified()) {
      Status = "Save or undo the changes to stage " + std::to_string(Doc->Stage()) + " first";
      return;
    }
    std::string error;
    if (!OpenStage(stage, fresh, error)) {
      Status = error;
    }
  }

  // Used at start and from the panel. Every failure returns before Doc is touched, so the stage
  // that was open stays open and unharmed.
  bool OpenStage(int32_t stage, bool fresh, std::string& error) {
    if (fresh) {
      // A new stage must not take the number of one already there, or saving it would replace that
      // stage.
      if (Files.Exists("Map" + std::to_string(stage) + ".txt")) {
        error = "Stage " + std::to_string(stage) + " exists; open it instead";
        return false;
      }
      Doc = StageDocument::New(".", stage);
    } else {
      std::vector<Problem> problems;
      std::optional<StageDocument> doc = StageDocument::Open(".", stage, problems);
      if (!doc) {
        error.clear();
        // All the problems are passed on, one to a line, so they can be mended in one go.
        for (const Problem& p : problems) {
          error += p.Text + "\n";
        }
        return false;
      }
      Doc = std::move(doc);
    }
    OpenNumber = stage;
    Selection.clear();
    Centred = false;
    // The steps follow what they need: looks and pictures first, then Changed() to build the stage
    // with them, and last the replay's figures, which need its errors and its Version.
    ReadLooks();
    View->LookChanged();
    Changed();
    Box.reset();
    MeasureStageReplay();
    Status = "Stage " + std::to_string(stage) + (fresh ? ": new, not saved yet" : " opened");
    return true;
  }

  // Undo can leave fewer objects than before, which Rebuild allows for by dropping selected
  // indexes past the end.
  void Undo() {
    Doc->Undo();
    Changed();
  }
  void Redo() {
    Doc->Redo();
    Changed();
  }

  void Shortcuts() {
    ImGuiIO& io = ImGui::GetIO();
    // Letters typed into a name or a number field must not choose tools.
    if (io.WantTextInput) {
      return;
    }
    // Reads characters rather than keys, so the letters follow the user's keyboard layout and
    // upper and lower case do the same.
    for (const ImWchar c : io.InputQueueCharacters) {
      if (c >= '1' && c <= '9') {
        Current = Tool{ToolKind::Wall, static_cast<int32_t>(c - '0')};
      } else if (c == '0') {
        // The tenth wall has no digit of its own and takes the 0 after the 9.
        Current = Tool{ToolKind::Wall, 10};
      } else if (c == 's' || c == 'S') {
        Current = Tool{};
      } else if (c == 'e' || c == 'E') {
        Current = Tool{ToolKind::Erase, 0};
        Selection.clear();
      } else if (c == 'm' || c == 'M') {
        Pieces.ToggleMirror();
      } else if ((c == 'p' || c == 'P') && Pieces.ChooseNext(Status)) {
        Current = Tool{ToolKind::Piece, 0};
        Selection.clear();
      } else if (c == 'b' || c == 'B') {
        Current = Tool{ToolKind::Ball, 0};
      } else {
        // Shift and a digit: an enemy (the characters of a US keyboard).
        static constexpr const char* kShifted = "!@#$%^&";
        // The place in the string gives the kind: "!" is index 0 and chooses enemy 1, "&" is index
        // 6 and chooses enemy 7. Other characters match nothing.
        for (int n = 0; n < 7; ++n) {
          if (c == static_cast<ImWchar>(kShifted[n])) {
            Current = Tool{ToolKind::Enemy, n + 1};
          }
        }
      }
    }
  }

  // Asks what to do with unsaved changes. Each answer clears AskingToClose; left set, it would
  // open the question again on the next frame.
  void ClosePopup() {
    if (AskingToClose) {
      ImGui::OpenPopup("Unsaved changes");
    }
    if (ImGui::BeginPopupModal("Unsaved changes", nullptr, ImGuiWindowFlags_AlwaysAutoResize)) {
      ImGui::Text("Stage %d has changes that are not saved.", Doc->Stage());
      if (ImGui::Button("Save and close")) {
        Save();
        // A failed save leaves the document modified, and the editor then stays open with the
        // reason in the status line.
        if (!Doc->Modified()) {
          Closed = true;
        }
        AskingToClose = false;
        ImGui::CloseCurrentPopup();
      }
      ImGui::SameLine();
      if (ImGui::Button("Close without saving")) {
        Closed = true;
        AskingToClose = false;
        ImGui::CloseCurrentPopup();
      }
      ImGui::SameLine();
      if (ImGui::Button("Cancel")) {
        AskingToClose = false;
        ImGui::CloseCurrentPopup();
      }
      ImGui::EndPopup();
    }
  }
};

Editor::Editor(TextureStore& textures, FileSource& files) : s_(std::make_unique<State>(textures, files)) {}

// Gives back the textures held directly in the state, so the store and its renderer must still be
// alive. Nulls are pictures that never loaded or tiles never drawn.
Editor::~Editor() {
  if (s_->Play.Texture != nullptr) {
    s_->Textures.Free(s_->Play.Texture);
  }
  for (auto& [key, tile] : s_->Tiles) {
    if (tile.Texture != nullptr) {
      s_->Textures.Free(tile.Texture);
    }
  }
  for (void* icon : s_->Icons) {
    if (icon != nullptr) {
      s_->Textures.Free(icon);
    }
  }
}

// Must succeed before Frame or Run is called. The view comes first, because building a stage asks
// it for the picture sizes; without it nothing else is tried.
bool Editor::Start(const EditorStart& start, std::string& error) {
  s_->View = GameView::Create(s_->Files, error);
  if (!s_->View) {
    return false;
  }
  s_->LoadIcons();
  return s_->OpenStage(start.Stage, start.NewStage, error);
}

// One frame of the window: the panel at the left, the stage or test play beside it, and a status
// line below. Call it between ImGui's NewFrame and Render, after the events have gone through Run,
// so that a command shows in the same frame.
void Editor::Frame() {
  State& s = *s_;
  s.FollowProof();
  // During play the letters are left alone, so no tool changes unseen behind the game's picture.
  if (!s.Play.On) {
    s.Shortcuts();
  }
  const ImGuiViewport* viewport = ImGui::GetMainViewport();
  ImGui::SetNextWindowPos(viewport->WorkPos);
  ImGui::SetNextWindowSize(viewport->WorkSize);
  ImGui::Begin("Zandolin stage editor", nullptr,
               ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoSavedSettings |
                   ImGuiWindowFlags_NoBringToFrontOnFocus);

  // The negative height leaves one line free at the bottom for the status text.
  ImGui::BeginChild("panel", ImVec2(kPanelWidth, -ImGui::GetFrameHeightWithSpacing()), true);
  s.Panel();
  ImGui::EndChild();
  ImGui::SameLine();

  ImGui::BeginChild("stage", ImVec2(0, -ImGui::GetFrameHeightWithSpacing()), false,
                    ImGuiWindowFlags_NoScrollbar | ImGuiWindowFlags_NoScrollWithMouse);
  // Everything that converts between screen and world relies on this origin, so it is renewed
  // before any drawing or input of the stage.
  s.ViewOrigin = ImGui::GetCursorScreenPos();
  const ImVec2 size = ImGui::GetContentRegionAvail();
  // A window made larger or smaller keeps the middle of the view where it was.
  s.Left += static_cast<double>(s.ViewSize.x - size.x) / 2.0 / s.Zoom();
  s.Top += static_cast<double>(s.ViewSize.y - size.y) / 2.0 / s.Zoom();
  s.ViewSize = size;
  // Waits for a view with a real width, since centring needs its size. In the first frame the
  // shift above starts from a size of 0, and this puts the view right.
  if (!s.Centred && s.ViewSize.x > 0) {
    const auto& v = s.Doc->Content().Values;
    s.CentreOn(v[static_cast<size_t>(Parameter::StartX)].value_or(0) + 14.0,
               v[static_cast<size_t>(Parameter::StartY)].value_or(0) + 14.0);
    s.Centred = true;
  }
  ImDrawList* dl = ImGui::GetWindowDrawList();
  // Tiles and overlays reach past the view's edges; the clipping keeps them off the panel.
  dl->PushClipRect(s.ViewOrigin, ImVec2(s.ViewOrigin.x + s.ViewSize.x, s.ViewOrigin.y + s.ViewSize.y), true);
  dl->AddRectFilled(s.ViewOrigin, ImVec2(s.ViewOrigin.x + s.ViewSize.x, s.ViewOrigin.y + s.ViewSize.y),
                    Colour(0xFF40C0FFU));
  if (s.Play.On) {
    s.PlayFrames();
  }
  if (s.Play.On) {
    s.DrawPlay(dl);
  } else {
    s.DrawTiles(dl);
    // An unseen item over the whole stage that gives ImGui something to hover and click. Its size
    // is held to at least 1, because ImGui refuses an empty one.
    ImGui::InvisibleButton("view", ImVec2(std::max(1.0F, s.ViewSize.x), std::max(1.0F, s.ViewSize.y)),
                           ImGuiButtonFlags_MouseButtonLeft | ImGuiButtonFlags_MouseButtonRight |
                               ImGuiButtonFlags_MouseButtonMiddle);
    // Lets the minimap, submitted later on the same spot, receive the mouse.
    ImGui::SetItemAllowOverlap();
    // Input comes before the overlays so that they show this frame's selection and drag. The
    // minimap stays last, as it submits an item and would change what the hover tests refer to.
    s.ViewInput();
    s.DrawOverlays(dl);
    s.DrawTrack(dl);
    s.MinimapOverlay();
  }
  dl->PopClipRect();
  ImGui::EndChild();

  const auto [wx, wy] = s.ToWorld(ImGui::GetIO().MousePos);
  ImGui::Text("x %d  y %d   zoom %g   %s", static_cast<int>(std::floor(wx)), static_cast<int>(std::floor(wy)),
              static_cast<double>(s.Zoom()), s.Status.c_str());
  s.ClosePopup();
  ImGui::End();
}

// Carries out a key's command. In test play all but leaving and keeping the run are swallowed, so
// that no edit happens while the stage is out of sight.
void Editor::Run(Command command) {
  State& s = *s_;
  if (s.Play.On) {
    // While playing, the keys are the game's, but for these two.
    if (command == Command::Back) {
      s.StopPlay();
    } else if (command == Command::Confirm && s.Play.Over && !s.Play.Replay.empty()) {
      s.SaveRunAsReplay();
    }
    return;
  }
  switch (command) {
    case Command::Back:
      // Back to selecting, with nothing selected and no piece in hand.
      s.Current = Tool{};
      s.Selection.clear();
      s.Pieces.Drop();
      break;
    case Command::Confirm:
      break;
    case Command::Save:
      s.Save();
      break;
    case Command::Undo:
      s.Undo();
      break;
    case Command::Redo:
      s.Redo();
      break;
    case Command::Copy:
      s.Copy();
      break;
    case Command::Paste:
      s.PasteAtPointer();
      break;
    case Command::Delete:
      // With nothing selected the document is not touched, so Version stays and no tile is
      // redrawn.
      if (!s.Selection.empty()) {
        s.Doc->Delete(s.Selection);
        s.Selection.clear();
        s.Changed();
      }
      break;
    case Command::Prove:
      s.StartProof();
      break;
    case Command::TestFromStart:
      s.StartPlay(true);
      break;
    case Command::TestFromPointer:
      s.StartPlay(false);
      break;
    case Command::InsertColumns:
      s.MakeRoom(true, Axis::Columns);
      break;
    case Command::InsertRows:
      s.MakeRoom(true, Axis::Rows);
      break;
    case Command::RemoveColumns:
      s.MakeRoom(false, Axis::Columns);
      break;
    case Command::RemoveRows:
      s.MakeRoom(false, Axis::Rows);
      break;
    case Command::ViewBallStart:
      s.ViewBallStart();
      break;
    case Command::ViewGoal:
      s.ViewGoal();
      break;
  }
}

// True while an ImGui text field is being edited, as found in the last frame; the caller asks
// before turning a key into a command.
bool Editor::TypingText() const { return ImGui::GetIO().WantTextInput; }

// Tells the caller to come back soon even without input: play has frames due every 33 ms, and a
// running search has to be polled.
bool Editor::Animating() const { return s_->Play.On || s_->Prover.State() == Proof::Status::Running; }

// Closes at once when nothing would be lost; otherwise the next frame puts the question. Before a
// stage is open there is no document, hence the first test.
void Editor::RequestClose() {
  if (s_->Doc && s_->Doc->Modified()) {
    s_->AskingToClose = true;
  } else {
    s_->Closed = true;
  }
}

bool Editor::Done() const { return s_->Closed; }

}  // namespace zandolin::editor
