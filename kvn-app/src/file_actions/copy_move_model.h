#pragma once

// What the copy-or-move question shows and what leaves it: the dialog's root takes the model
// as its required `body`. `conflict_choice` is the one value the dialog writes back.

#include <QObject>
#include <QString>
#include <QtQml/qqml.h>

namespace kvn {

class CopyMoveModel : public QObject {
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(QString item_name READ item_name WRITE set_item_name NOTIFY changed)
    Q_PROPERTY(int item_count READ item_count WRITE set_item_count NOTIFY changed)
    Q_PROPERTY(QString source_name READ source_name WRITE set_source_name NOTIFY changed)
    Q_PROPERTY(QString target_name READ target_name WRITE set_target_name NOTIFY changed)
    Q_PROPERTY(bool move_default READ move_default WRITE set_move_default NOTIFY changed)
    Q_PROPERTY(int conflict_count READ conflict_count WRITE set_conflict_count NOTIFY changed)
    Q_PROPERTY(int same_content_count READ same_content_count WRITE set_same_content_count NOTIFY changed)
    Q_PROPERTY(bool has_folder_conflict READ has_folder_conflict WRITE set_has_folder_conflict NOTIFY changed)
    Q_PROPERTY(bool all_conflicts_folders READ all_conflicts_folders WRITE set_all_conflicts_folders NOTIFY changed)
    Q_PROPERTY(int conflict_choice READ conflict_choice WRITE set_conflict_choice NOTIFY conflict_choice_changed)

public:
    using QObject::QObject;

    QString item_name() const { return item_name_; }
    void set_item_name(const QString& v) { set(item_name_, v); }
    int item_count() const { return item_count_; }
    void set_item_count(int v) { set(item_count_, v); }
    QString source_name() const { return source_name_; }
    void set_source_name(const QString& v) { set(source_name_, v); }
    QString target_name() const { return target_name_; }
    void set_target_name(const QString& v) { set(target_name_, v); }
    bool move_default() const { return move_default_; }
    void set_move_default(bool v) { set(move_default_, v); }
    int conflict_count() const { return conflict_count_; }
    void set_conflict_count(int v) { set(conflict_count_, v); }
    int same_content_count() const { return same_content_count_; }
    void set_same_content_count(int v) { set(same_content_count_, v); }
    bool has_folder_conflict() const { return has_folder_conflict_; }
    void set_has_folder_conflict(bool v) { set(has_folder_conflict_, v); }
    bool all_conflicts_folders() const { return all_conflicts_folders_; }
    void set_all_conflicts_folders(bool v) { set(all_conflicts_folders_, v); }
    int conflict_choice() const { return conflict_choice_; }
    void set_conflict_choice(int v) {
        if (conflict_choice_ == v) return;
        conflict_choice_ = v;
        Q_EMIT conflict_choice_changed();
    }

Q_SIGNALS:
    void changed();
    void conflict_choice_changed();
    // Asks the dialog to give the default button the key focus.
    void focus_requested();
    // The window goes: its drop-down lets its rows go while the window is whole (deleted with
    // it, they told a listening screen reader of their hiding from a half-gone window).
    void going();

    // The user's answers; close_requested is the title bar's close.
    void cancel();
    void copy();
    void move();
    void close_requested();

private:
    template <class T>
    void set(T& field, const T& value) {
        if (field == value) return;
        field = value;
        Q_EMIT changed();
    }

    QString item_name_;
    int item_count_ = 0;
    QString source_name_;
    QString target_name_;
    bool move_default_ = false;
    int conflict_count_ = 0;
    int same_content_count_ = 0;
    bool has_folder_conflict_ = false;
    bool all_conflicts_folders_ = false;
    int conflict_choice_ = 0;
};

}  // namespace kvn
