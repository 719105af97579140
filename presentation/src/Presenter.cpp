/*
 * Draws the game's screens and plays its sounds, with everything kept between calls in one Impl.
 * DrawField and DrawTitle queue their quads inside Impl::Frame, which begins and ends the device's
 * frame; cards and labels are then written over the picture, and ShowWindow adds the signs,
 * overlay, notices and life bar before it shows the window. LoadEffects and LoadPictures come
 * first, as they supply the audio, the pictures and the file sources used later. A device failure
 * is kept in Halted, which stops further frames and is read through DeviceHalted.
 */
#include "zandolin/presentation/Presenter.h"

#include <array>
#include <cstdio>
#include <functional>
#include <optional>
#include <utility>

#include "zandolin/formats/Catalogue.h"
#include "zandolin/formats/WaveFile.h"
#include "zandolin/platform/Audio.h"
#include "zandolin/platform/Scene.h"
#include "zandolin/platform/Video.h"
#include "zandolin/presentation/FrameDrawing.h"
#include "zandolin/presentation/MenuDrawing.h"
#include "zandolin/presentation/StageLooks.h"
#include "zandolin/presentation/TitlePicture.h"
#include "zandolin/world/Wrap.h"

namespace zandolin::presentation {
namespace {

constexpr int kEffectCount = 2;

// The full game's further effects and their waves.
constexpr std::array<std::pair<Effect, const char*>, 8> kFullGameEffects{{
    {Effect::Jump, "wave\\jump.wav"},
    {Effect::Spring, "wave\\spring.wav"},
    {Effect::Heal, "wave\\heal.wav"},
    {Effect::Checkpoint, "wave\\checkpoint.wav"},
    {Effect::Clear, "wave\\clear.wav"},
    {Effect::Fall, "wave\\fall.wav"},
    {Effect::MenuMove, "wave\\move.wav"},
    {Effect::MenuChoose, "wave\\choose.wav"},
}};

PictureSize SizeOf(const SpriteTexture& t) {
  return PictureSize{static_cast<int32_t>(t.PictureWidth()), static_cast<int32_t>(t.PictureHeight())};
}

}  // namespace

// Device and the two file sources are borrowed and must outlive their use here; the scene, sound,
// pictures and looks are owned. Volumes are kept even while no audio is open, for LoadEffects to
// apply.
struct Presenter::Impl {
  platform::Video* Device = nullptr;
  std::unique_ptr<platform::TSXScene> Scene;
  std::unique_ptr<platform::Audio> Sound;
  int Volume = 100;
  bool Muted = false;
  int MusicVolume = 100;
  bool MusicMuted = false;
  std::function<void(platform::Video&)> Overlay;
  // The track asked for last, whether or not it could be played, so a
  // missing one is reported once and not every frame.
  std::string Track;
  FileSource* EffectFiles = nullptr;
  bool FullGameEffectsLoaded = false;

  // Missing or bad ones are reported and stay silent: the game's own two
  // are all the game needs.
  void LoadFullGameEffects() {
    // SetFullLook and LoadEffects may come in either order and both call this; whichever comes
    // second finds every condition met and does the loading.
    if (!FullLook || !Sound || EffectFiles == nullptr || FullGameEffectsLoaded) {
      return;
    }
    // Set whatever the outcome of the loop, so a missing wave is neither read nor reported again.
    FullGameEffectsLoaded = true;
    for (const auto& [effect, name] : kFullGameEffects) {
      const auto bytes = EffectFiles->Read(name);
      std::string reason = "cannot be opened or read";
      if (!bytes || !Sound->LoadCue(static_cast<int>(effect), *bytes, reason)) {
        Warn(std::string(name) + ": " + reason + "; it stays silent");
      }
    }
  }
  GamePictures Pictures;
  std::unique_ptr<TitlePicture> TitleMenu;
  std::optional<LoadFailure> Halted;
  bool FullLook = false;
  bool Darkness = true;
  FileSource* Files = nullptr;
  std::unique_ptr<StageLooks> Looks;
  std::optional<StageSummary> TitleSummary;
  std::optional<GhostTrack> Ghost;
  std::string Hint;
  std::vector<std::string> Notices;

