#include "app/app_state.h"


#include <sched.h>

#include <cstdlib>
#include <mutex>
#include <utility>

#include "config/menu_settings.h"
#include "state/places_file.h"
#include "app/menus_wiring.h"
#include "config/policy.h"
#include "app/config_apply.h"
#include "log/timed_step.h"
#include "text/utf8.h"
#include "io/whole_file.h"
#include "log/log.h"
#include "icons/icon_loader.h"
#include "icons/site_fetch.h"
#include "levels/level_icons.h"
#include "levels/level_fill.h"
#include "placement/level_columns.h"
#include "log/safe_text.h"
#include "run/post_to.h"
#include "run/number_text.h"
#include "settings_window/file_picker.h"
#include "settings_window/hotkeys_page.h"
#include "settings_window/settings_session.h"

namespace kvn {

namespace fs = std::filesystem;

namespace {

// The thread's App. When the process ends without the orderly drop after the event loop (the
// toolkit exits at once when the display connection breaks), the slot is emptied before the App
// goes: the windows' last signals during its teardown then find no App, not the one being
// destroyed.
struct AppSlot {
    std::shared_ptr<App> app;
    ~AppSlot() { std::shared_ptr<App> last = std::move(app); }
};
thread_local AppSlot app_slot;

void publish_link_icon_roots(const Config& config, const Policy& policy, bool test_mode) {
    std::vector<LinkIconRoot> roots;
    if (!test_mode) {
        roots.push_back({config.root, config.link_icons_in_menu_folder});
        for (std::size_t i = 0; i < config.other_roots.size(); ++i) {
            const auto& other = config.other_roots[i];
            // A menu without settings of its own keeps link icons as the main one does.
            if (other.settings.empty()) {
                roots.push_back({other.path, config.link_icons_in_menu_folder});
                continue;
            }
            if (auto own = apply_menu_settings(config, i, policy)) {
                roots.push_back({other.path, own->link_icons_in_menu_folder});
            }
        }
    }
    set_link_icon_roots(std::move(roots));
}

// A state file that is missing is a fresh start; one that cannot be read starts fresh too,
// but says so, since the user's counters are lost.
std::string read_state_text(const fs::path& path) {
    auto bytes = read_whole_file(path, WholeFileRead{.max_bytes = lock_file_max_bytes});
    if (!bytes) {
        if (bytes.error().kind != IoErrorKind::not_found) {
            log_line("{} nicht lesbar, Zähler beginnen neu: {}", path.filename().string(), bytes.error().message);
        }
        return {};
    }
    if (!is_valid_utf8(*bytes)) {
        log_line("{} nicht lesbar, Zähler beginnen neu: kein UTF-8", path.filename().string());
        return {};
    }
    return std::move(*bytes);
}

// Forgiving on purpose: a counter that does not read counts as 0, the rest stay.
template <std::size_t N>
std::optional<std::array<std::uint64_t, N>> parse_state_counters(std::string_view text, std::string_view done_word,
                                                                  std::string_view file_name) {
    if (trim_unicode_space(text) == done_word) return std::nullopt;
    std::array<std::uint64_t, N> counters{};
    std::size_t field = 0;
    std::size_t pos = 0;
    std::size_t start = std::string_view::npos;
    const auto take = [&](std::size_t end) {
        if (start == std::string_view::npos) return;
        if (field < N) {
            const auto word = text.substr(start, end - start);
            const auto value = parse_unsigned_text(word);
            if (!value) log_line("{}: Zahl „{}“ beschädigt, zählt als 0", file_name, escaped_for_log(word));
            counters[field] = value.value_or(0);
        }
        ++field;
        start = std::string_view::npos;
    };
    while (pos < text.size()) {
        const std::size_t at = pos;
        if (is_unicode_space(decode_utf8(text, pos))) {
            take(at);
        } else if (start == std::string_view::npos) {
            start = at;
        }
    }
    take(text.size());
    return counters;
}

// Hands each configuration the watcher publishes to the UI thread, where the App takes it
// while its menus are there.
ConfigPublisher::Subscription follow_config_watch(App& app) {
    return app.config_watch_slot->published.subscribe(
        [owner = &app, menus = QPointer<QObject>(&app.menu)](const ConfigPublisher::Published& published) {
            post_to(menus, [owner, published] { apply_watched_config(*owner, published); });
        });
}

}  // namespace

std::optional<std::array<std::uint64_t, 5>> read_rating_state(const fs::path& config_folder) {
    if (config_folder.empty()) return std::nullopt;
    return parse_state_counters<5>(read_state_text(config_folder / rating_file_name), "gefragt", rating_file_name);
}

std::optional<std::array<std::uint64_t, 2>> read_search_hint_state(const fs::path& config_folder) {
    if (config_folder.empty()) return std::nullopt;
    return parse_state_counters<2>(read_state_text(config_folder / search_hint_file_name), "gesucht",
                                   search_hint_file_name);
}

std::shared_ptr<App> build_app_state(AppSetup setup) {
    const Config& config = *setup.config;
    publish_link_icon_roots(config, setup.policy ? *setup.policy : Policy{}, setup.test_mode);

    auto app = std::make_shared<App>();
    app->run.test_mode = setup.test_mode;
    app->run.keys_mode = setup.keys_mode;
    app->run.contrast_look = setup.contrast_look;
    app->run.config_path = setup.config_path;
    app->run.places_path = places_file_path(setup.config_path);
    app->run.policy_path = setup.watch_options.policy_path;
    if (setup.policy) app->run.policy = std::move(setup.policy);
    setup.watch_options.policy = app->run.policy;
    setup.watch_options.own_saves = app->run.own_saves.queued;
    app->menu.levels().set_menu_window(std::move(setup.menu_window));
    app->menu.levels().set_folder_cache(std::move(setup.folder_cache));
    app->tray.set_main_tray(std::move(setup.main_tray));
    app->hotkeys = std::make_unique<Hotkeys>(app->run, app->menu);
    app->tray.answer_hotkeys_with(*app->hotkeys);
    SettingsSetup settings_setup;
    // A test's own settings window (the program's markup otherwise).
    if (const char* markup = std::getenv("KORVELIN_SETTINGS_WINDOW"); markup && *markup)
        settings_setup.markup = QUrl::fromLocalFile(QString::fromLocal8Bit(markup));
    app->windows = std::make_unique<Windows>(app->run, app->menu, app->hotkeys.get(), std::move(settings_setup));
    // What the settings window saves, the program runs with at once.
    QObject::connect(&app->windows->settings(), &Settings::config_applied, app->windows.get(),
                     [owner = app.get()](const Config& saved) { apply_settings_change(*owner, saved); });
    app->hotkeys->set_capture_taker([settings = &app->windows->settings()](const std::string& hotkey) {
        return settings->hotkeys_page().take_grabbed_hotkey(hotkey);
    });
    app->hotkeys->set_mouse_capture_taker([settings = &app->windows->settings()](const std::string& hotkey) {
        return settings->hotkeys_page().take_grabbed_mouse_hotkey(hotkey);
    });
    app->hotkeys->set_chord_holder([settings = &app->windows->settings()](EventTime chord) {
        return settings->hotkeys_page().holds_chord(chord);
    });
    app->v1_questions = std::make_unique<V1Questions>(app->run);
    // A settled version-1 question starts the program anew with what it saved once no other
    // window holds what the user entered; a window that went without taking anything over lets
    // the tray notice show when it is due.
    QObject::connect(app->v1_questions.get(), &V1Questions::restart_requested, app->windows.get(),
                     &Windows::restart_when_idle);
    QObject::connect(app->v1_questions.get(), &V1Questions::tray_notice_wanted, &app->tray, &Tray::open_notice);
    // A restart for an update or a setting waits while a question or a chooser is open, as for
    // the settings window.
    app->menu.set_other_window_check([questions = QPointer<V1Questions>(app->v1_questions.get())] {
        return (questions && questions->window_open()) || file_chooser_open();
    });
    // The Advanced page's version-1 row opens the same import window.
    QObject::connect(&app->windows->settings(), &Settings::v1_import_requested, app->v1_questions.get(),
                     [questions = app->v1_questions.get(), settings = &app->windows->settings()](
                         const std::vector<FoundV1File>& found) {
                         const SettingsSession* session = settings->session();
                         questions->open_v1import_window(found, session ? session->window.window() : nullptr);
                     });
    app->folder_watching = std::make_unique<FolderWatching>(app->menu);
    app->instance = std::make_unique<Instance>(app->run, app->menu);
    app->instance->serve(setup.request_desk);
    // What the app menu and the tray ask for runs as a request of the instance.
    Instance* const instance = app->instance.get();
    QObject::connect(instance, &Instance::settings_requested, app->windows.get(),
                     [windows = app->windows.get()] { windows->open_settings_at(std::nullopt, std::nullopt); });
    const auto run_request = [instance](InstanceRequest request, RequestOrigin origin) {
        instance->run_request(request, origin);
    };
    QObject::connect(&app->app_menu, &AppMenu::request_made, instance, run_request);
    QObject::connect(&app->tray, &Tray::request_made, instance, run_request);
    // A pointer on a settings entry: the window's types load while the user clicks.
    QObject::connect(&app->tray, &Tray::settings_pointed, &app->windows->settings(), &Settings::prepare_window_types);
    QObject::connect(&app->app_menu, &AppMenu::settings_pointed, &app->windows->settings(),
                     &Settings::prepare_window_types);
    // The notices' settings buttons open the settings window.
    QObject::connect(&app->menu, &Menus::settings_page_requested, app->windows.get(),
                     [windows = app->windows.get()](int page) { windows->open_settings_at(page, std::nullopt); });
    QObject::connect(&app->menu, &Menus::folder_rules_requested, app->windows.get(),
                     [windows = app->windows.get()](const std::filesystem::path& folder) {
                         windows->settings().open_folder_rules_for(folder);
                     });
    // A notice's wish for another main menu folder opens the folder dialog.
    QObject::connect(&app->menu, &Menus::menu_folder_choice_requested, app->windows.get(), &Windows::choose_main_menu_folder);
    connect_level_icons(app->menu.levels());
    if (const char* hosts = std::getenv("KORVELIN_SITE_HOSTS"); hosts && app->menu.levels().icons()) {
        if (!apply_site_host_table(app->menu.levels().icons()->site_fetch(), hosts))
            log_line("KORVELIN_SITE_HOSTS übergangen: {}", hosts);
    }

    connect_menus(*app);

    if (auto places = load_places(app->run.places_path)) {
        app->start_position = places->main_position;
        app->menu.placement().set_pending_menu_size(places->menu_size);
        app->menu.showing().take_saved_positions(places->main_position, std::move(places->menus));
        app->menu.levels().restore_folded(std::move(places->folded));
    }

    app->run.raw_config = std::make_shared<const Config>(clone_config(config));
    app->run.effective_config = std::make_shared<const Config>(clone_config(config));
    for (const auto& item : config.entry_override) app->run.entry_overrides.insert_or_assign(item.path, item);
    app->run.hide_extensions_default = config.hide_file_extensions.value_or(false);
    app->run.cpu_count = allowed_cpu_count();

    app->config_watch_slot = std::make_shared<ConfigWatchState>();
    if (!setup.keys_mode) {
        app->config_watch_subscription = follow_config_watch(*app);
        if (auto thread = start_config_watch(setup.config_path, app->config_watch_slot, setup.watch_options)) {
            thread->detach();
        }
    }

    const fs::path folder = setup.config_path.parent_path();
    app->menu.notices().set_rating(read_rating_state(folder));
    app->menu.notices().set_search_hint(read_search_hint_state(folder));

    app_slot.app = app;
    return app;
}

void drop_app_state() {
    std::shared_ptr<App> app = std::move(app_slot.app);
    if (app) app->config_watch_subscription.reset();
}

}  // namespace kvn
