// A page has no program folder of its own; the device log goes to the
// player's state folder, which the page keeps.

#include <string>

#include "zandolin/platform/VideoLog.h"

namespace zandolin::platform {

std::string ProgramFolder() { return {}; }

}  // namespace zandolin::platform
