#include "window/accessible_states.h"

#include <QAccessible>
#include <QQuickItem>
#include <QtQuick/private/qaccessiblequickitem_p.h>
#include <QtQuick/private/qquickitem_p.h>

namespace kvn {
namespace {

class EnabledStateItem : public QAccessibleQuickItem {
public:
    using QAccessibleQuickItem::QAccessibleQuickItem;

    QAccessible::State state() const override {
        QAccessible::State state = QAccessibleQuickItem::state();
        if (!item()->isEnabled()) state.disabled = true;
        // The markup has no words for these: a row says them through its own properties.
        const QVariant expandable = item()->property("accessible_expandable");
        if (expandable.isValid()) {
            state.expandable = expandable.toBool();
            state.expanded = item()->property("accessible_expanded").toBool();
            state.collapsed = state.expandable && !state.expanded;
        }
        return state;
    }
};

// Asked before the toolkit's own factory; answers for the same items it would.
QAccessibleInterface* accessible_with_enabled_state(const QString& class_name, QObject* object) {
    if (class_name != QLatin1String("QQuickItem")) return nullptr;
    auto* item = qobject_cast<QQuickItem*>(object);
    if (!item || !QQuickItemPrivate::get(item)->isAccessible) return nullptr;
    return new EnabledStateItem(item);
}

}  // namespace

void install_accessible_states() {
    static const bool installed = [] {
        QAccessible::installFactory(&accessible_with_enabled_state);
        return true;
    }();
    (void)installed;
}

}  // namespace kvn
