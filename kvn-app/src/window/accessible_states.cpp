#include "window/accessible_states.h"

#include <QAccessible>
#include <QQuickItem>
#include <QtQuick/private/qaccessiblequickitem_p.h>
#include <QtQuick/private/qquickitem_p.h>

namespace kvn {
namespace {

// Whether a hidden element between `kid` and `top` is marked `accessible_hidden`: a view kept
// hidden for its next use is not on the screen, so nothing in it is read.
bool withdrawn(QQuickItem* kid, const QQuickItem* top) {
    if (kid->isVisible()) return false;
    for (const QQuickItem* at = kid; at && at != top; at = at->parentItem())
        if (!at->isVisible() && at->property("accessible_hidden").toBool()) return true;
    return false;
}

class EnabledStateItem : public QAccessibleQuickItem {
public:
    using QAccessibleQuickItem::QAccessibleQuickItem;

    int childCount() const override { return int(read_children().size()); }
    QAccessibleInterface* child(int index) const override {
        const QList<QQuickItem*> kids = read_children();
        if (index < 0 || index >= kids.size()) return nullptr;
        return QAccessible::queryAccessibleInterface(kids.at(index));
    }
    int indexOfChild(const QAccessibleInterface* iface) const override {
        auto* kid = iface ? qobject_cast<QQuickItem*>(iface->object()) : nullptr;
        return kid ? int(read_children().indexOf(kid)) : -1;
    }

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

private:
    QList<QQuickItem*> read_children() const {
        QList<QQuickItem*> kids = childItems();
        kids.removeIf([this](QQuickItem* kid) { return withdrawn(kid, item()); });
        return kids;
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
