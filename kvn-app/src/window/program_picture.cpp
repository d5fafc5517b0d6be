#include "window/program_picture.h"

#include <QColor>
#include <QPainter>
#include <QPainterPath>
#include <QRectF>

#include "level_ui/painted_picture.h"

namespace kvn {

namespace {

QImage drawn_tray_picture(int edge) {
    return painted_picture(QSize(edge, edge), [&](QPainter& painter) {
        painter.setRenderHint(QPainter::Antialiasing);
        const double unit = edge / 64.0;
        QPainterPath tile;
        tile.addRoundedRect(QRectF(2 * unit, 2 * unit, 60 * unit, 60 * unit), 12 * unit, 12 * unit);
        painter.fillPath(tile, QColor(0x2f, 0x6f, 0xd6));
        // Three menus opening one beside the other.
        const QColor paper(0xf7, 0xf5, 0xf5);
        for (int level = 0; level < 3; ++level) {
            const QRectF card((10 + level * 14) * unit, (12 + level * 10) * unit, 16 * unit, (32 - level * 6) * unit);
            painter.fillRect(card, paper);
            painter.fillRect(QRectF(card.left() + 3 * unit, card.top() + 4 * unit, 10 * unit, 3 * unit),
                             QColor(0x2f, 0x6f, 0xd6));
        }
    });
}

}  // namespace

// Every window asks for it again (its icon, the settings window's previews): drawn once, it is one
// picture under one key in the row pictures' store, not one more for each window.
QImage builtin_tray_picture(int edge) {
    if (edge != 64) return drawn_tray_picture(edge);
    static const QImage drawn = drawn_tray_picture(64);
    return drawn;
}

}  // namespace kvn
