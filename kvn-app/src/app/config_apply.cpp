#include "app/config_apply.h"

#include <utility>

#include "app_menu/app_menu.h"
#include "config/config_table.h"
#include "config/menu_settings.h"
#include "globals/appearance.h"
#include "globals/window_globals.h"
#include "levels/level_icons.h"
#include "lib/thread.h"
#include "linux/desktop_settings.h"
#include "log/log.h"
#include "tray/tray_rules.h"
#include "menu_look/menu_look.h"
#include "menu_show/menu_show.h"
#include "menu_window/menu_window.h"
#include "texts/text_ids.h"
#include "texts/ui_context.h"

namespace kvn {

std::shared_ptr<const Config> effective_config(const App& app) {
    return app.run.effective_config;
}

std::shared_ptr<const Config> replace_config(App& app, Config config) {
    return app.run.replace_raw_config(std::move(config));
}

void show_menu_header(Menus& menu, const Config& config) {
    if (const auto& window = menu.menu_window; window && window->globals() && window->globals()->menu_globals)
        show_header_buttons(*window->globals()->menu_globals, config);
    sync_menu_window(menu);
}

bool apply_config_to_windows(App& app, std::shared_ptr<const Config> config) {
    Menus& menu = app.menu;
    if (const auto& window = menu.menu_window; window && window->globals()) {
        // A scripted run looks the same on every desktop: the desktop's wishes are not asked for.
        const bool ask_desktop = !app.run.test_mode && !app.run.keys_mode;
        apply_appearance(*window->globals(), *config,
                         app.run.contrast_look ? std::optional<ColourSet>(contrast_colour_set()) : std::nullopt,
                         ask_desktop && reduce_motion_wanted());
    }
    load_menu_background(menu, *config);
    const bool metrics_changed = menu.apply_look_settings(*config);
    show_menu_header(menu, *config);
    app.run.effective_config = std::move(config);
    if (metrics_changed) reset_level_icons(menu);
    return metrics_changed;
}

void apply_config_change(App& app, const Config& changed) {
    apply_config_change(app, changed, read_policy_file(app.run.policy_path));
}

void apply_config_change(App& app, const Config& changed, const Policy& policy) {
    Config installed = clone_config(*app.run.raw_config);
    Config pinned = clone_config(changed);
    apply_policy(policy, pinned);

    // The menu window's flags that the policy and the lock decide; they reach the window
    // with its globals.
    const bool locked = pinned.settings_locked;
    app.run.size_drag_allowed = !locked && !sets_menu_size_keys(policy);
    app.run.header_footer_changes_allowed = !locked && !sets_header_footer_keys(policy);

    start_folder_action(app, pinned.file_manager_entry);

    // From the policy-applied record: a pinned value can never come back through a change.
    copy_ui_fields(installed, pinned);
    apply_config_to_windows(app, replace_config(app, std::move(installed)));

    app.tray.set_title(main_tray_custom_title(*app.run.effective_config));
}

std::vector<std::string> changed_setting_keys(const Config& before, const Config& after) {
    std::vector<std::string> keys;
    auto a = table_of_config(before);
    auto b = table_of_config(after);
    if (!a || !b) return keys;
    for (const auto& [key, value] : *a) {
        const auto* other = b->get(key.str());
        if (!other || toml::node_view<const toml::node>(&value) != toml::node_view<const toml::node>(other)) {
            keys.emplace_back(key.str());
        }
    }
    for (const auto& [key, value] : *b) {
        if (!a->contains(key.str())) keys.emplace_back(key.str());
    }
    return keys;
}

void apply_watched_config(App& app, const ConfigPublisher::Published& published) {
    if (!published.config) return;
    if (app.last_applied_generation && published.generation <= *app.last_applied_generation) return;
    app.last_applied_generation = published.generation;
    const auto before = app.run.raw_config;
    apply_config_change(app, *published.config);
    const auto keys = changed_setting_keys(*before, *app.run.raw_config);
    if (keys.empty()) {
        log_line("config.toml geändert, keine Einstellung der Darstellung geändert");
    } else {
        log_line("config.toml geändert, übernommen: {}", fmt::join(keys, ", "));
    }
}

void start_folder_action(App& app, bool enabled) {
    if (app.run.test_mode) return;
    std::optional<std::string> label;
    if (enabled) label = tr(ui_context(), txt::set_as_menu_folder).toStdString();
    if (app.file_manager_entry_label && *app.file_manager_entry_label == label) return;
    app.file_manager_entry_label = label;
    start_detached_thread("folder-action", [install = app.install_file_manager_entry, label] {
        if (install) install(label);
    });
}

}  // namespace kvn
