#pragma once

// What the link save dialog shows and what leaves it: the dialog's root takes the model as its
// required `body`. `link_name` and `target_index` are the two values the dialog writes back.

#include <QObject>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QtQml/qqml.h>

namespace kvn {

class LinkDialogModel : public QObject {
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(QString link_name READ link_name WRITE set_link_name NOTIFY link_name_changed)
    Q_PROPERTY(QString address_text READ address_text WRITE set_address_text NOTIFY changed)
    Q_PROPERTY(QString full_address READ full_address WRITE set_full_address NOTIFY changed)
    Q_PROPERTY(bool has_icon READ has_icon WRITE set_has_icon NOTIFY changed)
    // The picture as a data address ("data:image/png;base64,…"), so no file is read to show it.
    Q_PROPERTY(QUrl icon_image READ icon_image WRITE set_icon_image NOTIFY changed)
    Q_PROPERTY(bool icon_loading READ icon_loading WRITE set_icon_loading NOTIFY changed)
    Q_PROPERTY(QStringList targets READ targets WRITE set_targets NOTIFY targets_changed)
    Q_PROPERTY(int target_index READ target_index WRITE set_target_index NOTIFY target_index_changed)
    Q_PROPERTY(bool not_in_menu READ not_in_menu WRITE set_not_in_menu NOTIFY changed)
    Q_PROPERTY(int twin_kind READ twin_kind WRITE set_twin_kind NOTIFY changed)
    Q_PROPERTY(QString twin_name READ twin_name WRITE set_twin_name NOTIFY changed)
    Q_PROPERTY(QString elsewhere_folder READ elsewhere_folder WRITE set_elsewhere_folder NOTIFY changed)
    Q_PROPERTY(QString elsewhere_name READ elsewhere_name WRITE set_elsewhere_name NOTIFY changed)
    Q_PROPERTY(QString message READ message WRITE set_message NOTIFY changed)

public:
    using QObject::QObject;

    QString link_name() const { return link_name_; }
    void set_link_name(const QString& v) {
        if (link_name_ == v) return;
        link_name_ = v;
        Q_EMIT link_name_changed();
    }
    QString address_text() const { return address_text_; }
    void set_address_text(const QString& v) { set(address_text_, v); }
    QString full_address() const { return full_address_; }
    void set_full_address(const QString& v) { set(full_address_, v); }
    bool has_icon() const { return has_icon_; }
    void set_has_icon(bool v) { set(has_icon_, v); }
    QUrl icon_image() const { return icon_image_; }
    void set_icon_image(const QUrl& v) { set(icon_image_, v); }
    bool icon_loading() const { return icon_loading_; }
    void set_icon_loading(bool v) { set(icon_loading_, v); }
    QStringList targets() const { return targets_; }
    void set_targets(const QStringList& v) {
        targets_ = v;
        // Always told: a refill selects the current row again even when nothing changed.
        Q_EMIT targets_changed();
    }
    int target_index() const { return target_index_; }
    void set_target_index(int v) {
        target_index_ = v;
        Q_EMIT target_index_changed();
    }
    bool not_in_menu() const { return not_in_menu_; }
    void set_not_in_menu(bool v) { set(not_in_menu_, v); }
    int twin_kind() const { return twin_kind_; }
    void set_twin_kind(int v) { set(twin_kind_, v); }
    QString twin_name() const { return twin_name_; }
    void set_twin_name(const QString& v) { set(twin_name_, v); }
    QString elsewhere_folder() const { return elsewhere_folder_; }
    void set_elsewhere_folder(const QString& v) { set(elsewhere_folder_, v); }
    QString elsewhere_name() const { return elsewhere_name_; }
    void set_elsewhere_name(const QString& v) { set(elsewhere_name_, v); }
    QString message() const { return message_; }
    void set_message(const QString& v) { set(message_, v); }

Q_SIGNALS:
    void changed();
    void link_name_changed();
    void targets_changed();
    void target_index_changed();
    // Asks the dialog to put the key focus into the name field.
    void focus_requested();
    // The window goes: its drop-down lets its rows go while the window is whole (deleted with
    // it, they told a listening screen reader of their hiding from a half-gone window).
    void going();

    // What the user does; close_requested is the title bar's close.
    void name_edited(const QString& text);
    void target_chosen(int index);
    void save();
    void replace();
    void keep_both();
    void cancel();
    void choose_icon();
    void reload_icon();
    void close_requested();

private:
    template <class T>
    void set(T& field, const T& value) {
        if (field == value) return;
        field = value;
        Q_EMIT changed();
    }

    QString link_name_;
    QString address_text_;
    QString full_address_;
    bool has_icon_ = false;
    QUrl icon_image_;
    bool icon_loading_ = false;
    QStringList targets_;
    int target_index_ = 0;
    bool not_in_menu_ = false;
    int twin_kind_ = 0;
    QString twin_name_;
    QString elsewhere_folder_;
    QString elsewhere_name_;
    QString message_;
};

}  // namespace kvn
