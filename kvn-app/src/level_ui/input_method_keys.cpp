#include "level_ui/input_method_keys.h"

#include <QGuiApplication>
#include <QInputMethod>
#include <QInputMethodEvent>

namespace kvn {

InputMethodKeys::InputMethodKeys(QQuickItem* parent) : QQuickItem(parent) {
    setFlag(ItemAcceptsInputMethod, true);
}

void InputMethodKeys::set_input_area(const QRectF& area) {
    if (area == input_area_) return;
    input_area_ = area;
    Q_EMIT input_area_changed();
    if (hasActiveFocus()) QGuiApplication::inputMethod()->update(Qt::ImCursorRectangle);
}

QVariant InputMethodKeys::inputMethodQuery(Qt::InputMethodQuery query) const {
    switch (query) {
    case Qt::ImEnabled:
        return true;
    case Qt::ImCursorRectangle:
    case Qt::ImInputItemClipRectangle:
        return input_area_;
    case Qt::ImHints:
        return static_cast<int>(Qt::ImhNoPredictiveText);
    // The search text lives in the menu's logic; the input method sees an empty line.
    case Qt::ImSurroundingText:
    case Qt::ImCurrentSelection:
    case Qt::ImTextBeforeCursor:
    case Qt::ImTextAfterCursor:
        return QString();
    case Qt::ImCursorPosition:
    case Qt::ImAnchorPosition:
        return 0;
    default:
        return QQuickItem::inputMethodQuery(query);
    }
}

void InputMethodKeys::inputMethodEvent(QInputMethodEvent* event) {
    const QString& commit = event->commitString();
    const QString& preedit = event->preeditString();
    if (commit.isEmpty() && preedit == composing_) {
        // Only attributes or a cursor move: nothing for the menu.
        event->ignore();
        return;
    }
    if (!commit.isEmpty()) {
        composing_.clear();
        Q_EMIT composition_changed(QString());
        Q_EMIT committed(commit);
        // A commit may start the next composition in the same event.
        if (!preedit.isEmpty()) {
            composing_ = preedit;
            Q_EMIT composition_changed(preedit);
        }
    } else {
        composing_ = preedit;
        Q_EMIT composition_changed(preedit);
    }
    event->accept();
}

}  // namespace kvn
