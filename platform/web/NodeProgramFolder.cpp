// Under Node.js the program is the .js file the runtime was started with;
// its folder is where the device log goes, as beside a desktop program.

#include <emscripten.h>

#include <string>

#include "zandolin/platform/VideoLog.h"

namespace zandolin::platform {

std::string ProgramFolder() {
  const char* folder = emscripten_run_script_string("typeof __dirname === 'string' ? __dirname : ''");
  std::string path = folder != nullptr ? folder : "";
  if (path.empty()) {
    return {};
  }
  if (path.back() != '/') {
    path += '/';
  }
  return path;
}

}  // namespace zandolin::platform
