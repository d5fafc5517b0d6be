// Every shortcut that a row of the app menu shows, in each of its lists (the button menu of the
// main and of another menu, the part menus, the header-button menus), does what choosing the
// row does: pressed in the open menu and pressed in the open app menu; and so does the shortcut
// in the tooltip of a command the header shows as a button. The table is read from the rows
// the app menu's window and the header are given, so a row added later is checked too.

#include <gtest/gtest.h>

#include <QAbstractItemModel>
#include <QKeyEvent>
#include <QQuickWindow>

#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "app_menu/app_menu.h"
#include "app_menu/app_menu_view.h"
#include "feedback_window/feedback_window.h"
#include "menu_level_fixture.h"
#include "menu_show/menu_show.h"
#include "menus_probe.h"
#include "run/run_end.h"
#include "settings_window/settings.h"
#include "stderr_tap.h"
#include "text/utf8.h"
#include "texts/text_ids.h"
#include "texts/ui_context.h"
#include "texts/ui_language.h"
#include "ui_loop_support.h"
#include "windows/windows.h"

namespace kvn {
namespace {

namespace fs = std::filesystem;

struct ShownRow {
    std::string label;
    std::string key_text;
    int index = 0;
    std::string modifier;  // the name of Ctrl in the language the row was shown in
    std::optional<std::string> head_command;  // a header button's, clicked instead of a row chosen
};

// One way the app menu opens, replayed on a fresh program for each path compared.
struct MenuCase {
    std::string what;
    std::function<void(AppMenu&)> open;
    bool row_menu = false;  // opens only for a row with a command of the header
};

// What the program did, where a user or the desktop would notice it.
struct Effect {
    std::vector<std::string> log;  // test-mode launches and failures, without the "[test] " mark
    bool pinned = false;
    bool restart = false;
    bool settings_open = false;  // its session made
    bool feedback_open = false;  // made and asked to show
    bool menu_shown = false;
    bool operator==(const Effect&) const = default;
};

std::string describe(const Effect& effect) {
    std::ostringstream out;
    out << "pinned " << effect.pinned << ", restart " << effect.restart << ", settings " << effect.settings_open
        << ", feedback " << effect.feedback_open << ", menu shown " << effect.menu_shown << ", log [";
    for (const auto& line : effect.log) out << "\n  " << line;
    out << "]";
    return out.str();
}

// A key as the X11 keyboard hands it over with Ctrl: a letter with its control character, a
// sign as itself.
struct KeyPress {
    int qt_key = 0;
    QString text;
};

std::optional<KeyPress> ctrl_key_of(char32_t key) {
    if (key >= U'a' && key <= U'z') key -= U'a' - U'A';
    if (key >= U'A' && key <= U'Z') {
        return KeyPress{Qt::Key_A + static_cast<int>(key - U'A'), QString(QChar(static_cast<char16_t>(key & 0x1F)))};
    }
    if (key > U' ' && key <= U'~') return KeyPress{static_cast<int>(key), QString(QChar(static_cast<char16_t>(key)))};
    return std::nullopt;
}

class ShortcutRows : public test::LevelTest {
protected:
    void SetUp() override {
        test::ui_test_application();
        LevelTest::SetUp();
        fs::create_directories(other_);
    }

    Config config_with_other_menu() {
        Config config;
        config.other_roots.push_back(test::with_path<OtherRoot>(other_));
        return config;
    }

    // A fresh program showing the menu of `folder` with the keys in its window.
    QQuickWindow* start(const Config& config, const fs::path& folder) {
        drop_app_state();
        app_.reset();
        app_ = make_app(clone_config(config));
        // The settings window of an earlier case took the language of its (missing) file.
        set_ui_language("de");
        // Launches are logged, not made.
        app().run.test_mode = true;
        cache_listing(folder, test::level_entries(folder, {"a", "b/"}), 1);
        push_level(app().menu.levels(), new_menu_level(folder, starting_level_width(app().menu.levels())));
        load_level(app().menu.levels(), 0);
        app().menu.levels().record_active_level(0);
        QQuickWindow* window = open_menu_window();
        if (!window) return nullptr;
        window->show();
        window->requestActivate();
        if (!spin_until([&] { return window->isActive() && window->activeFocusItem(); })) {
            ADD_FAILURE() << "the menu window took no focus";
            return nullptr;
        }
        (void)take_restart_wish();
        restart_asked_ = false;
        return window;
    }

