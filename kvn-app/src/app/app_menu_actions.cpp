/*
 * Carries out the choices of the app menu. A choice that alters a setting becomes a ConfigChange,
 * a function on a Config, and change_config runs that function separately on the record being
 * saved, on the settings window's record and on the running one. Each time
 * changed_where_it_belongs decides between an additional menu's own table and the global record.
 * Hiding something also pushes an undo step holding the record from before, which
 * restore_header_footer_settings can copy back. The remaining choices create entries in a level or
 * open the settings window.
 */
#include "app/app_menu_actions.h"

#include <toml++/toml.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <utility>

#include "app/app_state.h"
#include "app/config_apply.h"
#include "app_menu/header_buttons.h"
#include "config/menu_settings.h"
#include "lib/path_key.h"
#include "run/own_config_save.h"
#include "texts/text_ids.h"
#include "texts/ui_context.h"
#include "undo/undo.h"
#include "windows/windows.h"

namespace kvn {

namespace {

// `change` made where it belongs: in the own table of the additional menu `menu_key` when that
// table holds the changed setting, else in the global record.
Config changed_where_it_belongs(const Config& base, const std::optional<std::filesystem::path>& menu_key,
                                const ConfigChange& change) {
    Config changed = clone_config(base);
    if (menu_key) {
        for (std::size_t i = 0; i < base.other_roots.size(); ++i) {
            // A menu with an empty table has no values of its own, so the change goes to the
            // global record.
            if (!same_path(base.other_roots[i].path, *menu_key) || base.other_roots[i].settings.empty()) continue;
            // The menu's values as it shows them, changed; its table keeps the keys it sets.
            auto own = apply_menu_settings(base, i, toml::table{});
            Config values = own ? std::move(*own) : clone_config(base);
            change(values);
            // A false result means the table did not take the setting. The loop then ends and the
            // change is made on the global record below, so exactly one of the two places receives
            // it.
            if (set_menu_setting(changed, *menu_key, values)) return changed;
            break;
        }
    }
    change(changed);
    return changed;
}

// The closure owns its key and change and computes the result from the record it is handed, not
// from a finished Config, so other settings in that record stay as they are.
void save_where_it_belongs(App& app, std::optional<std::filesystem::path> menu_key, ConfigChange change) {
    save_own_config_change(app.run, [menu_key = std::move(menu_key), change = std::move(change)](Config& c) {
        c = changed_where_it_belongs(c, menu_key, change);
    });
}

// The additional menu the app menu was opened for; none for the main menu.
std::optional<std::filesystem::path> app_menu_owner(const App& app) {
    // With no level open there is no root path to compare, so the placement's key names the menu.
    if (app.menu.levels().empty()) return app.menu.placement().position_key();
    const auto& roots = app.run.raw_config->other_roots;
    const std::filesystem::path& shown = app.menu.levels().at(0).path;
    // Returns the path as configured, not as shown. If the first level is no additional menu's
    // root, the result is none and changes go to the global record.
    for (const OtherRoot& root : roots)
        if (same_path(root.path, shown)) return root.path;
    return std::nullopt;
}

// The change in force and saved. The menus' own tables are no presentation fields, so the
// raw record takes them over before the change is applied.
void install_changed(App& app, const Config& changed) {
    Config raw = clone_config(*app.run.raw_config);
    copy_header_footer_settings(raw, changed);
    // Must come before apply_config_change, which starts from a clone of whatever raw_config holds
    // at that moment.
    app.run.replace_raw_config(std::move(raw));
    apply_config_change(app, changed);
}

// An open settings window shows and saves the change too.
void follow_in_settings(App& app, const std::optional<std::filesystem::path>& menu_key, const ConfigChange& change) {
    if (!app.windows) return;
    app.windows->settings().take_outside_change(
        [&](Config& c) { c = changed_where_it_belongs(c, menu_key, change); });
}

void change_config(App& app, const ConfigChange& change) {
    if (!app.run.raw_config) return;
    // Determined once, so that the save, the settings window and the running program all change
    // the same menu.
    const auto menu_key = app_menu_owner(app);
    const Config changed = changed_where_it_belongs(*app.run.raw_config, menu_key, change);
    save_where_it_belongs(app, menu_key, change);
    follow_in_settings(app, menu_key, change);
    install_changed(app, changed);
}

BarPosition bar_position(std::uint8_t value) {
    return value == 1 ? BarPosition::bottom : value == 2 ? BarPosition::automatic : BarPosition::top;
}

std::string text_of(TextId id) { return tr(ui_context(), id).toStdString(); }

// What hiding a part changes, and the label its undo offer names.
std::pair<ConfigChange, std::string> hide_part(std::uint8_t part, std::size_t number) {
    // Only part 3 looks at `number`, which the caller fills with the level: 0 hides the "more"
    // key, 1 or higher the open-folder key. Part 0 and unknown values end at the title below.
    switch (part) {
        case 1: return {[](Config& c) { c.show_search_bar = false; }, text_of(txt::search)};
        case 2: return {[](Config& c) { c.show_count_of_elements_below = false; }, text_of(txt::count_at_bottom)};
        case 3:
            if (number != 0)
                return {[](Config& c) { c.show_function_key_open_folder = false; }, text_of(txt::open_folder_in_file_manager)};
            return {[](Config& c) { c.show_function_key_more = false; }, "…"};
        case 4: return {[](Config&) {}, text_of(txt::position_and_size)};
        default: break;
    }
    return {[](Config& c) { c.show_directory_title = false; }, text_of(txt::title)};
}

// The label of the header button `id` as the app menu names it; none for an unknown id.
std::optional<std::string> header_button_label(const Config& config, const std::string& id) {
    for (const InstanceRequest& request : app_commands(config)) {
        const auto command = app_command_id(request);
        if (command && *command == id) return app_command_label(request, config.other_roots);
    }
    if (id == "pin") return text_of(txt::pin);
    return std::nullopt;
}

}  // namespace

SettingsSpot settings_spot(std::uint8_t value) {
    // Uses the same part numbers as hide_part, but here 4 and unknown values lead to the size
    // settings. Every list needs at least one key, because the caller takes the first.
    switch (value) {
        case 0: return {6, {"show_directory_title", "title_mode"}};
        case 1: return {6, {"show_search_bar", "search_bar_position"}};
        case 2: return {6, {"show_count_of_elements_below"}};
        case 3: return {6, {"show_function_key_open_folder", "function_keys_position"}};
        default: break;
    }
    return {4, {"width_max_percent", "width_min_percent", "height_max_percent", "height_min_percent"}};
}

std::string SettingsSpot::highlight_text() const {
    std::string text;
    for (const std::string_view key : keys) {
        // The blanks let a search for " title_mode " match that whole key and never a piece of a
        // longer one.
        text += ' ';
        text += key;
        text += ' ';
    }
    return text;
}

void run_app_menu_action(App& app, const AppMenuItem& item, std::size_t level) {
    using Kind = AppMenuItem::Kind;
    // Holds on to the record in force before the change; installing a new one leaves this one
    // intact for the undo step.
    const std::shared_ptr<const Config> before = app.run.raw_config;
    const std::uint8_t value = item.payload;
    switch (item.kind) {
        case Kind::title_mode:
            // Values above 2 fall back to 0 before the cast: 2 stays 2, 7 becomes 0.
            change_config(app, [value](Config& c) { c.title_mode = static_cast<TitleMode>(value <= 2 ? value : 0); });
            return;
        case Kind::search_bar_position:
            change_config(app, [value](Config& c) { c.search_bar_position = bar_position(value); });
            return;
        case Kind::function_keys_position:
            change_config(app, [value](Config& c) { c.function_keys_position = bar_position(value); });
            return;
        case Kind::hide_part: {
            auto [change, label] = hide_part(value, level);
            change_config(app, change);
            if (before)
                app.menu.undo().push_step(level, StepWording([shown = QString::fromStdString(label)] {
                                              // The sentence is translated when the wording is
                                              // asked for, while the label in it was fixed at
                                              // hiding.
                                              return tr(ui_context(), txt::hidden_undo, {shown}).toStdString();
                                          }),
                                          HeaderFooterStep{before});
            return;
        }
        case Kind::header_button: {
            const bool shown = value != 0;
            // Copied because the change is also handed to the save, whose closure must not depend
            // on `item`.
            const std::string id = item.id;
            change_config(app, [id, shown](Config& c) { set_header_button(c, id, shown); });
            const auto label = before ? header_button_label(*before, id) : std::nullopt;
            // Showing a button offers no undo, and neither does hiding one whose id has no label.
            if (!shown && label)
                app.menu.undo().push_step(level, StepWording([shown = QString::fromStdString(*label)] {
                                              return tr(ui_context(), txt::hidden_undo, {shown}).toStdString();
                                          }),
                                          HeaderFooterStep{before});
            return;
        }
        case Kind::new_folder:
            // A level that is no longer open is ignored: with two levels open, only 0 and 1 pass.
            if (level < app.menu.levels().count()) app.menu.new_folder(level);
            return;
        case Kind::new_separator:
            if (level < app.menu.levels().count()) app.menu.new_divider(level);
            return;
        case Kind::part_settings: {
            const SettingsSpot spot = settings_spot(value);
            if (app.windows) app.windows->open_settings_at(spot.page, std::string(spot.keys.front()));
            return;
        }
        case Kind::reset_size:
        case Kind::pin_command:
        case Kind::command:
            return;  // the app menu runs these itself
    }
}

void restore_header_footer_settings(App& app, const std::shared_ptr<const Config>& before) {
    if (!before || !app.run.raw_config) return;
    // The menus' own tables come back too: the hidden part may have been one menu's.
    const ConfigChange restore = [before](Config& c) { copy_header_footer_settings(c, *before); };
    Config changed = clone_config(*app.run.raw_config);
    restore(changed);
    // No menu key is passed, since the restore already covers the menus' tables itself and has to
    // run on the full record.
    save_where_it_belongs(app, std::nullopt, restore);
    follow_in_settings(app, std::nullopt, restore);
    install_changed(app, changed);
}

}  // namespace kvn
