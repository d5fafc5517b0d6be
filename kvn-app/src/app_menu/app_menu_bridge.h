#pragma once

// Where the app menu window's callbacks reach the program: its row choices, row context and
// unused Ctrl or Shift keys, each as a timed step with the App that owns the window.

#include <QObject>
#include <QString>

namespace kvn {

struct App;

class AppMenuBridge : public QObject {
    Q_OBJECT
public:
    explicit AppMenuBridge(App& app) : app_(app) {}

    Q_INVOKABLE bool key_pressed(const QString& text);

public Q_SLOTS:
    void chosen(int index);
    void context(int index, double x, double y);

private:
    App& app_;
};

// The menu window's header and notice signals, handed to the App that owns this bridge.
class MenuWindowAppMenuBridge : public QObject {
    Q_OBJECT
public:
    explicit MenuWindowAppMenuBridge(App& app) : app_(app) {}

public Q_SLOTS:
    void app_button(double x, double y, double width, double height);
    void part_menu(int level, double x, double y, int kind);
    void command_menu(const QString& id, int level, double x, double y);
    void command(const QString& id);
    void notice_action(int level);
    void notice_dismissed(int level);

private:
    App& app_;
};

}  // namespace kvn
