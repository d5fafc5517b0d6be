#include "window/accessible_states.h"

#include <QAccessible>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtQuick/private/qaccessiblequickitem_p.h>
#include <QtQuick/private/qaccessiblequickview_p.h>
#include <QtQuick/private/qquickaccessibleattached_p.h>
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

// Whether `element` is the one its list hands the focus to (see AccessibleFocus).
bool delegated_focus(const QQuickItem* element, int index) {
    if (index < 0) return false;
    for (const QQuickItem* at = element->parentItem(); at; at = at->parentItem()) {
        const QVariant focus = at->property("accessible_focus");
        if (!focus.isValid()) continue;
        return focus.toInt() == index && at->window() && at->window()->isActive();
    }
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
        const QVariant index = item()->property("item_index");
        if (index.isValid()) {
            state.focusable = true;
            if (delegated_focus(item(), index.toInt())) state.focused = true;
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

// Whether `class_name` is the object's own class and one its markup made ("Row_QMLTYPE_12",
// "QQuickText_QML_7"): such a class takes a new name in every engine, and the toolkit keeps each
// name no factory answered for until the program ends, so that every window opened in a new
// engine added its classes' names, each holding a page of the heap.
bool markup_class(const QString& class_name, QObject* object) {
    return QObjectPrivate::get(object)->metaObject && class_name == QLatin1String(object->metaObject()->className());
}

// Asked before the toolkit's own factory; answers for the same items and windows it would, the
// markup's at their own class, not only at the QQuickItem or QQuickWindow they derive from.
QAccessibleInterface* accessible_with_enabled_state(const QString& class_name, QObject* object) {
    if (!object) return nullptr;
    const bool own_markup_class = markup_class(class_name, object);
    if (class_name != QLatin1String("QQuickItem") && !own_markup_class) return nullptr;
    if (auto* window = qobject_cast<QQuickWindow*>(object)) return own_markup_class ? new QAccessibleQuickWindow(window) : nullptr;
    auto* item = qobject_cast<QQuickItem*>(object);
    if (!item || !QQuickItemPrivate::get(item)->isAccessible) return nullptr;
    return new EnabledStateItem(item);
}

}  // namespace

void AccessibleFocus::set_list(QQuickItem* list) {
    if (list == list_) return;
    if (list_) disconnect(list_, nullptr, this, nullptr);
    list_ = list;
    if (list_) connect(list_, &QQuickItem::windowChanged, this, &AccessibleFocus::follow_window);
    follow_window();
    Q_EMIT list_changed();
    report_later();
}

// The toolkit reports the list each time the keys move inside the window (back from a rename
// field, a popup or the search input): the element is reported again after it.
void AccessibleFocus::follow_window() {
    if (window_) disconnect(window_, nullptr, this, nullptr);
    window_ = list_ ? list_->window() : nullptr;
    if (window_) connect(window_, &QQuickWindow::activeFocusItemChanged, this, &AccessibleFocus::report_later);
}

void AccessibleFocus::set_index(int index) {
    if (index == index_) return;
    index_ = index;
    Q_EMIT index_changed();
    report_later();
}

void AccessibleFocus::set_group(int group) {
    if (group == group_) return;
    group_ = group;
    Q_EMIT group_changed();
    report_later();
}

void AccessibleFocus::set_shown(bool shown) {
    if (shown == shown_) return;
    shown_ = shown;
    Q_EMIT shown_changed();
    report_later();
}

// Once the turn's changes are in: a new level's rows, and the toolkit's own report of the list
// when the window takes the keys, come first.
void AccessibleFocus::report_later() {
    if (pending_) return;
    pending_ = true;
    QMetaObject::invokeMethod(this, &AccessibleFocus::report, Qt::QueuedConnection);
}

void AccessibleFocus::report() {
    pending_ = false;
    if (!shown_) told_.clear();
    if (!shown_ || !list_ || !QAccessible::isActive()) return;
    // Back on no element of its own, the list itself has the focus again.
    if (index_ < 0) {
        if (!told_ || told_ == list_) return;
        told_ = list_;
        QAccessibleEvent event(list_.data(), QAccessible::Focus);
        QAccessible::updateAccessibility(&event);
        return;
    }
    QAccessibleInterface* const list = QAccessible::queryAccessibleInterface(list_.data());
    if (!list) return;
    for (int i = 0, count = list->childCount(); i < count; ++i) {
        QAccessibleInterface* const kid = list->child(i);
        auto* element = kid ? qobject_cast<QQuickItem*>(kid->object()) : nullptr;
        if (!element || !element->isVisible()) continue;
        const QVariant index = element->property("item_index");
        if (!index.isValid() || index.toInt() != index_) continue;
        // The same element may show another entry a moment later (a search's first results):
        // then it is reported again, under its new name.
        if (told_ != element) {
            if (told_name_) disconnect(told_name_);
            if (auto* attached = QQuickAccessibleAttached::attachedProperties(element))
                told_name_ = connect(attached, &QQuickAccessibleAttached::nameChanged, this, &AccessibleFocus::report_later);
        }
        told_ = element;
        QAccessibleEvent event(element, QAccessible::Focus);
        QAccessible::updateAccessibility(&event);
        return;
    }
}

void install_accessible_states() {
    static const bool installed = [] {
        QAccessible::installFactory(&accessible_with_enabled_state);
        return true;
    }();
    (void)installed;
}

}  // namespace kvn
