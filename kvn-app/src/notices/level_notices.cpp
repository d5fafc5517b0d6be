#include "notices/level_notices.h"

#include <QTimer>

#include <cstdlib>
#include <utility>

#include "app/app_state.h"
#include "entry/menu_entry.h"
#include "lib/install.h"
#include "lib/thread.h"
#include "linux/session_kind.h"
#include "log/log.h"
#include "log/timed_step.h"
#include "levels/level_row.h"
#include "levels/menu_levels.h"
#include "undo/undo_list.h"
#include "notices/notice_state.h"
#include "globals/window_look.h"
#include "texts/text_ids.h"
#include "texts/ui_context.h"
#include "globals/window_look.h"

namespace kvn {

namespace {

constexpr std::int32_t notice_general_settings_page = 0;
constexpr std::int32_t notice_advanced_settings_page = 10;

std::string notice_catalogue_text(TextId text, const QStringList& arguments = {}) {
    return tr(ui_context(), text, arguments).toStdString();
}

const Config* notice_config(const App& app) {
    return app.run.effective_config ? app.run.effective_config.get() : app.run.raw_config.get();
}

std::string notice_language(const App& app) {
    const Config* config = notice_config(app);
    return config ? config->language : std::string();
}

QTimer& level_notice_timer(App& app) {
    if (!app.notice_timer) {
        app.notice_timer = std::make_shared<QTimer>();
        app.notice_timer->setSingleShot(true);
        app.notice_timer->setInterval(notice_expiry);
        QObject::connect(app.notice_timer.get(), &QTimer::timeout, [] {
            const TimedStep step = open_timed_step();
            with_app([](App& current) { expire_level_notices(current); });
        });
    }
    return *app.notice_timer;
}

// A path inside an archive cannot be handed to a program: the archive is shown instead.
void open_notice_target(App& app, const std::string& target) {
    const auto inside = split_zip_path(target);
    if (inside && !inside->second.empty()) {
        app.menu.reveal_path(target);
    } else {
        app.menu.open_path(target);
    }
}

void choose_menu_folder_from_notice(App& app) {
    if (app.run.test_mode) {
        log_line("[test] würde Menüordner wählen lassen");
        app.run.recorded_actions.emplace_back("würde Menüordner wählen lassen");
        return;
    }
    if (app.hooks.close_menu) app.hooks.close_menu();
    if (!app.notice_hooks.pick_menu_folder) return;
    std::optional<std::string> home;
    if (const char* value = std::getenv("HOME")) home = value;
    // The refusal is logged by the thread helper.
    start_detached_thread("file-picker", [pick = app.notice_hooks.pick_menu_folder, config = app.run.config_path,
                                          home = std::move(home)] { pick(config, home); });
}

}  // namespace

void set_level_notice(App& app, std::size_t level, std::string text, NoticeAction action, std::uint8_t style,
                      std::string payload) {
    if (app.run.test_mode) app.run.recorded_actions.push_back("Meldung: " + text);
    if (level >= app.menu.levels.size()) return;
    MenuLevel& target = app.menu.levels[level];
    if (!text.empty()) target.notice_space = true;
    target.notice_text = std::move(text);
    target.notice_action = action;
    target.notice_payload = std::move(payload);
    target.notice_is_error = style == 1;
    refresh_level_after_notice(app, level);
}

void show_level_notice_timed(App& app, std::size_t level, std::string text, std::uint8_t style) {
    set_level_notice(app, level, std::move(text), NoticeAction::none, style);
    level_notice_timer(app).start();
}

void expire_level_notices(App& app) {
    bool first_cleared = false;
    for (std::size_t i = 0; i < app.menu.levels.size(); ++i) {
        MenuLevel& level = app.menu.levels[i];
        if (level.notice_text.empty() || level.notice_action != NoticeAction::none) continue;
        level.notice_text.clear();
        refresh_level_after_notice(app, i);
        first_cleared = first_cleared || i == 0;
    }
    // The counts are saved with the next save.
    if (first_cleared) (void)maybe_show_rating_prompt(app, today_day_number());
}

void refresh_level_after_notice(App& app, std::size_t level) {
    refresh_level_row(app.menu, level);
    const Config* config = notice_config(app);
    if (config && (config->show_count_of_elements_below || config->icon_only)) return;
    // A notice can widen its level.
    app.menu.relayout_columns();
}

void dismiss_level_notice(App& app, std::size_t level) {
    if (level >= app.menu.levels.size()) return;
    if (app.menu.levels[level].notice_action != NoticeAction::rating_prompt) return;
    end_rating_prompt(app);
}

void run_notice_action(App& app, std::size_t level) {
    if (level >= app.menu.levels.size()) return;
    const MenuLevel& notice = app.menu.levels[level];
    const std::string payload = notice.notice_payload;
    switch (notice.notice_action) {
        case NoticeAction::none: return;
        case NoticeAction::open: open_notice_target(app, payload); return;
        case NoticeAction::reveal:
            app.menu.reveal_path(payload);
            return;
        case NoticeAction::choose_menu_folder: choose_menu_folder_from_notice(app); return;
        case NoticeAction::rating_prompt: {
            end_rating_prompt(app);
            open_notice_target(app, localized_page_url(rating_page_base, notice_language(app)) + "?ref=app-bewertung");
            return;
        }
        case NoticeAction::open_advanced_settings:
        case NoticeAction::open_general_settings:
            if (app.hooks.open_settings_at) {
                app.hooks.open_settings_at(notice.notice_action == NoticeAction::open_advanced_settings
                                               ? notice_advanced_settings_page
                                               : notice_general_settings_page,
                                           std::nullopt);
            }
            return;
        case NoticeAction::undo: undo_last(app.undo_list, level); return;
    }
}

void show_queued_notice(App& app, std::uint64_t today) {
    if (app.queued_notices.empty()) {
        if (maybe_show_rating_prompt(app, today)) save_rating_state(app);
        return;
    }
    QueuedNotice notice = std::move(app.queued_notices.front());
    app.queued_notices.pop_front();
    if (notice.action != NoticeAction::none) {
        set_level_notice(app, 0, std::move(notice.text), notice.action, 0, std::move(notice.payload));
    } else {
        show_level_notice_timed(app, 0, std::move(notice.text), notice.style);
    }
}

void show_opening_notices(App& app, std::uint64_t today) {
    count_usage_day(app, today);
    show_queued_notice(app, today);
    show_search_hint(app, today);
}

void show_opening_notices(App& app) {
    show_opening_notices(app, today_day_number());
}

void show_whats_new_notice(App& app) {
    const std::string version(program_version());
    QueuedNotice notice;
    notice.text = notice_catalogue_text(txt::updated_to, {QString::fromStdString(version)}) + " · " +
                  notice_catalogue_text(txt::whats_new);
    notice.action = NoticeAction::open;
    notice.payload = localized_page_url(whats_new_page_base, notice_language(app)) + "#v" + version;
    app.queued_notices.push_back(std::move(notice));
}

void queue_hotkey_taken_notice(App& app, const std::string& hotkey) {
    if (wayland_session()) return;
    app.refused_hotkey = hotkey;
    const auto& shown = app.notice_hooks.hotkey_display_text;
    QueuedNotice notice;
    notice.text = notice_catalogue_text(txt::shortcut_taken, {QString::fromStdString(shown ? shown(hotkey) : hotkey)});
    notice.action = NoticeAction::open_general_settings;
    app.queued_notices.push_back(std::move(notice));
}

}  // namespace kvn
