/*
 * Lets a QML item speak its text through a screen reader: a factory gives the item an accessible
 * interface whose name is the text, and set_text raises a name change that makes assistive tools
 * read it again.
 */
#include "level_ui/live_announcement.h"

#include <QAccessible>
#include <QtQuick/private/qaccessiblequickitem_p.h>
#include <QtQuick/private/qquickitem_p.h>

namespace kvn {
namespace {

class LiveAnnouncementAccessible : public QAccessibleQuickItem {
public:
    using QAccessibleQuickItem::QAccessibleQuickItem;

    QAccessible::Role role() const override { return QAccessible::StaticText; }
    QString text(QAccessible::Text kind) const override {
        if (kind != QAccessible::Name) return {};
        return static_cast<const LiveAnnouncement*>(item())->text();
    }
    QAccessible::State state() const override {
        QAccessible::State state = QAccessibleQuickItem::state();
        // Reported as visible whatever the base class finds, but never as a place for the focus.
        state.focusable = false;
        state.invisible = false;
        return state;
    }
};

QAccessibleInterface* live_announcement_accessible(const QString& class_name, QObject* object) {
    // Null leaves objects of other classes to the remaining factories.
    if (class_name != QLatin1String("kvn::LiveAnnouncement")) return nullptr;
    return new LiveAnnouncementAccessible(static_cast<LiveAnnouncement*>(object));
}

}  // namespace

LiveAnnouncement::LiveAnnouncement(QQuickItem* parent) : QQuickItem(parent) {
    // The static makes the first item install the factory, once per process.
    static const bool installed = [] {
        QAccessible::installFactory(&live_announcement_accessible);
        return true;
    }();
    (void)installed;
    QQuickItemPrivate::get(this)->setAccessible();
    setSize(QSizeF(1, 1));
}

void LiveAnnouncement::set_text(const QString& text) {
    // Setting the same text again is silent; to have it announced twice, set an empty text in
    // between, which itself announces nothing.
    if (text == text_) return;
    text_ = text;
    Q_EMIT text_changed();
    if (text_.isEmpty()) return;
    QAccessibleEvent event(this, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&event);
    Q_EMIT announced(text_);
}

}  // namespace kvn
