#include "notices/level_notices.h"

#include <QTimer>

#include <cmath>
#include <utility>

#include "entry/menu_entry.h"
#include "lib/install.h"
#include "base/session_kind.h"
#include "log/log.h"
#include "log/timed_step.h"
#include "levels/level_row.h"
#include "notices/notice_state.h"
#include "notices/noticed_menu.h"
#include "globals/window_look.h"
#include "run/run_state.h"
#include "texts/text_ids.h"
#include "texts/ui_context.h"

namespace kvn {

namespace {

constexpr std::int32_t notice_general_settings_page = 0;
constexpr std::int32_t notice_advanced_settings_page = 10;

std::string notice_catalogue_text(TextId text, const QStringList& arguments = {}) {
    return tr(ui_context(), text, arguments).toStdString();
}

const Config* notice_config(const NoticedMenu& menu) {
    return menu.run.effective_config ? menu.run.effective_config.get() : menu.run.raw_config.get();
}

std::string notice_language(const NoticedMenu& menu) {
    const Config* config = notice_config(menu);
    return config ? config->language : std::string();
}

QTimer& level_notice_timer(NoticedMenu& menu) {
    auto& timer = menu.notices.timer;
    if (!timer) {
        timer = std::make_unique<QTimer>();
        timer->setSingleShot(true);
        timer->setInterval(notice_expiry);
        // The timer is the menu's own: it never outlives it.
        QObject::connect(timer.get(), &QTimer::timeout, timer.get(), [owner = &menu] {
            const TimedStep step = open_timed_step();
            expire_level_notices(*owner);
        });
    }
    return *timer;
}

// A path inside an archive cannot be handed to a program: the archive is shown instead.
void open_notice_target(NoticedMenu& menu, const std::string& target) {
    const auto inside = split_zip_path(target);
    if (inside && !inside->second.empty()) menu.reveal_path(target);
    else menu.open_path(target);
}

void choose_menu_folder_from_notice(NoticedMenu& menu) {
    if (menu.run.test_mode) {
        log_line("[test] würde Menüordner wählen lassen");
        menu.run.recorded_actions.emplace_back("würde Menüordner wählen lassen");
        return;
    }
    menu.choose_menu_folder();
}

void record_notice(NoticedMenu& menu, const std::string& text) {
    if (menu.run.test_mode) menu.run.recorded_actions.push_back("Meldung: " + text);
}

}  // namespace

NoticedMenu::NoticedMenu(RunState& run) : MenuLevels(run) {}

void set_level_notice(NoticedMenu& menu, std::size_t level, std::string text, NoticeAction action,
                      std::uint8_t style, std::string payload) {
    record_notice(menu, text);
    if (level >= menu.levels.size()) return;
    MenuLevel& target = menu.levels[level];
    if (!text.empty()) target.notice_space = true;
    target.notice_text = std::move(text);
    target.notice_action = action;
    target.notice_payload = std::move(payload);
    target.notice_is_error = style == 1;
    refresh_level_after_notice(menu, level);
}

void show_level_notice_timed(NoticedMenu& menu, std::size_t level, std::string text, std::uint8_t style) {
    // While the link save dialog is open, the notice is its note there.
    if (!text.empty() && menu.notice_to_open_dialog(text)) {
        record_notice(menu, text);
        return;
    }
    set_level_notice(menu, level, std::move(text), NoticeAction::none, style);
    level_notice_timer(menu).start();
}

void expire_level_notices(NoticedMenu& menu) {
    bool first_cleared = false;
    for (std::size_t i = 0; i < menu.levels.size(); ++i) {
        MenuLevel& level = menu.levels[i];
        if (level.notice_text.empty() || level.notice_action != NoticeAction::none) continue;
        level.notice_text.clear();
        refresh_level_after_notice(menu, i);
        first_cleared = first_cleared || i == 0;
    }
    // The counts are saved with the next save.
    if (first_cleared) (void)maybe_show_rating_prompt(menu, today_day_number());
}

void refresh_level_after_notice(NoticedMenu& menu, std::size_t level) {
    const Config* config = notice_config(menu);
    // A notice can widen its level.
    const bool relayout = !(config && (config->show_count_of_elements_below || config->icon_only));
    refresh_level_row(menu, level);
    if (relayout) menu.relayout_columns();
}

void set_level_notice_extra(NoticedMenu& menu, std::size_t level, float extra) {
    if (level >= menu.levels.size()) return;
    MenuLevel& target = menu.levels[level];
    if (!std::isfinite(extra) || extra < 0) extra = 0;
    // Kept, like the notice's line, while the level stays open: its rows do not jump back and
    // forth under the pointer as passing notices come and go.
    if (extra <= target.notice_extra) return;
    target.notice_extra = extra;
    refresh_level_row(menu, level);
    if (menu.menu_is_shown()) menu.refit_menu_window();
}

void dismiss_level_notice(NoticedMenu& menu, std::size_t level) {
    if (level >= menu.levels.size()) return;
    if (menu.levels[level].notice_action != NoticeAction::rating_prompt) return;
    end_rating_prompt(menu);
}

void run_notice_action(NoticedMenu& menu, std::size_t level) {
    if (level >= menu.levels.size()) return;
    const MenuLevel& notice = menu.levels[level];
    const std::string payload = notice.notice_payload;
    switch (notice.notice_action) {
        case NoticeAction::none: return;
        case NoticeAction::open: open_notice_target(menu, payload); return;
        case NoticeAction::reveal: menu.reveal_path(payload); return;
        case NoticeAction::choose_menu_folder: choose_menu_folder_from_notice(menu); return;
        case NoticeAction::rating_prompt: {
            end_rating_prompt(menu);
            if (const auto base = site_page_base(rating_page_path))
                open_notice_target(menu, localized_page_url(*base, notice_language(menu)) + "?ref=app-bewertung");
            return;
        }
        case NoticeAction::open_advanced_settings:
        case NoticeAction::open_general_settings:
            menu.open_settings_page(notice.notice_action == NoticeAction::open_advanced_settings
                                        ? notice_advanced_settings_page
                                        : notice_general_settings_page);
            return;
        case NoticeAction::undo: menu.undo_newest_step(level); return;
    }
}

void show_queued_notice(NoticedMenu& menu, std::uint64_t today) {
    auto& queued = menu.notices.queued;
    if (queued.empty()) {
        if (maybe_show_rating_prompt(menu, today)) save_rating_state(menu);
        return;
    }
    QueuedNotice notice = std::move(queued.front());
    queued.pop_front();
    if (notice.action != NoticeAction::none) {
        set_level_notice(menu, 0, std::move(notice.text), notice.action, 0, std::move(notice.payload));
    } else {
        show_level_notice_timed(menu, 0, std::move(notice.text), notice.style);
    }
}

void show_opening_notices(NoticedMenu& menu, std::uint64_t today) {
    count_usage_day(menu, today);
    show_queued_notice(menu, today);
    show_search_hint(menu, today);
}

void show_opening_notices(NoticedMenu& menu) {
    show_opening_notices(menu, today_day_number());
}

void show_whats_new_notice(NoticedMenu& menu) {
    const std::string version(program_version());
    QueuedNotice notice;
    notice.text = notice_catalogue_text(txt::updated_to, {QString::fromStdString(version)}) + " · " +
                  notice_catalogue_text(txt::whats_new);
    if (const auto base = site_page_base(whats_new_page_path)) {
        notice.action = NoticeAction::open;
        notice.payload = localized_page_url(*base, notice_language(menu)) + "#v" + version;
    }
    menu.notices.queued.push_back(std::move(notice));
}

void queue_version_available_notice(NoticedMenu& menu, const std::string& version) {
    QueuedNotice notice;
    notice.text = notice_catalogue_text(txt::version_available, {QString::fromStdString(version)});
    menu.notices.queued.push_back(std::move(notice));
}

void queue_root_pinned_notice(NoticedMenu& menu) {
    QueuedNotice notice;
    notice.text = notice_catalogue_text(txt::locked_by_organization);
    menu.notices.queued.push_back(std::move(notice));
}

bool queue_hotkey_taken_notice(NoticedMenu& menu, const std::string& shown) {
    if (wayland_session()) return false;
    QueuedNotice notice;
    notice.text = notice_catalogue_text(txt::shortcut_taken, {QString::fromStdString(shown)});
    notice.action = NoticeAction::open_general_settings;
    menu.notices.queued.push_back(std::move(notice));
    return true;
}

}  // namespace kvn
