#include "app/config_apply.h"

#include <fmt/format.h>

#include <QPointer>

#include <algorithm>
#include <limits>
#include <span>
#include <string_view>
#include <utility>
#include <vector>

#include "app_commands/head_buttons.h"
#include "cache/folder_cache.h"
#include "cache/folder_reload.h"
#include "config/config_table.h"
#include "config/locations.h"
#include "config/menu_settings.h"
#include "globals/appearance.h"
#include "globals/window_globals.h"
#include "hotkeys/hotkeys.h"
#include "key_input/hotkey_config.h"
#include "levels/level_fill.h"
#include "levels/level_icons.h"
#include "levels/level_search.h"
#include "lib/thread.h"
#include "dbus/desktop_settings.h"
#include "log/log.h"
#include "log/timed_step.h"
#include "tray/tray_rules.h"
#include "menu_look/menu_look.h"
#include "menu_show/menu_show.h"
#include "menu_window/menu_window.h"
#include "run/menu_config.h"
#include "run/run_state.h"
#include "settings/settings_merge.h"
#include "texts/text_ids.h"
#include "texts/ui_context.h"

namespace kvn {

std::shared_ptr<const Config> effective_config(const App& app) {
    return app.run.effective_config;
}

std::shared_ptr<const Config> replace_config(App& app, Config config) {
    std::shared_ptr<const Config> raw = app.run.replace_raw_config(std::move(config));
    // The menu shown keeps the settings of its own.
    if (!app.menu.levels().empty()) return config_for_menu(app.run, app.menu.levels().at(0).path);
    return raw;
}

void show_menu_header(Menus& menu, const Config& config) {
    if (const auto& window = menu.levels().menu_window(); window && window->globals() && window->globals()->menu_globals)
        show_header_buttons(*window->globals()->menu_globals, config);
    menu.placement().sync_menu_window();
}

bool apply_config_to_windows(App& app, std::shared_ptr<const Config> config) {
    Menus& menu = app.menu;
    if (const auto& window = menu.levels().menu_window(); window && window->globals()) {
        // A scripted run looks the same on every desktop: the desktop's wishes are not asked for.
        const bool ask_desktop = !app.run.test_mode && !app.run.keys_mode;
        apply_appearance(*window->globals(), *config,
                         app.run.contrast_look ? std::optional<ColourSet>(contrast_colour_set()) : std::nullopt,
                         ask_desktop && reduce_motion_wanted());
    }
    menu.apply_look_to_preview(*config);
    menu.load_menu_background(*config);
    const bool metrics_changed = menu.placement().apply_look_settings(*config);
    show_menu_header(menu, *config);
    app.run.effective_config = std::move(config);
    if (metrics_changed) reset_level_icons(menu.levels());
    return metrics_changed;
}

void apply_config_change(App& app, const Config& changed) {
    apply_config_change(app, changed, *app.run.policy);
}

namespace {

// The entries' own names and icons, which a level's rows and a search read as they are built.
void take_entry_overrides(App& app, const Config& changed) {
    const Config resolved = resolve_config_paths(clone_config(changed), app.run.config_path.parent_path());
    app.run.entry_overrides.clear();
    for (const auto& item : resolved.entry_override) app.run.entry_overrides.insert_or_assign(item.path, item);
}

}  // namespace

void apply_config_change(App& app, const Config& changed, const Policy& policy) {
    Config installed = clone_config(*app.run.raw_config);
    Config pinned = clone_config(changed);
    apply_policy(policy, pinned);

    // The menu window's flags that the policy and the lock decide; they reach the window
    // with its globals.
    const bool locked = pinned.settings_locked;
    app.run.size_drag_allowed = !locked && !sets_menu_size_keys(policy);
    app.run.header_footer_changes_allowed = !locked && !sets_header_footer_keys(policy);
    // The menu's own header, footer and edges ask the same before they offer a change.
    if (const auto& window = app.menu.levels().menu_window(); window && window->globals()) {
        MenuInteraction& interaction = *window->globals()->menu_interaction;
        interaction.set_header_footer_changes_allowed(app.run.header_footer_changes_allowed);
        interaction.set_size_changes_allowed(app.run.size_drag_allowed);
    }

    start_folder_action(app, pinned.file_manager_entry);

    // From the policy-applied record: a pinned value can never come back through a change.
    copy_ui_fields(installed, pinned);
    take_entry_overrides(app, pinned);
    const bool metrics_changed = apply_config_to_windows(app, replace_config(app, std::move(installed)));

    app.tray.set_title(main_tray_custom_title(*app.run.effective_config));
    refresh_level_title(app.menu.levels(), *app.run.effective_config);
    follow_applied_look(app.menu.levels(), metrics_changed);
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

namespace {

// The settings an edit of config.toml changes in the running program besides the
// presentation set: what the folder reads use (the listings are read again for them) and what
// a search reads as it starts.
constexpr std::string_view listing_keys[] = {"sort",          "manual_order",    "hidden_files",  "hide_file_extensions",
                                             "separators",    "search_pattern",  "only_folders",  "exclude",
                                             "hide_gitignored", "resolve_links", "folder_filter"};
constexpr std::string_view search_keys[] = {"search_subfolders", "search_fuzzy"};
// Taken by the next level and search built: the entries' own names and icons.
constexpr std::string_view entry_keys[] = {"entry_override"};
// Read only by the settings window, which reads config.toml at each opening and follows a
// change of it while open.
constexpr std::string_view settings_window_keys[] = {"show_settings_stage"};

bool listed(std::span<const std::string_view> keys, std::string_view key) {
    return std::ranges::find(keys, key) != keys.end();
}

bool same_menus(const std::vector<OtherRoot>& a, const std::vector<OtherRoot>& b) {
    return std::ranges::equal(a, b, [](const OtherRoot& x, const OtherRoot& y) { return other_root_eq(x, y); });
}

// The settings window changes the hot keys before its save reaches the file: a key whose value
// is the one in force was taken already. For the separate menus, only when their keys alone
// changed.
bool hotkey_in_force(const App& app, std::string_view key, const Config& before, const Config& file) {
    const Hotkeys* hotkeys = app.hotkeys.get();
    if (!hotkeys || !hotkeys->changes_live() || !hotkeys->registered_from()) return false;
    const Config& in_force = *hotkeys->registered_from();
    if (key == "hotkey") return in_force.hotkey == file.hotkey;
    if (key == "mouse_hotkey") return in_force.mouse_hotkey == file.mouse_hotkey;
    if (key == "link_hotkey") return in_force.link_hotkey == file.link_hotkey;
    if (key != "other_roots") return false;
    std::vector<OtherRoot> menus = before.other_roots;
    take_menu_hotkeys(menus, file.other_roots);
    if (!same_menus(menus, file.other_roots)) return false;
    std::vector<OtherRoot> running = file.other_roots;
    take_menu_hotkeys(running, in_force.other_roots);
    return same_menus(running, file.other_roots);
}

bool presentation_key(std::string_view key) {
#define KVN_PRESENTATION_KEY(name, type, default_value, kind, group) \
    if (key == #name) return std::string_view(#group).starts_with("ui");
    KVN_CONFIG_KEYS(KVN_PRESENTATION_KEY)
#undef KVN_PRESENTATION_KEY
    return false;
}

// The listing and search settings of `edited` into the raw configuration, and the folder
// cache reads with them from now on.
void take_listing_settings(App& app, const Config& edited) {
    const Config resolved = resolve_config_paths(clone_config(edited), app.run.config_path.parent_path());
    Config raw = clone_config(*app.run.raw_config);
    raw.sort = resolved.sort;
    raw.manual_order = resolved.manual_order;
    raw.hidden_files = resolved.hidden_files;
    raw.hide_file_extensions = resolved.hide_file_extensions;
    raw.separators = resolved.separators;
    raw.search_pattern = resolved.search_pattern;
    raw.only_folders = resolved.only_folders;
    raw.exclude = resolved.exclude;
    raw.hide_gitignored = resolved.hide_gitignored;
    raw.resolve_links = resolved.resolve_links;
    raw.folder_filter.clear();
    for (const FolderFilter& rule : resolved.folder_filter) raw.folder_filter.push_back(clone_folder_filter(rule));
    raw.search_subfolders = resolved.search_subfolders;
    raw.search_fuzzy = resolved.search_fuzzy;
    app.run.hide_extensions_default = raw.hide_file_extensions.value_or(false);
    const std::shared_ptr<const Config> installed = app.run.replace_raw_config(std::move(raw));

    const std::shared_ptr<FolderCache>& cache = app.menu.levels().folder_cache();
    if (!cache) return;
    // The menus' records first, the cache's own after: the cache's lock order.
    for (MenuRootConfig& menu : *cache->menu_configs.write()) menu.config = config_for_menu(app.run, menu.root);
    *cache->config.write() = installed;
}

// The cached folders that `reload` reads again, off the UI thread; the open levels whose
// listing changed follow.
template <typename Reload>
void reread_in_background(App& app, Reload reload) {
    const std::shared_ptr<FolderCache> cache = app.menu.levels().folder_cache();
    if (!cache) return;
    // The hand-back reaches the menus only while they live.
    start_detached_thread("reload", [cache, reload = std::move(reload), menus = QPointer<Menus>(&app.menu)] {
        auto changed = reload(cache);
        if (changed.empty()) return;
        post_timed_to_main_thread([changed = std::move(changed), menus] {
            if (menus) reload_levels_under(menus->levels(), changed);
        });
    });
}

void reread_listings(App& app) {
    reread_in_background(app, [](const std::shared_ptr<FolderCache>& cache) {
        return reload_for_rules_below(cache, {std::filesystem::path("/")});
    });
}

}  // namespace

void reread_listings_below(App& app, std::vector<std::filesystem::path> folders) {
    if (folders.empty()) return;
    reread_in_background(app, [folders = std::move(folders)](const std::shared_ptr<FolderCache>& cache) {
        return reload_for_rules_below(cache, folders);
    });
}

void apply_settings_change(App& app, const Config& saved) {
    Hotkeys* hotkeys = app.hotkeys.get();
    if (hotkeys && hotkeys->changes_live() && app.run.raw_config && hotkeys_differ(*app.run.raw_config, saved)) {
        // The running configuration says which keys are in force: the menu window's own check
        // of the mouse trigger reads it.
        Config raw = clone_config(*app.run.raw_config);
        take_hotkeys(raw, saved);
        hotkeys->change_hotkeys(*app.run.replace_raw_config(std::move(raw)));
        app.tray.show_notice_hotkey();
    }
    // What the folder reads use is taken here, not only when the watcher reads the file back.
    Config pinned = clone_config(saved);
    apply_policy(*app.run.policy, pinned);
    const std::shared_ptr<const Config> before = app.run.raw_config;
    take_listing_settings(app, pinned);
    bool listing_changed = false;
    bool search_changed = false;
    if (before) {
        for (const std::string& key : changed_setting_keys(*before, *app.run.raw_config)) {
            listing_changed = listing_changed || listed(listing_keys, key);
            search_changed = search_changed || listed(search_keys, key);
        }
    }
    apply_config_change(app, saved);
    if (listing_changed) reread_listings(app);
    if (search_changed) search_again_with_new_settings(app.menu.levels());
}

namespace {

// A reading of config.toml by the watcher, placed among the program's own saves.
struct PlacedReading {
    bool own = false;           // it holds own saves and nothing else
    bool newer_unseen = false;  // own saves queued after it are still to reach the file
    std::shared_ptr<const Config> before;  // the file before what it changed
    std::shared_ptr<const Config> file;    // the file as the program now knows it
};

// The reading holds the own saves queued before it began, maybe later ones too: the first of
// those states that it equals is its own save; else it is an edit from outside, made on the
// state it differs from least, and the later saves reach the file on top of it (their jobs
// merge into the file).
PlacedReading place_reading(OwnConfigSaves& saves, const std::shared_ptr<const Config>& known,
                            const ConfigPublisher::Published& published) {
    const Config& read = *published.config;
    std::vector<OwnConfigSaves::Save> states{{saves.read_number, saves.read ? saves.read : known}};
    bool holds_own = false;
    while (!saves.unseen.empty() && saves.unseen.front().number <= published.own_saves) {
        states.front() = std::move(saves.unseen.front());
        saves.unseen.pop_front();
        holds_own = true;
    }
    if (!states.front().file) states.front().file = published.config;
    states.insert(states.end(), saves.unseen.begin(), saves.unseen.end());

    PlacedReading placed;
    std::size_t chosen = 0;
    std::size_t least = std::numeric_limits<std::size_t>::max();
    for (std::size_t i = 0; i < states.size() && least > 0; ++i) {
        const std::size_t differing = changed_setting_keys(*states[i].file, read).size();
        if (differing < least) {
            least = differing;
            chosen = i;
        }
    }
    // The file read again as it was last read is no save of the program's.
    placed.own = least == 0 && (chosen > 0 || holds_own);
    placed.before = states[chosen].file;
    while (!saves.unseen.empty() && saves.unseen.front().number <= states[chosen].number) saves.unseen.pop_front();
    if (least > 0) {
        for (OwnConfigSaves::Save& save : saves.unseen) {
            auto merged = merge_settings(read, *placed.before, *save.file);
            if (!merged) {
                saves.unseen.clear();
                break;
            }
            save.file = std::make_shared<const Config>(std::move(*merged));
        }
    }
    saves.read = published.config;
    saves.read_number = states[chosen].number;
    placed.newer_unseen = !saves.unseen.empty();
    placed.file = placed.newer_unseen ? saves.unseen.back().file : published.config;
    return placed;
}

}  // namespace

void apply_watched_config(App& app, const ConfigPublisher::Published& published) {
    if (!published.config) return;
    if (app.last_applied_generation && published.generation <= *app.last_applied_generation) return;
    app.last_applied_generation = published.generation;
    if (published.policy) app.run.policy = published.policy;
    const PlacedReading placed =
        place_reading(app.run.own_saves, app.run.file_config ? app.run.file_config : app.run.raw_config, published);
    // The program runs with its newer saves already; their own readings follow.
    if (published.config_changed && placed.own && placed.newer_unseen) return;
    // A policy changed alone leaves the program's own save to be seen by a later reading.
    const bool own_save = published.config_changed && placed.own;
    const std::string_view changed_file = published.config_changed ? "config.toml" : "Richtlinie";
    const std::shared_ptr<const Config> before = placed.before;
    app.run.file_config = placed.file;

    std::vector<std::string> taken;
    std::vector<std::string> waiting;
    bool listing_changed = false;
    bool search_changed = false;
    for (std::string& key : changed_setting_keys(*before, *published.config)) {
        const bool listing = listed(listing_keys, key);
        const bool search = listed(search_keys, key);
        listing_changed = listing_changed || listing;
        search_changed = search_changed || search;
        const bool live = listing || search || listed(entry_keys, key) || listed(settings_window_keys, key) ||
                          presentation_key(key) || hotkey_in_force(app, key, *before, *published.config);
        (live ? taken : waiting).push_back(std::move(key));
    }
    std::ranges::sort(taken);
    std::ranges::sort(waiting);

    if (listing_changed || search_changed) take_listing_settings(app, *placed.file);
    apply_config_change(app, *placed.file);
    if (listing_changed) reread_listings(app);
    if (search_changed) search_again_with_new_settings(app.menu.levels());
    // An open settings window shows what the program now runs with.
    if (app.windows) app.windows->settings().config_file_changed();

    if (taken.empty() && waiting.empty() && !own_save) log_line("{} geändert, keine Einstellung geändert", changed_file);
    if (!taken.empty()) log_line("{} geändert, übernommen: {}", changed_file, fmt::join(taken, ", "));
    if (!waiting.empty())
        log_line("{} geändert, wirksam nach einem Neustart: {}", changed_file, fmt::join(waiting, ", "));
}

void apply_desktop_text_scale(App& app, float scale) {
    if (!app.run.raw_config || app.run.raw_config->scale_factor == scale) return;
    Config raw = clone_config(*app.run.raw_config);
    raw.scale_factor = scale;
    follow_applied_look(app.menu.levels(), apply_config_to_windows(app, replace_config(app, std::move(raw))));
}

void follow_desktop_text_scale(App& app) {
    auto* watch = new DesktopSettingsWatch(&app.menu);
    // Read once a run: the desktop's first answer counts, a later change waits for a restart.
    // The first answer ends the wait even when it keeps the scale, or the desktop's next change
    // would be taken while the menus run.
    QObject::connect(
        watch, &DesktopSettingsWatch::text_scale_read, &app.menu,
        [owner = &app](float scale) { apply_desktop_text_scale(*owner, scale); }, Qt::SingleShotConnection);
    apply_desktop_text_scale(app, desktop_text_scale());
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
