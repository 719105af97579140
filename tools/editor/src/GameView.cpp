/*
 * Draws a level offscreen and hands back its pixels, and separately decodes single bitmap files
 * into ARGB pictures. Create makes the video first, then the presenter on top of it, then loads
 * the pictures, so a view it returns is ready for Draw.
 */
#include "GameView.h"

#include "zandolin/formats/Bmp.h"
#include "zandolin/platform/Video.h"
#include "zandolin/presentation/Presenter.h"

namespace zandolin::editor {

// The presenter is null when Create gave up before making it. Members are destroyed after this
// body, so the video still exists during Release.
GameView::~GameView() {
  if (presenter_) {
    presenter_->Release();
  }
}

std::unique_ptr<GameView> GameView::Create(FileSource& files, std::string& error) {
  std::unique_ptr<GameView> view(new GameView());
  view->video_ = platform::Video::CreateOffscreen(ClientWidth, ClientHeight, error);
  if (!view->video_) {
    return nullptr;
  }
  view->presenter_ = std::make_unique<presentation::Presenter>(*view->video_);
  presentation::LoadFailure failure;
  if (!view->presenter_->LoadPictures(files, view->pictures_, failure)) {
    error = failure.File + ": " + failure.Reason;
    return nullptr;
  }
  view->presenter_->SetFullLook(true);
  view->presenter_->ShowDarkness(false);
  return view;
}

void GameView::LookChanged() { presenter_->ForgetLook(); }

bool GameView::Draw(const World& g, bool withLifeBar, std::vector<uint32_t>& argb, std::string& error) {
  presenter_->DrawField(g);
  presenter_->ShowWindow(g);
  if (!withLifeBar) {
    video_->SetLifeBar(false, 0);
  }
  return video_->ReadWindow(argb, error);
}

bool GameView::LoadPicture(FileSource& files, const std::string& name, Picture& picture, std::string& error) {
  std::string bytes;
  std::string reason;
  if (!formats::ReadBmpFile(files, name, bytes, reason)) {
    error = name + ": " + reason;
    return false;
  }
  formats::BmpPicture bmp;
  if (!formats::DecodeBmp(bytes, bmp, reason)) {
    error = name + ": " + reason;
    return false;
  }
  picture.Width = static_cast<int>(bmp.Width);
  picture.Height = static_cast<int>(bmp.Height);
  picture.Argb = std::move(bmp.Argb);
  // Black is see-through in every picture of the game.
  for (uint32_t& p : picture.Argb) {
    // The alpha read from the file is ignored: 0xFF000000 becomes 0, while 0x00102030 becomes
    // 0xFF102030.
    p = (p & 0x00FFFFFFU) == 0 ? 0 : (p | 0xFF000000U);
  }
  return true;
}

}  // namespace zandolin::editor
