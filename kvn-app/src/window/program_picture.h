#pragma once

// The program's own picture: the icon of its windows and of every tray item without one of
// its own.

#include <QImage>

namespace kvn {

// The picture drawn at `edge` pixels.
QImage builtin_tray_picture(int edge = 64);

}  // namespace kvn
