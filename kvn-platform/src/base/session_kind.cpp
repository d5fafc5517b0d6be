#include "base/session_kind.h"

#include <cstdlib>

namespace kvn {

bool wayland_session() {
    return std::getenv("WAYLAND_DISPLAY") != nullptr;
}

bool x11_session() {
    return !wayland_session();
}

}  // namespace kvn