    void settle() {
        for (int i = 0; i < 20; ++i) QCoreApplication::processEvents(QEventLoop::AllEvents);
    }

    bool open_app_menu(const MenuCase& menu) {
        menu.open(app().app_menu);
        settle();
        return app().app_menu.shown_window() != nullptr;
    }

    std::vector<ShownRow> shown_rows() {
        std::vector<ShownRow> rows;
        QAbstractItemModel* model = app().app_menu.view().rows();
        if (!model) return rows;
        const auto roles = model->roleNames();
        const auto role = [&](const char* name) { return roles.key(QByteArray(name), -1); };
        const std::string modifier = kvn::tr(ui_context(), txt::key_ctrl).toStdString();
        for (int i = 0; i < model->rowCount(); ++i) {
            const QModelIndex at = model->index(i, 0);
            rows.push_back({model->data(at, role("label")).toString().toStdString(),
                            model->data(at, role("key_text")).toString().toStdString(),
                            model->data(at, role("row_index")).toInt(), modifier, std::nullopt});
        }
        return rows;
    }

    Effect observe(const test::StderrTap& tap) {
        Effect effect;
        std::istringstream lines(tap.text());
        for (std::string line; std::getline(lines, line);) {
            for (std::string_view kept : {"würde ", "nicht verfügbar"}) {
                const auto at = line.find(kept);
                if (at == std::string::npos) continue;
                effect.log.push_back(line.substr(kept == "würde " ? at : 0));
                break;
            }
        }
        effect.pinned = app().menu.showing().pinned();
        effect.restart = restart_asked_;
        effect.settings_open = app().windows->settings().session() != nullptr;
        effect.feedback_open = menus_feedback(app().menu).record && menus_feedback(app().menu).record->window;
        effect.menu_shown = app().menu.showing().menu_shown();
        return effect;
    }

    // What `act` did: once it differs from `before`, or, with `expected`, once it is that (the
    // deadline passed otherwise).
    template <class F>
    Effect effect_of(F&& act, const Effect& before, const std::optional<Effect>& expected = std::nullopt) {
        const test::StderrTap tap;
        act();
        Effect effect;
        (void)spin_until(
            [&] {
                restart_asked_ = restart_asked_ || take_restart_wish();
                effect = observe(tap);
                return expected ? effect == *expected : effect != before;
            },
            std::chrono::seconds(expected ? 5 : 20));
        return effect;
    }

    static void press(QWindow* window, const KeyPress& key) {
        QKeyEvent down(QEvent::KeyPress, key.qt_key, Qt::ControlModifier, key.text);
        QCoreApplication::sendEvent(window, &down);
        QKeyEvent up(QEvent::KeyRelease, key.qt_key, Qt::ControlModifier, key.text);
        QCoreApplication::sendEvent(window, &up);
    }

    // Choosing the row, its key pressed in the open menu and its key pressed in the open app
    // menu: the same effect, and an effect at all.
    void check_row(const Config& config, const fs::path& folder, const MenuCase& menu, const ShownRow& row) {
        SCOPED_TRACE(menu.what + ", row \"" + row.label + "\" (" + row.key_text + ")");
        const std::string modifier = row.modifier + "+";
        std::optional<KeyPress> key;
        if (row.key_text.starts_with(modifier)) {
            const std::string rest = row.key_text.substr(modifier.size());
            std::size_t pos = 0;
            const char32_t c = rest.empty() ? 0 : decode_utf8(rest, pos);
            if (pos == rest.size()) key = ctrl_key_of(c);
        }
        ASSERT_TRUE(key) << "the shortcut text is no Ctrl key the test knows";

        ASSERT_TRUE(start(config, folder));
        const Effect nothing = observe(test::StderrTap());
        Effect chosen;
        if (row.head_command) {
            // What a click on the button runs.
            chosen = effect_of([&] { app().app_menu.run_head_command(*row.head_command); }, nothing);
        } else {
            ASSERT_TRUE(open_app_menu(menu));
            chosen = effect_of([&] { app().app_menu.choose_row(row.index); }, nothing);
        }
        EXPECT_NE(chosen, nothing) << "choosing the row did nothing";

        QQuickWindow* window = start(config, folder);
        ASSERT_TRUE(window);
        const Effect in_menu = effect_of([&] { press(window, *key); }, nothing, chosen);
        EXPECT_EQ(in_menu, chosen) << "pressed in the open menu: " << describe(in_menu) << "\nchosen: " << describe(chosen);
        if (row.head_command) return;

        ASSERT_TRUE(start(config, folder));
        ASSERT_TRUE(open_app_menu(menu));
        QQuickWindow* app_menu_window = app().app_menu.shown_window();
        ASSERT_TRUE(spin_until([&] { return app_menu_window->isActive(); }));
        const Effect in_app_menu = effect_of([&] { press(app_menu_window, *key); }, nothing, chosen);
        EXPECT_EQ(in_app_menu, chosen) << "pressed in the open app menu: " << describe(in_app_menu)
                                       << "\nchosen: " << describe(chosen);
    }