  // Before the field: under the ball, the walls and the water, as a
  // memory of the ball would be.
  void QueueGhost(const World& g) const {
    const SpriteTexture* ball = Pictures.BallTex.get();
    if (!Ghost || ball == nullptr) {
      return;
    }
    const std::optional<GhostPose> pose = GhostPoseAt(*Ghost, g);
    if (!pose) {
      return;
    }
    // The pose is the picture's top left corner, while DrawRotated wants the centre. A ball 33
    // pixels wide is moved by 16, the same integer half that DrawRotated uses.
    const auto halfW = static_cast<int32_t>(ball->PictureWidth() / 2);
    const auto halfH = static_cast<int32_t>(ball->PictureHeight() / 2);
    ball->DrawRotated(*Scene, Add32(Sub32(pose->X, g.CameraX), halfW),
                      Add32(Sub32(pose->Y, g.CameraY), halfH), pose->Angle, true, platform::kBlendAlpha,
                      kGhostColour);
  }
  bool CheckpointsLooked = false;

  static void Warn(const std::string& line) {
    std::fprintf(stderr, "zandolin: %s\n", line.c_str());
    std::fflush(stderr);
  }

  // Plays name from the music folder, looping; an empty name is silence.
  // where names what asked for it, for the warning.
  void PlayTrack(const std::string& name, const std::string& where) {
    // Asked on every drawn frame, so an unchanged name has to leave the music running. An empty
    // name is remembered too, which lets the same track start afresh after a silence.
    if (name == Track) {
      return;
    }
    Track = name;
    if (!Sound) {
      return;
    }
    // The old track goes before the new one is read, so a file that fails to load leaves silence
    // and not the former music.
    Sound->FreeMusic();
    if (name.empty() || Files == nullptr) {
      return;
    }
    const std::string file = kMusicFolder + name;
    auto bytes = Files->Read(file);
    std::string reason = "cannot be opened or read";
    if (bytes && Sound->LoadMusic(std::move(*bytes), reason)) {
      Sound->SetMusicVolume(MusicVolume, MusicMuted);
      Sound->PlayMusic();
      return;
    }
    Warn(where + file + ": " + reason + "; it stays silent");
  }

