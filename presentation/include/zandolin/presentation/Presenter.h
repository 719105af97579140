#pragma once
// Everything the game shows and sounds: the pictures, the title holder, the
// frame drawing, the window's controls and the two effects. The shell's form
// owns one Presenter and calls it in the order of its start-up, frames and
// release.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "zandolin/formats/FileSource.h"
#include "zandolin/presentation/Cards.h"
#include "zandolin/presentation/GhostBall.h"
#include "zandolin/world/World.h"

namespace zandolin::platform {
class Video;
}

namespace zandolin::presentation {

inline constexpr const char* kBadSoundMessage = "効果音ファイルがおかしいです";

struct LoadFailure {
  std::string File;    // the game's name of the file ("pic\E3.bmp")
  std::string Reason;  // plain words
};

class Presenter {
 public:
  // video must outlive the presenter.
  explicit Presenter(platform::Video& video);
  ~Presenter();
  Presenter(const Presenter&) = delete;
  Presenter& operator=(const Presenter&) = delete;

  // TitlePicture construction ("Menu.bmp", read afresh every time) and its
  // destruction when play starts.
  [[nodiscard]] bool CreateTitleMenu(FileSource& files, LoadFailure& failure);
  void FreeTitleMenu();
  [[nodiscard]] bool HasTitleMenu() const;

  // Start-up step 6: both effects onto channels 0 and 1. With no sound device
  // this succeeds and the game stays silent.
  [[nodiscard]] bool LoadEffects(FileSource& files, LoadFailure& failure);
  // Start-up step 7: the 18 pictures in their order; fills pictures with
  // their sizes, which are the world's hit boxes.
  [[nodiscard]] bool LoadPictures(FileSource& files, PictureSizes& pictures, LoadFailure& failure);

  // The full game's look: each stage drawn with its Look<N>.ini (tile set,
  // sky, backdrops, darkness) and its music, the title with its own track.
  // Off, every frame is the plain one and there is no music. The files
  // given to LoadPictures are read for it and must outlive the presenter.
  void SetFullLook(bool on);
  [[nodiscard]] bool FullLook() const;
  // The look's darkness and tint over the field, on unless a tool that
  // shows the whole stage turns it off.
  void ShowDarkness(bool on);
  // The stage's look file changed: it is read again at the next frame.
  void ForgetLook();

  // The frame routines' drawing: the play field, and the title picture with
  // its stage label.
  void DrawField(const World& g);
  void DrawTitle(int32_t stageNo);
  // The full game's title says this of the stage chosen under its label;
  // nothing: the title as it always was. Set before each DrawTitle.
  void SetTitleSummary(std::optional<StageSummary> summary);
  // The full game's ghost, drawn under the ball while its stage is played;
  // nothing: no ghost.
  void SetGhost(std::optional<GhostTrack> track);
  // The full game's hint line over the field; empty: none.
  void SetHint(std::string line);

  // Stops the effect's channel, then plays it from the start.
  void PlayEffect(Effect effect);
  // The player's volume in percent and mute; they hold from the moment the
  // effects are loaded if set before.
  void SetVolume(int percent, bool muted);
  // The music's volume in percent and mute, beside the effects'.
  void SetMusicVolume(int percent, bool muted);
  // Effects and music that are sounding stop where they are, and go on on
  // resume.
  void PauseSound(bool paused);
  // The track playing (its file name in the music folder), empty for none.
  [[nodiscard]] std::string MusicTrack() const;
  // Whether it is sounding (never without a sound output).
  [[nodiscard]] bool MusicPlaying() const;

  // Written over every picture from now on (the shell's options screen);
  // empty: nothing.
  void SetOverlay(std::function<void(platform::Video&)> overlay);

  // The full game's notices (the shell's), written over every picture from
  // now on; none: nothing.
  void SetNotices(std::vector<std::string> lines);
  // Writes the notices onto the picture the window shows now and shows it,
  // for when no frame runs to do it (the game stopped for the focus).
  void ShowNoticesNow(const World& g);

  // After every frame: the window shows the last presented picture with the
  // form's controls (life bar, stage label) over it.
  void ShowWindow(const World& g);

  // FormClose: waves, then pictures, then the scene, each slot emptied.
  void Release();

  // The device could not be reset after it was lost. Like a picture that
  // cannot be loaded, this ends the program: the shell asks after every
  // frame, reports the failure and exits non-zero. The device log has it.
  [[nodiscard]] bool DeviceHalted(LoadFailure& failure) const;

 private:
  // The full game's card or ending over the field, when one is up.
  void WriteCards(const World& g);
  // The checkpoint posts' pictures, once, for the full game.
  void LoadCheckpointPictures();

  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace zandolin::presentation