    // The lists the app menu shows for the menu of `folder` (its button menu, every part menu,
    // the menus of its header buttons and of its command rows), each with the rows it shows.
    std::vector<std::pair<MenuCase, std::vector<ShownRow>>> app_menus(const Config& config, const fs::path& folder) {
        std::vector<MenuCase> menus{{"button menu", [](AppMenu& m) { m.open_from_button(300, 10, 26, 26); }}};
        for (const MenuPart part : {MenuPart::title, MenuPart::search, MenuPart::count_below, MenuPart::function_buttons,
                                    MenuPart::position_and_size}) {
            menus.push_back({"part menu " + part_name_text(part),
                             [part](AppMenu& m) { m.open_part_menu(0, part, std::nullopt, 40, 40); }});
        }
        std::vector<std::pair<MenuCase, std::vector<ShownRow>>> shown;
        if (!start(config, folder)) return shown;
        // The header's buttons, as the header is given them; their tooltips read "label (Ctrl+key)".
        std::vector<ShownRow> buttons;
        const std::string modifier = kvn::tr(ui_context(), txt::key_ctrl).toStdString();
        for (const HeadButton& button : header_button_rows(*app().run.effective_config)) {
            if (!button.key.empty())
                buttons.push_back({button.label, modifier + "+" + button.key, -1, modifier, button.id});
        }
        shown.emplace_back(MenuCase{"header", [](AppMenu&) {}}, std::move(buttons));
        for (const AppCommand& command : app().app_menu.head_commands()) {
            menus.push_back({"header button " + command.id,
                             [id = command.id](AppMenu& m) { m.command_menu_requested(id, 0, 40, 40); }});
        }
        if (open_app_menu(menus.front())) {
            for (const ShownRow& row : shown_rows()) {
                menus.push_back({"row menu of " + row.label,
                                 [index = row.index](AppMenu& m) {
                                     m.open_from_button(300, 10, 26, 26);
                                     m.open_row_context(index, 40, 40);
                                 },
                                 true});
            }
        }
        for (MenuCase& menu : menus) {
            (void)app().app_menu.close();
            const bool opened = open_app_menu(menu);
            if (menu.row_menu && (!opened || !std::holds_alternative<HeaderButtonMenuRequest>(app().app_menu.current()->first)))
                continue;
            EXPECT_TRUE(opened) << menu.what << ": the app menu did not open";
            if (opened) shown.emplace_back(std::move(menu), shown_rows());
        }
        return shown;
    }

    fs::path other_ = dir_ / "other";
    bool restart_asked_ = false;
};

TEST_F(ShortcutRows, EachShownShortcutDoesWhatItsRowDoes) {
    struct Case {
        const char* what;
        Config config;
        fs::path folder;
    };
    Config header;
    header.header_buttons = {"pin", "settings", "restart"};
    Config file_manager = config_with_other_menu();
    file_manager.file_manager = " dateien ";
    file_manager.file_manager_args = "--neu %s";
    std::vector<Case> cases;
    cases.push_back({"the main menu", Config{}, root_});
    cases.push_back({"another menu", config_with_other_menu(), other_});
    cases.push_back({"commands in the header", std::move(header), root_});
    cases.push_back({"a file manager of the settings", std::move(file_manager), other_});
    int checked = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const auto& [menu, rows] : app_menus(c.config, c.folder)) {
            for (const ShownRow& row : rows) {
                if (row.key_text.empty()) continue;
                ++checked;
                check_row(c.config, c.folder, menu, row);
            }
        }
    }
    // Pin, folder, settings, feedback and restart in the three full button menus; in the other,
    // folder and feedback in its button menu and pin, settings and restart in the header.
    EXPECT_GE(checked, 20);
}

}  // namespace
}  // namespace kvn
