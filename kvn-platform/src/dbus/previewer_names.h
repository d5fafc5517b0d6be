#pragma once

#include <QLatin1String>

namespace kvn {

// Where the desktop's file previewer lives on the session bus.
inline constexpr QLatin1String previewer_service{"org.gnome.NautilusPreviewer"};
inline constexpr QLatin1String previewer_path{"/org/gnome/NautilusPreviewer"};
inline constexpr QLatin1String previewer_v2_interface{"org.gnome.NautilusPreviewer2"};
inline constexpr QLatin1String previewer_v1_interface{"org.gnome.NautilusPreviewer"};

}  // namespace kvn
