#pragma once

// Smooth scaling of decoded pictures that keeps the colours of pictures of one bit a pixel.

#include <QImage>
#include <QSize>

class QImageReader;

namespace kvn {

// Whether a reader told a smaller size keeps the picture's colours. Qt scales a picture of one
// bit a pixel as one bit, losing its colours to dithering, and a reader whose format does not
// scale scales the read picture so, whatever the format says of it (an ICO's PNG image). Where
// it does not, the picture is read at its own size, at no more cost, and given to
// `scaled_in_colour`.
bool reader_scales_in_colour(const QImageReader& reader);

// The picture scaled smoothly to `size`, the aspect ratio as given; one of one bit a pixel is
// scaled in full colour (premultiplied ARGB where it has transparency, else RGB32).
QImage scaled_in_colour(QImage image, QSize size);

}  // namespace kvn
