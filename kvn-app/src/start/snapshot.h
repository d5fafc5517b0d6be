#pragma once

// Pictures of the program's windows in picture mode: drawn by the software renderer at twice
// the logical size, written as PNG.

#include <QImage>

#include <filesystem>
#include <string>
#include <vector>

#include "lib/result.h"

class QQuickWindow;

namespace kvn {

struct App;

// The window a picture shows: the settings window when open, else the app menu when shown, else
// the built-in preview when it shows an entry, else the menu window. None without a menu window.
QQuickWindow* snapshot_target(const App& app);

// Draws the target into an 8-bit RGBA picture; a null picture when there is nothing to draw.
QImage capture_window_picture(const App& app);

// The PNG file of a picture (8-bit RGBA, not interlaced).
Result<std::string> encode_png(const QImage& picture);

// Captures the picture and hands the PNG to a writer thread, which writes pictures in the
// order given: a file through an atomic replace, a link, pipe or device through itself; it logs
// "Bild gespeichert: <path>" or "Bild nicht gespeichert: <error>".
void save_window_snapshot(const App& app, const std::filesystem::path& path);

// The pictures handed over and not yet written, oldest first.
std::vector<std::filesystem::path> unwritten_pictures();

}  // namespace kvn
