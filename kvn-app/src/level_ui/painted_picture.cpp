/*
 * Makes an empty transparent picture and a second QImage over the same pixels, valid only while
 * they live.
 */
#include "level_ui/painted_picture.h"

namespace kvn {

QImage transparent_picture(QSize size) {
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

QImage painting_canvas(QImage& image) {
    return QImage(image.bits(), image.width(), image.height(), image.bytesPerLine(), image.format());
}

}  // namespace kvn
