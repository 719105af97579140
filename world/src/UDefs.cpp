/*
 * Defaults the constructor, destructor and moves of Globals out of line, after UMap.h is included.
 */
#include "zandolin/world/UDefs.h"

#include "zandolin/world/UMap.h"

namespace zandolin {

Globals::Globals() = default;
Globals::~Globals() = default;
Globals::Globals(Globals&&) noexcept = default;
Globals& Globals::operator=(Globals&&) noexcept = default;

}  // namespace zandolin
