#pragma once
// Pictures painted once and kept, as the row pictures' store keeps them.
#include <QImage>
#include <QPainter>
#include <QSize>

namespace kvn {

// A transparent picture of `size`.
QImage transparent_picture(QSize size);

// The pixels of `image` as a picture of its own to paint on. A QImage keeps the engine it was
// painted with, some 7 KB of buffers, for as long as its pixels live: this one goes with its
// painting, `image` keeps the pixels.
QImage painting_canvas(QImage& image);

// A transparent picture of `size` painted by `paint(QPainter&)`, with no paint engine kept.
template <typename Paint>
QImage painted_picture(QSize size, Paint&& paint) {
    QImage image = transparent_picture(size);
    QImage canvas = painting_canvas(image);
    {
        QPainter painter(&canvas);
        paint(painter);
    }
    return image;
}

}  // namespace kvn
