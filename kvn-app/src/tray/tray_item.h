#pragma once

// The program's tray icons: the main menu's icon and one icon for each other menu that wants
// its own. Each is the toolkit's tray item (a StatusNotifierItem whose menu the desktop reads
// over D-Bus, or a small window docked in the X11 tray) with a small menu; a click and each
// entry are signals, which the tray connects.

#include <QImage>
#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "tray/tray_rules.h"
#include "window/program_picture.h"

class QAction;
class QIcon;
class QMenu;
class QStyle;
class QSystemTrayIcon;

namespace kvn {

// One row of the main icon's menu for another menu.
struct TrayMenuRow {
    QImage icon;  // the folder's icon; empty while none came
    std::string name;
};

// What both kinds of icons share: the tray item with its picture, title and menu.
class TrayItem : public QObject {
    Q_OBJECT

public:
    ~TrayItem() override;

    // The picture: the given one, or the built-in tray picture for a null one.
    void set_tray_icon_image(const QImage& image);
    bool use_tray_icon_image() const { return use_image_; }
    // What the desktop shows on hover; the tray item's tool tip carries the title.
    virtual std::string tray_title() const = 0;
    std::string tray_tooltip() const { return {}; }

    // The menu as it stands, for the desktop and for tests.
    QMenu& menu() const { return *menu_; }
    // Shows the item in the desktop's tray (desktop_tray.h), once that is known to be there.
    void show();
    bool shown() const { return icon_ != nullptr; }

Q_SIGNALS:
    // The primary click.
    void activated();
    // The pointer (or the keyboard) is on the menu's settings entry.
    void settings_pointed();
    // The menu the program draws itself (in the X11 tray) opened or closed.
    void own_menu_shown(bool shown);

protected:
    TrayItem();
    // Fills the emptied menu from the properties; run after every change and language switch.
    virtual void fill_menu(QMenu& menu) = 0;
    void refresh();
    // An entry that runs `chosen` when picked, after the menu's own event.
    QAction* add_entry(QMenu& menu, const QString& label, std::function<void()> chosen, const QImage& icon = {});
    // The settings entry, which also tells when it is pointed at.
    void add_settings_entry(QMenu& menu, std::function<void()> chosen);
    // A null picture clears it, as an entry made without one.
    static void set_entry_icon(QAction& action, const QImage& icon);
    // A folder's name in an entry's label, shown as it is: the toolkit's menu takes '&' for the
    // mark of an access key, a panel reading the menu over D-Bus takes '_' so.
    QString entry_name(const std::string& name) const;

private:
    QIcon picture() const;
    // The title as the tray item's tool tip.
    QString tooltip() const;

    // The menu's style; it outlives the menu.
    std::unique_ptr<QStyle> menu_style_;
    std::unique_ptr<QMenu> menu_;
    // Made when shown: the toolkit chooses its kind of tray item when it makes the first one.
    std::unique_ptr<QSystemTrayIcon> icon_;
    QImage image_;
    bool use_image_ = false;
    bool menu_over_dbus_ = false;
};

class MainTray final : public TrayItem {
    Q_OBJECT

public:
    MainTray();

    std::string custom_title() const { return custom_title_; }
    void set_custom_title(std::string title);
    std::string tray_title() const override { return main_tray_title(custom_title_); }

    const MainTrayEntries& entries() const { return entries_; }
    void set_entries(const MainTrayEntries& entries);
    const std::vector<TrayMenuRow>& menu_rows() const { return rows_; }
    void set_menu_rows(std::vector<TrayMenuRow> rows);
    void set_row_icon(std::size_t row, const QImage& icon);

Q_SIGNALS:
    void open_menu_chosen();
    void open_other_menu_chosen(int row);
    void open_folder_chosen();
    void settings_chosen();
    void reset_position_chosen();
    void feedback_chosen();
    void restart_chosen();
    void quit_chosen();

protected:
    void fill_menu(QMenu& menu) override;

private:
    std::string custom_title_;
    MainTrayEntries entries_;
    std::vector<TrayMenuRow> rows_;
    // An icon that arrives is set on its row's entry: a rebuilt menu is sent to the desktop
    // whole again, every icon encoded anew.
    std::vector<QPointer<QAction>> row_actions_;
};

class OtherTray final : public TrayItem {
    Q_OBJECT

public:
    OtherTray(std::string display_name, bool has_own_name);

    const std::string& display_name() const { return display_name_; }
    bool has_own_name() const { return has_own_name_; }
    std::string tray_title() const override { return other_tray_title(display_name_, has_own_name_); }
    const QImage& folder_icon() const { return folder_icon_; }
    void set_folder_icon(const QImage& icon);
    const OtherTrayEntries& entries() const { return entries_; }
    void set_entries(const OtherTrayEntries& entries);

Q_SIGNALS:
    void open_menu_chosen();
    void open_folder_chosen();
    void settings_chosen();
    void quit_chosen();

protected:
    void fill_menu(QMenu& menu) override;

private:
    std::string display_name_;
    bool has_own_name_ = false;
    QImage folder_icon_;
    OtherTrayEntries entries_;
    QPointer<QAction> open_action_;  // where the folder icon shows
};

}  // namespace kvn
