#include <gtest/gtest.h>

#include <QClipboard>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QQuickWindow>

#include <optional>
#include <string>

#include "level_ui/input_method_keys.h"
#include "menu_window/menu_window.h"
#include "menu_window/menu_window_model.h"
#include "ui_loop_support.h"

namespace kvn {
namespace {

// A window whose types loaded ahead, while the loop ran or not, is the window built at once; a
// load left unused goes without a trace.
TEST(MenuWindowModel, AWindowLoadedAheadIsTheSameWindow) {
    test::ui_test_application();
    { WindowRootLoad unused = begin_menu_window_load(); }
    for (int turns : {-1, 0, 20}) {
        SCOPED_TRACE(turns < 0 ? "built at once" : "loaded ahead, turns of the loop: " + std::to_string(turns));
        std::optional<WindowRootLoad> load;
        if (turns >= 0) load.emplace(begin_menu_window_load());
        for (int i = 0; i < turns; ++i) QCoreApplication::processEvents();
        auto built = build_menu_window(std::move(load));
        ASSERT_TRUE(built) << built.error();
        MenuWindow& menu = **built;
        ASSERT_TRUE(menu.window());
        ASSERT_TRUE(menu.model().menu_input());
        EXPECT_EQ(menu.model().menu_input()->window(), menu.window());
        menu.request_context_menu(2);
        EXPECT_EQ(menu.window()->property("context_menu_level").toInt(), 2);
    }
}

// The real window markup takes what its model asks of it, and hands the model its key item.
TEST(MenuWindowModel, TheWindowAnswersTheModelsRequests) {
    test::ui_test_application();
    auto built = build_menu_window();
    ASSERT_TRUE(built) << built.error();
    MenuWindow& menu = **built;
    QQuickWindow& window = *menu.window();
    ASSERT_TRUE(menu.model().menu_input());
    EXPECT_EQ(menu.model().menu_input()->window(), &window);

    QGuiApplication::clipboard()->setText(QStringLiteral("Einkaufsliste"));
    EXPECT_EQ(menu.paste_clipboard_text(), QStringLiteral("Einkaufsliste"));
    QGuiApplication::clipboard()->clear();
    EXPECT_EQ(menu.paste_clipboard_text(), QString());

    menu.request_context_menu(3);
    EXPECT_EQ(window.property("context_menu_level").toInt(), 3);
    EXPECT_EQ(window.property("context_menu_request").toInt(), 1);

    // Without anyone to answer, the window's questions get no.
    EXPECT_FALSE(menu.model().key(Qt::Key_Down, {}, 0));
    EXPECT_FALSE(menu.model().can_paste());
    EXPECT_EQ(menu.model().request_row_tooltip(0, 0, true), 0);
}

}  // namespace
}  // namespace kvn
