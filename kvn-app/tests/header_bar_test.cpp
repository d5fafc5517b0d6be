// The buttons of a level's header bar: counted below the menu as the header shows them, and
// the room the levels' layout keeps for them in the real menu window.

#include <gtest/gtest.h>

#include <QQuickItem>
#include <QQuickWindow>

#include <functional>
#include <string>
#include <vector>

#include "app_commands/head_buttons.h"
#include "globals/window_globals.h"
#include "levels/header_bar.h"
#include "levels/level_layout.h"
#include "menu_level_fixture.h"
#include "menu_window/menu_window.h"
#include "ui_loop_support.h"

namespace kvn {
namespace {

// What the header's markup counts: the command buttons plus the settings-and-more button on
// the first level, the open-folder button on deeper ones.
std::size_t shown_header_buttons(const Config& config, bool first_level) {
    if (!first_level) {
        const auto& hidden = config.tray_menu_hidden;
        const bool open_folder_hidden = std::ranges::find(hidden, std::string("open_folder")) != hidden.end();
        return config.show_function_key_open_folder && !open_folder_hidden ? 1 : 0;
    }
    return header_button_rows(config).size() + (split_app_menu_commands(config, std::nullopt).menu.empty() ? 0 : 1);
}

TEST(HeaderBar, TheLevelsCountTheButtonsTheHeaderShows) {
    const std::vector<std::pair<const char*, std::function<void(Config&)>>> cases = {
        {"defaults", [](Config&) {}},
        {"commands in the header", [](Config& c) { c.header_buttons = {"settings", "pin", "quit"}; }},
        {"every command in the header",
         [](Config& c) { c.header_buttons = {"pin", "open_folder", "settings", "reset_position", "feedback", "restart", "quit"}; }},
        {"... and other menus, which stay in the app menu",
         [](Config& c) {
             c.header_buttons = {"pin", "open_folder", "settings", "reset_position", "feedback", "restart", "quit"};
             c.other_roots = {test::with_path<OtherRoot>("/other")};
         }},
        {"locked settings", [](Config& c) {
             c.settings_locked = true;
             c.header_buttons = {"settings", "feedback"};
         }},
        {"hidden commands", [](Config& c) {
             c.tray_menu_hidden = {"pin", "open_folder", "settings", "reset_position", "feedback", "restart", "quit"};
         }},
        {"hidden, but named for the header", [](Config& c) {
             c.tray_menu_hidden = {"quit", "restart"};
             c.header_buttons = {"quit", "feedback"};
         }},
        {"only the settings", [](Config& c) {
             c.tray_menu_hidden = {"pin", "open_folder", "reset_position", "feedback", "restart", "quit"};
             c.header_buttons = {"settings"};
         }},
        {"no open-folder key", [](Config& c) { c.show_function_key_open_folder = false; }},
        {"unknown names", [](Config& c) { c.header_buttons = {"nonsense", "open_menu"}; }},
    };
    for (const auto& [what, change] : cases) {
        Config config = config_default_values();
        change(config);
        for (const bool first_level : {true, false})
            EXPECT_EQ(header_button_count(config, first_level), shown_header_buttons(config, first_level))
                << what << (first_level ? ", first level" : ", deeper level");
    }
}

class HeaderBarInTheWindow : public test::LevelTest {
protected:
    void SetUp() override {
        test::ui_test_application();  // the one application object of this process that draws
        LevelTest::SetUp();
    }

    static QQuickItem* named_item(QQuickItem* item, const char* name) {
        if (!item) return nullptr;
        if (item->objectName() == QLatin1String(name)) return item;
        for (QQuickItem* child : item->childItems())
            if (QQuickItem* found = named_item(child, name)) return found;
        return nullptr;
    }

    // The entry cells of the first level, with the names they show.
    static std::vector<std::pair<QQuickItem*, std::string>> first_level_cells(QQuickWindow& window) {
        std::vector<std::pair<QQuickItem*, std::string>> cells;
        std::vector<QQuickItem*> items{window.contentItem()};
        for (std::size_t i = 0; i < items.size(); ++i)
            for (QQuickItem* child : items[i]->childItems()) items.push_back(child);
        for (QQuickItem* item : items) {
            if (item->metaObject()->indexOfMethod("show_tip(QVariant,QVariant)") < 0 || !item->isVisible()) continue;
            const auto* level = item->property("level").value<QQuickItem*>();
            if (!level || level->property("level_index").toInt() != 0) continue;
            cells.emplace_back(item, item->property("entry").value<EntryRow>().name.toStdString());
        }
        return cells;
    }
};

// Without the folder's title and the search bar, the header bar stands for its buttons alone:
// the layout keeps its room, so every row is where the window draws it.
TEST_F(HeaderBarInTheWindow, TheFirstLevelKeepsRoomForItsHeaderButtons) {
    Config config;
    config.show_directory_title = false;
    config.show_search_bar = false;
    config.header_buttons = {"feedback"};
    app_ = make_app(config);
    auto menu_window = build_menu_window();
    ASSERT_TRUE(menu_window) << menu_window.error();
    app().menu.levels().set_menu_window(*menu_window);
    QQuickWindow& window = *app().menu.levels().menu_window()->window();
    // What the start does with a configuration: the menu's look, then the header's buttons.
    const Config& applied = *app().run.effective_config;
    app().menu.placement().apply_look_settings(applied);
    show_header_buttons(*app().menu.levels().menu_window()->globals()->menu_globals, applied);

    cache_listing(root_, test::level_entries(root_, {"a", "b", "c", "d"}), 1);
    open_root();
    window.show();
    ASSERT_TRUE(spin_until([&] { return first_level_cells(window).size() == 4; }));

    QQuickItem* more = named_item(window.contentItem(), "more_button");
    ASSERT_TRUE(more && more->isVisible()) << "the first level's header shows its buttons";
    const double bar_bottom = more->mapToScene(QPointF(0, more->height())).y();
    EXPECT_GT(level_top_offset(app().menu.levels(), true, false), bar_bottom - level(0).anchor_y);
    const std::vector<std::string> names{"a", "b", "c", "d"};
    for (const auto& [cell, name] : first_level_cells(window)) {
        const QPointF centre = cell->mapToScene(QPointF(cell->width() / 2, cell->height() / 2));
        EXPECT_GT(centre.y(), bar_bottom) << name;
        const auto row = static_cast<std::int32_t>(std::ranges::find(names, name) - names.begin());
        EXPECT_EQ(point_to_level_row(app().menu.levels(), static_cast<float>(centre.x()), static_cast<float>(centre.y())),
                  (LevelRowHit{0, row}))
            << name;
    }
}

}  // namespace
}  // namespace kvn
