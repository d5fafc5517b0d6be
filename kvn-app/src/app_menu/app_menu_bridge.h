#pragma once

// Where the menu window's header and notice signals reach the app menu that owns this bridge.

#include <QObject>
#include <QString>

namespace kvn {

class AppMenu;

class MenuWindowAppMenuBridge : public QObject {
    Q_OBJECT
public:
    explicit MenuWindowAppMenuBridge(AppMenu& app_menu) : app_menu_(app_menu) {}

public Q_SLOTS:
    void app_button(double x, double y, double width, double height);
    void part_menu(int level, double x, double y, int kind);
    void command_menu(const QString& id, int level, double x, double y);
    void command(const QString& id);
    void notice_action(int level);
    void notice_dismissed(int level);

private:
    AppMenu& app_menu_;
};

}  // namespace kvn
