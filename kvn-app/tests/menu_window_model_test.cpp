#include <gtest/gtest.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QQuickWindow>

#include "level_ui/input_method_keys.h"
#include "menu_window/menu_window.h"
#include "menu_window/menu_window_model.h"
#include "ui_loop_support.h"

namespace kvn {
namespace {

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
