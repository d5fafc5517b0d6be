/*
 * Records why the item gained the keyboard focus and announces it to the markup.
 */
#include "settings_ui/key_focus_item.h"

#include <QFocusEvent>

namespace kvn {

KeyFocusItem::KeyFocusItem(QQuickItem* parent) : QQuickItem(parent) {}

void KeyFocusItem::focusInEvent(QFocusEvent* event) {
    QQuickItem::focusInEvent(event);
    // Stored before the signal, which makes bindings read `focus_reason` again.
    reason_ = event->reason();
    Q_EMIT focus_gained(reason_);
}

}  // namespace kvn
