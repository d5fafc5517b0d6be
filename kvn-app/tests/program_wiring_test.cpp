#include <gtest/gtest.h>

#include <QMetaMethod>
#include <QObject>

#include <set>
#include <string>
#include <vector>

#include "app/app_state.h"
#include "app/window_wiring.h"
#include "menu_window/menu_window.h"
#include "test_support.h"
#include "ui_loop_support.h"
#include "windowed_app.h"

namespace kvn {
namespace {

// QObject::isSignalConnected is protected; its member pointer, taken through a derived class,
// may be called on any object.
struct ReceiverCheck : QObject {
    static bool connected(const QObject& object, const QMetaMethod& signal) {
        return (object.*(&ReceiverCheck::isSignalConnected))(signal);
    }
};

// The signals `object`'s own class declares (not its bases') that nothing receives.
std::vector<std::string> unreceived(const QObject& object, const std::set<std::string>& skipped = {}) {
    std::vector<std::string> missing;
    const QMetaObject* meta = object.metaObject();
    for (int i = meta->methodOffset(); i < meta->methodCount(); ++i) {
        const QMetaMethod method = meta->method(i);
        if (method.methodType() != QMetaMethod::Signal) continue;
        const std::string name = method.name().toStdString();
        if (skipped.count(name) || ReceiverCheck::connected(object, method)) continue;
        missing.push_back(name);
    }
    return missing;
}

std::string joined(const std::vector<std::string>& names) {
    std::string text;
    for (const std::string& name : names) text += (text.empty() ? "" : ", ") + name;
    return text;
}

// The program's objects, built as the start builds them: everything they emit is answered by
// someone, so a built feature cannot sit unreached behind a signal nobody connected.
TEST(ProgramWiring, EverySignalTheProgramEmitsHasAReceiver) {
    test::TempDir home{"kvn-wiring"};
    test::ScopedHome scoped_home(home.path());
    test::UiLoop loop;
    test::write_file(home / "menu/a.txt", "");
    Config config = default_config();
    config.root = home / "menu";
    std::shared_ptr<App> app = test::build_windowed_app(home / "config.toml", std::make_shared<const Config>(config),
                                                        {home / "menu"});
    ASSERT_TRUE(app && app->menu.levels().menu_window());
    wire_menu_window(*app, *app->menu.levels().menu_window());

    // The window's property notifications are for its markup; only what the user does in the
    // window, and what it asks of the program, must reach the program.
    const MenuWindowModel& model = app->menu.levels().menu_window()->model();
    std::set<std::string> notifications;
    const QMetaObject* meta = model.metaObject();
    for (int i = meta->propertyOffset(); i < meta->propertyCount(); ++i)
        if (meta->property(i).hasNotifySignal()) notifications.insert(meta->property(i).notifySignal().name().toStdString());
    notifications.insert({"menu_keys_focus_requested", "context_menu_requested", "clipboard_text_requested",
                          "row_tooltip_arrived", "search_fields_wanted"});
    // A secondary click on a row does nothing by design.
    notifications.insert("row_noop");
    EXPECT_EQ(joined(unreceived(model, notifications)), "") << "the menu window's signals";

    const struct {
        const char* owner;
        const QObject* object;
    } owners[] = {
        {"menus", &app->menu},
        {"levels", &app->menu.levels().level_signals()},
        {"notices", &app->menu.notices()},
        {"undo", &app->menu.undo()},
        {"keys", &app->menu.keys()},
        {"app menu", &app->app_menu},
        {"tray", &app->tray},
        {"hot keys", app->hotkeys.get()},
        {"windows", app->windows.get()},
        {"folder watching", app->folder_watching.get()},
        {"instance", app->instance.get()},
    };
    for (const auto& owner : owners) {
        ASSERT_TRUE(owner.object) << owner.owner;
        EXPECT_EQ(joined(unreceived(*owner.object)), "") << owner.owner;
    }
    app.reset();
    drop_app_state();
}

}  // namespace
}  // namespace kvn
