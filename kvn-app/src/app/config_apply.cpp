#include "app/config_apply.h"

#include <utility>

#include "cache/folder_cache.h"
#include "config/config_table.h"
#include "config/menu_settings.h"
#include "entry/menu_entry.h"
#include "filter/folder_rule.h"
#include "lib/thread.h"
#include "log/log.h"
#include "tray/tray_rules.h"

namespace kvn {

namespace fs = std::filesystem;

std::shared_ptr<const Config> effective_config(const App& app) {
    return app.run.effective_config;
}

std::shared_ptr<const Config> config_for_menu(App& app, const fs::path& folder) {
    const auto& raw = app.run.raw_config;
    if (raw->other_roots.empty()) return raw;
    std::optional<std::size_t> index;
    for (std::size_t i = 0; i < raw->other_roots.size(); ++i) {
        const auto& other = raw->other_roots[i];
        if (same_path(other.path, folder) && !other.settings.empty()) {
            index = i;
            break;
        }
    }
    if (!index) return raw;
    if (auto cached = app.run.menu_configs.find(*index); cached != app.run.menu_configs.end()) return cached->second;
    auto own = apply_menu_settings(*raw, *index, read_policy_file(app.run.policy_path));
    std::shared_ptr<const Config> result = own ? std::make_shared<const Config>(std::move(*own)) : raw;
    app.run.menu_configs.emplace(*index, result);
    return result;
}

std::shared_ptr<const Config> replace_config(App& app, Config config) {
    return app.run.replace_raw_config(std::move(config));
}

bool apply_config_to_windows(App& app, std::shared_ptr<const Config> config) {
    auto& hooks = app.hooks;
    if (hooks.apply_appearance) hooks.apply_appearance(*config, app.run.contrast_look);
    if (hooks.load_background_image) hooks.load_background_image(*config);
    const bool metrics_changed = hooks.apply_menu_look_settings && hooks.apply_menu_look_settings(*config);
    app.run.effective_config = std::move(config);
    if (metrics_changed && hooks.clear_icon_cache) hooks.clear_icon_cache();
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
    const bool metrics_changed = apply_config_to_windows(app, replace_config(app, std::move(installed)));

    auto& hooks = app.hooks;
    app.tray.set_title(main_tray_custom_title(*app.run.effective_config));
    if (hooks.refresh_level_title) hooks.refresh_level_title();
    if (app.run.effective_config->use_fading && !app.run.test_mode && hooks.follow_reduced_motion) {
        hooks.follow_reduced_motion();
    }
    if (metrics_changed && hooks.close_levels_after_first) hooks.close_levels_after_first();
    if (hooks.relayout_levels) hooks.relayout_levels();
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
    if (enabled) label = app.hooks.file_manager_action_label ? app.hooks.file_manager_action_label() : std::string();
    if (app.file_manager_entry_label && *app.file_manager_entry_label == label) return;
    app.file_manager_entry_label = label;
    start_detached_thread("folder-action", [install = app.hooks.install_file_manager_entry, label] {
        if (install) install(label);
    });
}

}  // namespace kvn