  // Calls queue at most once, between BeginFrame and EndFrame and before returning, so the
  // callers' lambdas may capture by reference. Nothing is drawn once Release has dropped the scene
  // or the device has failed.
  void Frame(const std::function<void()>& queue, bool clear = true) {
    if (!Scene || Halted) {
      return;
    }
    std::string error;
    switch (BeginFrame(*Device, *Scene, error, clear)) {
      case FrameStart::Draw:
        queue();
        EndFrame(*Device, *Scene);
        break;
      case FrameStart::Skip:
        break;
      case FrameStart::Failed:
        // Reported once, by the shell, like a picture that cannot be loaded.
        Halted = LoadFailure{"drawing device", "cannot be reset: " + error};
        break;
    }
  }
};

// The video device must outlive the presenter. The scene is made here and nowhere else, so no
// frame is drawn after Release.
Presenter::Presenter(platform::Video& video) : impl_(std::make_unique<Impl>()) {
  impl_->Device = &video;
  impl_->Scene = std::make_unique<platform::TSXScene>(video);
}

// Defined here, where Impl is complete, because unique_ptr needs the full type to delete it.
Presenter::~Presenter() = default;

bool Presenter::CreateTitleMenu(FileSource& files, LoadFailure& failure) {
  std::string error;
  impl_->TitleMenu = TitlePicture::Create(*impl_->Device, files, error);
  if (!impl_->TitleMenu) {
    failure = LoadFailure{kTitlePictureFile, error};
    return false;
  }
  return true;
}

void Presenter::FreeTitleMenu() { impl_->TitleMenu.reset(); }
bool Presenter::HasTitleMenu() const { return impl_->TitleMenu != nullptr; }

void Presenter::SetVolume(int percent, bool muted) {
  impl_->Volume = percent;
  impl_->Muted = muted;
  if (impl_->Sound) {
    impl_->Sound->SetVolume(percent, muted);
  }
}

void Presenter::SetMusicVolume(int percent, bool muted) {
  impl_->MusicVolume = percent;
  impl_->MusicMuted = muted;
  if (impl_->Sound) {
    impl_->Sound->SetMusicVolume(percent, muted);
  }
}

std::string Presenter::MusicTrack() const { return impl_->Track; }
bool Presenter::MusicPlaying() const { return impl_->Sound && impl_->Sound->MusicPlaying(); }

void Presenter::PauseSound(bool paused) {
  if (impl_->Sound) {
    impl_->Sound->Pause(paused);
  }
}

// Opens the audio on the first call and reuses it later, also after a failed load. A failure in
// either required wave ends the call before the full game's effects are tried.
bool Presenter::LoadEffects(FileSource& files, LoadFailure& failure) {
  if (!impl_->Sound) {
    impl_->Sound = platform::Audio::Open();
    impl_->Sound->SetVolume(impl_->Volume, impl_->Muted);
    impl_->Sound->SetMusicVolume(impl_->MusicVolume, impl_->MusicMuted);
  }
  for (int n = 0; n < kEffectCount; ++n) {
    // File number and slot are the same: n = 1 loads wave\S1.wav into slot 1, which PlayEffect
    // reaches by casting the effect to that number.
    const std::string name = "wave\\S" + std::to_string(n) + ".wav";
    std::string bytes;
    std::string reason;
    if (!formats::ReadWaveFile(files, name, bytes, reason)) {
      failure = LoadFailure{name, reason};
      return false;
    }
    if (!impl_->Sound->LoadWave(n, bytes, reason)) {
      failure = LoadFailure{name, reason};
      return false;
    }
  }
  impl_->EffectFiles = &files;
  impl_->LoadFullGameEffects();
  return true;
}

// Stops at the first failure: pictures loaded by then stay in their slots, and sizes not reached
// are left as the caller had them. Kinds count from 1, so element 0 is not filled.
bool Presenter::LoadPictures(FileSource& files, PictureSizes& pictures, LoadFailure& failure) {
  impl_->Files = &files;
  GamePictures& p = impl_->Pictures;
  const auto load = [&](const std::string& name, std::unique_ptr<SpriteTexture>& slot) {
    std::string error;
    slot = LoadPicture(*impl_->Device, files, name, error);
    if (!slot) {
      failure = LoadFailure{name, error};
      return false;
    }
    return true;
  };
  for (int n = 1; n <= PictureSizes::kEnemyKinds; ++n) {
    if (!load("pic\\E" + std::to_string(n) + ".bmp", p.EnemyTex[static_cast<size_t>(n)])) {
      return false;
    }
    pictures.Enemy[static_cast<size_t>(n)] = SizeOf(*p.EnemyTex[static_cast<size_t>(n)]);
  }
  if (!load("pic\\ball1.bmp", p.BallTex)) {
    return false;
  }
  pictures.Ball = SizeOf(*p.BallTex);
  for (int n = 1; n <= PictureSizes::kWallKinds; ++n) {
    if (!load("pic\\W" + std::to_string(n) + ".bmp", p.WallTex[static_cast<size_t>(n)])) {
      return false;
    }
    pictures.Wall[static_cast<size_t>(n)] = SizeOf(*p.WallTex[static_cast<size_t>(n)]);
  }
  return true;
}

// Turning the look off asks for the empty track, which stops the music and clears the remembered
// name. LoadFullGameEffects checks the flag itself, so calling it after switching off does
// nothing.
void Presenter::SetFullLook(bool on) {
  impl_->FullLook = on;
  if (!on) {
    impl_->PlayTrack("", "");
  }
  impl_->LoadFullGameEffects();
}
bool Presenter::FullLook() const { return impl_->FullLook; }
void Presenter::ShowDarkness(bool on) { impl_->Darkness = on; }
void Presenter::ForgetLook() {
  if (impl_->Looks) {
    impl_->Looks->Forget();
  }
}

// Looks for the optional pictures once. Without a file source CheckpointsLooked stays unset, so a
// later call can still load them; a picture that fails leaves its slot null and costs one warning.
void Presenter::LoadCheckpointPictures() {
  if (impl_->CheckpointsLooked || impl_->Files == nullptr) {
    return;
  }
  impl_->CheckpointsLooked = true;
  GamePictures& p = impl_->Pictures;
  struct Wanted {
    const char* Name;
    std::unique_ptr<SpriteTexture>* Slot;
    const char* Without;
  };
  for (const Wanted& w : {Wanted{kCheckpointPicture, &p.CheckpointTex, "checkpoints"},
                          Wanted{kCheckpointTouchedPicture, &p.CheckpointTouchedTex, "checkpoints"},
                          Wanted{kHintSignPicture, &p.HintSignTex, "hint signs"}}) {
    std::string error;
    *w.Slot = LoadPicture(*impl_->Device, *impl_->Files, w.Name, error);
    if (!*w.Slot) {
      Impl::Warn(std::string(w.Name) + ": " + error + "; " + w.Without + " are drawn without it");
    }
  }
}

void Presenter::DrawField(const World& g) {
  if (g.Mode == GameMode::Full) {
    LoadCheckpointPictures();
  }
  // The full game draws its looks; so does the flag, for a run that asks.
  const bool full = impl_->FullLook || g.Mode == GameMode::Full;
  // The look needs files, a level and a scene; lacking one, the field is drawn plain, with the
  // ghost still beneath it.
  if (!full || impl_->Files == nullptr || !g.CurrentLevel || !impl_->Scene) {
    impl_->Frame([&] {
      impl_->QueueGhost(g);
      QueueField(*impl_->Scene, impl_->Pictures, g);
    });
    WriteCards(g);
    return;
  }
  if (!impl_->Looks) {
    impl_->Looks = std::make_unique<StageLooks>(*impl_->Device, &Impl::Warn);
  }
  StageLooks& looks = *impl_->Looks;
  // Both calls return at once while stage and layout are unchanged, so they can run on each frame.
  // They come before the queueing because the backdrop and QueueWall read what they set up.
  looks.LoadFor(*impl_->Files, g.StageNo);
  looks.Prepare(*g.CurrentLevel);
  const formats::StageLook& look = looks.Look();
  impl_->PlayTrack(look.Music,
                   formats::DescribeLookWarning(formats::LookFileName(g.StageNo), {look.MusicLine, ""}));
  // The order of queueing is the order of depth: backdrop, ghost, field, then darkness over all
  // three. Clearing is skipped when the backdrop covers the screen.
  impl_->Frame(
      [&] {
        looks.QueueBack(*impl_->Scene, g);
        impl_->QueueGhost(g);
        QueueField(*impl_->Scene, impl_->Pictures, g, &looks);
        if (impl_->Darkness) {
          looks.QueueFront(*impl_->Scene, g, impl_->Pictures.BallTex.get());
        }
      },
      !looks.CoversScreen());
  WriteCards(g);
}

// Called after Frame, as the presented picture would cover text written before it. A hint shows
// while playing or paused, so it cannot meet the results card or the ending.
void Presenter::WriteCards(const World& g) {
  if (g.Mode != GameMode::Full) {
    return;
  }
  if (!impl_->Hint.empty() && (g.State == GameState::Play || g.State == GameState::Pause)) {
    WriteHint(*impl_->Device, impl_->Hint);
  }
  if (g.State == GameState::Results) {
    WriteResultsCard(*impl_->Device, g);
  } else if (g.State == GameState::Ending) {
    WriteEnding(*impl_->Device, g);
  }
}

void Presenter::SetOverlay(std::function<void(platform::Video&)> overlay) {
  impl_->Overlay = std::move(overlay);
}

void Presenter::SetNotices(std::vector<std::string> lines) { impl_->Notices = std::move(lines); }

// Puts the notices on the window without drawing a frame, over whatever it last held.
void Presenter::ShowNoticesNow(const World& g) {
  if (g.Mode != GameMode::Full || impl_->Notices.empty()) {
    return;
  }
  (void)WriteNotices(*impl_->Device, impl_->Notices);
  impl_->Device->ShowWindow();
}

void Presenter::SetHint(std::string line) { impl_->Hint = std::move(line); }

void Presenter::SetGhost(std::optional<GhostTrack> track) { impl_->Ghost = std::move(track); }

void Presenter::SetTitleSummary(std::optional<StageSummary> summary) {
  impl_->TitleSummary = std::move(summary);
}

void Presenter::DrawTitle(int32_t stageNo) {
  if (impl_->FullLook) {
    impl_->PlayTrack(kTitleTrack, "");
  }
  impl_->Frame([&] {
    if (impl_->TitleMenu && impl_->TitleMenu->Picture) {
      impl_->TitleMenu->Picture->Draw(*impl_->Scene, 0, 0, false, platform::kBlendAlpha);
    }
  });
  // Written onto the window after the present, also when nothing was
  // presented; it stays until the next present covers it.
  // The full game's title (the one with a summary) speaks the player's
  // language; the classic one keeps its own label.
  const std::string label = impl_->TitleSummary
                                ? formats::Say("title.label", {{"stage", std::to_string(stageNo)}})
                                : StageLabel(stageNo);
  impl_->Device->TextOut(kLabelX, kLabelY, label, kLabelPoints);
  if (impl_->TitleSummary) {
    WriteTitleSummary(*impl_->Device, stageNo, *impl_->TitleSummary);
  }
}

void Presenter::PlayEffect(Effect effect) {
  const auto n = static_cast<int>(effect);
  // Values up to Hurt are the required waves. Those above it are cues, dropped without a warning
  // while the full look is off.
  if (effect > Effect::Hurt) {
    if (impl_->FullLook && impl_->Sound) {
      impl_->Sound->PlayCue(n);
    }
    return;
  }
  if (impl_->Sound) {
    // Stopped first so that a repeat starts from the beginning.
    impl_->Sound->Stop(n);
    impl_->Sound->Play(n);
  }
}

// Comes after the field or title has been drawn, as it writes over that picture: the overlay goes
// above the menu or pause sign, and the notices above both.
void Presenter::ShowWindow(const World& g) {
  // Every frame of these states draws its picture afresh, so what is
  // written here is never written twice over one picture.
  if (g.Mode == GameMode::Full) {
    if (g.State == GameState::Menu) {
      WriteMenu(*impl_->Device, g);
    } else if (g.State == GameState::Pause) {
      WritePausedSign(*impl_->Device);
    }
  }
  if (impl_->Overlay) {
    impl_->Overlay(*impl_->Device);
  }
  // The classic game shows none, whatever the shell raised.
  if (g.Mode == GameMode::Full) {
    (void)WriteNotices(*impl_->Device, impl_->Notices);
  }
  impl_->Device->SetLifeBar(g.Life.Visible, g.Life.Width);
  impl_->Device->ShowWindow();
}

// The looks and pictures go before the scene. The audio object stays, emptied of its music and its
// two required waves, and the title menu is left to FreeTitleMenu.
void Presenter::Release() {
  if (impl_->Sound) {
    impl_->Sound->FreeMusic();
    for (int n = 0; n < kEffectCount; ++n) {
      impl_->Sound->FreeWave(n);
    }
  }
  impl_->Looks.reset();
  GamePictures& p = impl_->Pictures;
  p.BallTex.reset();
  p.CheckpointTex.reset();
  p.CheckpointTouchedTex.reset();
  p.HintSignTex.reset();
  for (auto& t : p.WallTex) {
    t.reset();
  }
  for (auto& t : p.EnemyTex) {
    t.reset();
  }
  impl_->Scene.reset();
}

// failure is written only when the result is true.
bool Presenter::DeviceHalted(LoadFailure& failure) const {
  if (!impl_->Halted) {
    return false;
  }
  failure = *impl_->Halted;
  return true;
}

}  // namespace zandolin::presentation
