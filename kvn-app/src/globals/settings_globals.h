#pragma once
// The settings window's globals that its setting notes read: the keys the administrator's
// policy pins, the menu whose settings are edited, and the setting the window points at. Key
// lists are keys joined by single spaces with one space before the first and after the last,
// so a key is listed when the list holds " key ".
#include <QObject>
#include <QString>

#include "globals/window_globals.h"

namespace kvn {

class PolicyLocks : public kvn::UiGlobal {
    Q_OBJECT
    Q_PROPERTY(QString locked_keys READ locked_keys WRITE set_locked_keys NOTIFY locked_keys_changed)

public:
    using UiGlobal::UiGlobal;
    QString locked_keys() const { return locked_keys_; }
    void set_locked_keys(const QString& keys);
    Q_INVOKABLE bool locked(const QString& key) const;

Q_SIGNALS:
    void locked_keys_changed();

private:
    QString locked_keys_;
};

// The menu the settings window edits: the main menu, or another that sets some keys itself.
class EditedMenu : public kvn::UiGlobal {
    Q_OBJECT
    Q_PROPERTY(bool editing_other_menu READ editing_other_menu WRITE set_editing_other_menu NOTIFY changed)
    Q_PROPERTY(QString name READ name WRITE set_name NOTIFY changed)
    Q_PROPERTY(QString per_menu_keys READ per_menu_keys WRITE set_per_menu_keys NOTIFY changed)
    Q_PROPERTY(QString menu_keys READ menu_keys WRITE set_menu_keys NOTIFY changed)

public:
    using UiGlobal::UiGlobal;
    bool editing_other_menu() const { return editing_other_menu_; }
    QString name() const { return name_; }
    QString per_menu_keys() const { return per_menu_keys_; }
    QString menu_keys() const { return menu_keys_; }
    void set_editing_other_menu(bool editing);
    void set_name(const QString& name);
    void set_per_menu_keys(const QString& keys);
    void set_menu_keys(const QString& keys);

    // A "Like main menu" button asks for the main menu's value of `key`; the settings window
    // answers `main_menu_value_wanted`.
    Q_INVOKABLE void use_main_menu_value(const QString& key);

Q_SIGNALS:
    void changed();
    void main_menu_value_wanted(const QString& key);

private:
    bool editing_other_menu_ = false;
    QString name_;
    QString per_menu_keys_;
    QString menu_keys_;
};

class SettingsTarget : public kvn::UiGlobal {
    Q_OBJECT
    Q_PROPERTY(QString selected_key READ selected_key WRITE set_selected_key NOTIFY changed)
    Q_PROPERTY(QString highlighted_keys READ highlighted_keys WRITE set_highlighted_keys NOTIFY changed)

public:
    using UiGlobal::UiGlobal;
    QString selected_key() const { return selected_key_; }
    QString highlighted_keys() const { return highlighted_keys_; }
    void set_selected_key(const QString& key);
    void set_highlighted_keys(const QString& keys);

Q_SIGNALS:
    void changed();

private:
    QString selected_key_;
    QString highlighted_keys_;
};

}  // namespace kvn
