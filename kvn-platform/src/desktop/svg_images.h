#pragma once

#include <QByteArray>

namespace kvn {

// Whether the data, read as SVG, has an image element that names a file instead of holding
// its picture; such a picture is never drawn.
bool svg_names_outside_image(const QByteArray& data);

// How the log names the refusal of such a picture.
inline constexpr const char* svg_outside_image_refusal = "SVG mit Bild aus einer anderen Datei";

}  // namespace kvn
