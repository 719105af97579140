#include "zandolin/presentation/Presenter.h"

#include <cstdio>
#include <functional>
#include <optional>

#include "zandolin/platform/Audio.h"
#include "zandolin/platform/Scene.h"
#include "zandolin/platform/Video.h"
#include "zandolin/presentation/FrameDrawing.h"
#include "zandolin/presentation/TitlePicture.h"

namespace zandolin::presentation {
namespace {

constexpr int kEffectCount = 2;

PictureSize SizeOf(const SpriteTexture& t) {
  return PictureSize{static_cast<int32_t>(t.PictureWidth()), static_cast<int32_t>(t.PictureHeight())};
}

}  // namespace

struct Presenter::Impl {
  platform::Video* Device = nullptr;
  std::unique_ptr<platform::TSXScene> Scene;
  std::unique_ptr<platform::Audio> Sound;
  int Volume = 100;
  bool Muted = false;
  GamePictures Pictures;
  std::unique_ptr<TitlePicture> TitleMenu;
  std::optional<LoadFailure> Halted;

  void Frame(const std::function<void()>& queue) {
    if (!Scene || Halted) {
      return;
    }
    std::string error;
    switch (BeginFrame(*Device, *Scene, error)) {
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

Presenter::Presenter(platform::Video& video) : impl_(std::make_unique<Impl>()) {
  impl_->Device = &video;
  impl_->Scene = std::make_unique<platform::TSXScene>(video);
}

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

void Presenter::PauseSound(bool paused) {
  if (impl_->Sound) {
    impl_->Sound->Pause(paused);
  }
}

bool Presenter::LoadEffects(FileSource& files, LoadFailure& failure) {
  if (!impl_->Sound) {
    impl_->Sound = platform::Audio::Open();
    impl_->Sound->SetVolume(impl_->Volume, impl_->Muted);
  }
  for (int n = 0; n < kEffectCount; ++n) {
    const std::string name = "wave\\S" + std::to_string(n) + ".wav";
    const auto bytes = files.Read(name);
    std::string reason;
    if (!bytes) {
      failure = LoadFailure{name, "cannot be opened or read"};
      return false;
    }
    if (!impl_->Sound->LoadWave(n, *bytes, reason)) {
      failure = LoadFailure{name, reason};
      return false;
    }
  }
  return true;
}

bool Presenter::LoadPictures(FileSource& files, PictureSizes& pictures, LoadFailure& failure) {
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

void Presenter::DrawField(const World& g) {
  impl_->Frame([&] { QueueField(*impl_->Scene, impl_->Pictures, g); });
}

void Presenter::DrawTitle(int32_t stageNo) {
  impl_->Frame([&] {
    if (impl_->TitleMenu && impl_->TitleMenu->Picture) {
      impl_->TitleMenu->Picture->Draw(*impl_->Scene, 0, 0, false, platform::kBlendAlpha);
    }
  });
  // Written onto the window after the present, also when nothing was
  // presented; it stays until the next present covers it.
  impl_->Device->TextOut(kLabelX, kLabelY, StageLabel(stageNo), kLabelPoints);
}

void Presenter::PlayEffect(Effect effect) {
  const auto n = static_cast<int>(effect);
  if (impl_->Sound) {
    impl_->Sound->Stop(n);
    impl_->Sound->Play(n);
  }
}

void Presenter::ShowWindow(const World& g) {
  impl_->Device->SetLifeBar(g.Life.Visible, g.Life.Width);
  impl_->Device->ShowWindow();
}

void Presenter::Release() {
  if (impl_->Sound) {
    for (int n = 0; n < kEffectCount; ++n) {
      impl_->Sound->FreeWave(n);
    }
  }
  GamePictures& p = impl_->Pictures;
  p.BallTex.reset();
  for (auto& t : p.WallTex) {
    t.reset();
  }
  for (auto& t : p.EnemyTex) {
    t.reset();
  }
  impl_->Scene.reset();
}

bool Presenter::DeviceHalted(LoadFailure& failure) const {
  if (!impl_->Halted) {
    return false;
  }
  failure = *impl_->Halted;
  return true;
}

}  // namespace zandolin::presentation
