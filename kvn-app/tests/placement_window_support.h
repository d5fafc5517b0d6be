#pragma once

#include <QQuickWindow>
#include <gtest/gtest.h>

#include "app/app_state.h"
#include "menu_window/menu_window.h"
#include "placement/level_columns.h"
#include "ui_loop_support.h"

namespace kvn::test {

// The real menu window, created on the off-screen platform, as the App's menu window; null
// when the window cannot be built.
inline QQuickWindow* placement_menu_window(App& app) {
    ui_test_application();
    auto menu_window = build_menu_window();
    if (!menu_window) {
        ADD_FAILURE() << menu_window.error();
        return nullptr;
    }
    app.menu.levels().set_menu_window(*menu_window);
    QQuickWindow* window = app.menu.levels().menu_window()->window();
    window->create();
    return window;
}

}  // namespace kvn::test
