#include "zandolin/presentation/Presenter.h"

namespace zandolin::presentation {

// Placeholder until pictures, drawing and sound land: nothing is drawn or
// heard, every picture is 32 x 32.
struct Presenter::Impl {
  platform::Video* Video = nullptr;
  bool TitleMenu = false;
};

Presenter::Presenter(platform::Video& video) : impl_(std::make_unique<Impl>()) { impl_->Video = &video; }
Presenter::~Presenter() = default;

bool Presenter::CreateTitleMenu(FileSource&, LoadFailure&) {
  impl_->TitleMenu = true;
  return true;
}
void Presenter::FreeTitleMenu() { impl_->TitleMenu = false; }
bool Presenter::HasTitleMenu() const { return impl_->TitleMenu; }
bool Presenter::LoadEffects(FileSource&, LoadFailure&) { return true; }
bool Presenter::LoadPictures(FileSource&, PictureSizes& pictures, LoadFailure&) {
  pictures.Ball = {32, 32};
  for (auto& p : pictures.Wall) p = {32, 32};
  for (auto& p : pictures.Enemy) p = {32, 32};
  return true;
}
void Presenter::DrawField(const Globals&) {}
void Presenter::DrawTitle(const Globals&) {}
void Presenter::PlayEffect(int32_t) {}
void Presenter::ShowWindow(const Globals&) {}
void Presenter::Release() {}

}  // namespace zandolin::presentation
