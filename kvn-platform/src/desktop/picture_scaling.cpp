/*
 * Scales decoded pictures smoothly, first turning those of one bit a pixel into full colour, and
 * tells whether a reader can do the scaling itself.
 */
#include "desktop/picture_scaling.h"

#include <QImageIOHandler>
#include <QImageReader>

namespace kvn {

bool reader_scales_in_colour(const QImageReader& reader) {
    const QImage::Format format = reader.imageFormat();
    return reader.supportsOption(QImageIOHandler::ScaledSize) && format != QImage::Format_Mono &&
           format != QImage::Format_MonoLSB;
}

QImage scaled_in_colour(QImage image, QSize size) {
    if (image.isNull() || size.isEmpty()) return {};
    if (image.depth() == 1) {
        // Picked down first, still one bit, so the full colour copy stays small.
        const QSize near = size * 4;
        // Scaling a 4000 × 4000 picture to 100 × 100 first picks 400 × 400 pixels; boundedTo keeps
        // this step from enlarging a side.
        if (image.width() > near.width() || image.height() > near.height())
            image = image.scaled(near.boundedTo(image.size()), Qt::IgnoreAspectRatio, Qt::FastTransformation);
        image.convertTo(image.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
    }
    if (image.size() == size) return image;
    return image.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

}  // namespace kvn
