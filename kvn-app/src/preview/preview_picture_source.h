#pragma once

// The preview's pictures as addresses its window's image elements load: the picture, the
// thumbnail or icon, the pages. A picture of the preview may be tens of megabytes, so the
// store behind the addresses keeps only the few most recent.

#include <QImage>
#include <QString>

class QQmlEngine;

namespace kvn {

// "" for a null image.
QString preview_picture_source(const QImage& image);
// Adds the provider of those addresses to `engine` once.
void install_preview_pictures(QQmlEngine& engine);

}  // namespace kvn
