#pragma once

// The preview's pictures as addresses its window's image elements load: the picture, the
// thumbnail or icon, the pages. A picture of the preview may be a hundred megabytes, so the
// store behind the addresses keeps only the few most recent, and none once the preview closed.

#include <QImage>
#include <QString>

class QQmlEngine;

namespace kvn {

// "" for a null image.
QString preview_picture_source(const QImage& image);
// Lets the kept pictures go (the preview closed); addresses made before show nothing.
void forget_preview_pictures();
// Adds the provider of those addresses to `engine` once.
void install_preview_pictures(QQmlEngine& engine);

}  // namespace kvn
