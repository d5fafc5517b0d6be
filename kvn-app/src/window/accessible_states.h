#pragma once
// What screen readers learn about the window markup beyond the toolkit's own answers: a
// disabled element says so (the toolkit reports every element as enabled), and an element with
// the properties `accessible_expandable` and `accessible_expanded` says whether it opens and is
// open; a hidden element whose property `accessible_hidden` is true takes its whole sub-tree out
// of what they read (the toolkit lists hidden elements too, marked only as not showing); an
// element with the property `item_index` inside a list with the property `accessible_focus` is
// focused while its window is active and that index (-1 while the keys are elsewhere) is its own.
#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QQuickWindow>

namespace kvn {

// Installs the answers once per process; later calls do nothing.
void install_accessible_states();

// Tells screen readers which element of a list that keeps the keys itself they are on: each
// time `index`, `group` (the same index in another group is another element) or `shown` (the
// list has the keys) changes, the keys move inside the window or that element's name changes,
// the element of `list` whose `item_index` is `index` is reported as the focus, after the
// toolkit's own report of the list; with `index` -1 the list itself is, once an element was.
class AccessibleFocus : public QObject {
    Q_OBJECT
    Q_PROPERTY(QQuickItem* list READ list WRITE set_list NOTIFY list_changed)
    Q_PROPERTY(int index READ index WRITE set_index NOTIFY index_changed)
    Q_PROPERTY(int group READ group WRITE set_group NOTIFY group_changed)
    Q_PROPERTY(bool shown READ shown WRITE set_shown NOTIFY shown_changed)

public:
    explicit AccessibleFocus(QObject* parent = nullptr) : QObject(parent) {}

    QQuickItem* list() const { return list_; }
    void set_list(QQuickItem* list);
    int index() const { return index_; }
    void set_index(int index);
    int group() const { return group_; }
    void set_group(int group);
    bool shown() const { return shown_; }
    void set_shown(bool shown);

Q_SIGNALS:
    void list_changed();
    void index_changed();
    void group_changed();
    void shown_changed();

private:
    void follow_window();
    void report_later();
    void report();

    QPointer<QQuickItem> list_;
    QPointer<QQuickWindow> window_;
    int index_ = -1;
    int group_ = -1;
    bool shown_ = false;
    bool pending_ = false;
    // The element reported last while the list had the keys.
    QPointer<QQuickItem> told_;
    QMetaObject::Connection told_name_;
};

}  // namespace kvn
