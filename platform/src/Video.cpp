#include "zandolin/platform/Video.h"

namespace zandolin::platform {

// Placeholder until the drawing device lands.
std::unique_ptr<Video> Video::CreateForWindow(MainWindow&, std::string& error) {
  error = "video device not available yet";
  return nullptr;
}

std::unique_ptr<Video> Video::CreateOffscreen(int, int, std::string& error) {
  error = "video device not available yet";
  return nullptr;
}

}  // namespace zandolin::platform
