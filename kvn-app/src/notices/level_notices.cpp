/*
 * Puts notices on the menu's levels, takes them away again and acts on their buttons. Notices
 * meant for the next opening wait in queued_; an opening counts the day of use, puts at most one
 * queued notice on level 0 and then offers the search hint. Both the worded and the timed notices
 * go through set_level_notice, which writes the level's notice fields, and the timed ones then
 * start the one timer that clears them. When that timer frees the first level, the rating prompt
 * may take the place. Buttons end in signals to the parts above, with page addresses written in
 * the language of the click.
 */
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
#include "notices/notices.h"
#include "levels/levels.h"
#include "globals/window_look.h"
#include "run/run_state.h"
#include "texts/text_ids.h"
#include "texts/ui_context.h"
#include "texts/ui_language.h"

namespace kvn {

namespace {

constexpr std::int32_t notice_general_settings_page = 0;
constexpr std::int32_t notice_advanced_settings_page = 10;

std::string notice_catalogue_text(TextId text, const QStringList& arguments = {}) {
    return tr(ui_context(), text, arguments).toStdString();
}

// The raw configuration stands in while there is no effective one. The result is null when neither
// is set, so callers have to test it.
const Config* notice_config(const Levels& menu) {
    return menu.run().effective_config ? menu.run().effective_config.get() : menu.run().raw_config.get();
}

// Its text written now, which the queue matches; the wording writes it again when shown.
QueuedNotice worded_notice(NoticeWording wording) {
    QueuedNotice notice;
    notice.text = wording();
    notice.wording = std::move(wording);
    return notice;
}

// A page opened from a notice speaks the notice's language.
std::string notice_language(const Levels& menu) {
    const Config* config = notice_config(menu);
    return shown_language(config ? config->language : std::string());
}

}  // namespace

Notices::Notices(Levels& menu) : menu_(menu) {}

void Notices::answer_with(NoticeDialog& dialog) {
    dialog_ = &dialog;
}

Notices::~Notices() = default;

// Made at the first timed notice. One single-shot timer serves all levels and each start() begins
// its five seconds anew: notices put up at 0 s and at 3 s both go at 8 s.
QTimer& Notices::level_notice_timer() {
    if (!timer_) {
        timer_ = std::make_unique<QTimer>();
        timer_->setSingleShot(true);
        timer_->setInterval(notice_expiry);
        // The timer is the notices' own: it never outlives them.
        QObject::connect(timer_.get(), &QTimer::timeout, timer_.get(), [this] {
            const TimedStep step = open_timed_step();
            expire_level_notices();
        });
    }
    return *timer_;
}

// A path inside an archive cannot be handed to a program: the archive is shown instead.
void Notices::open_notice_target(const std::string& target) {
    const auto inside = split_zip_path(target);
    // A target whose split leaves no inner part is opened like any ordinary path. The page
    // addresses of the notices come through here as well.
    if (inside && !inside->second.empty()) Q_EMIT menu_.level_signals().reveal_path(target);
    else Q_EMIT menu_.level_signals().open_path(target);
}

void Notices::choose_menu_folder_from_notice() {
    if (menu_.run().test_mode) {
        log_line("[test] würde Menüordner wählen lassen");
        menu_.run().recorded_actions.emplace_back("würde Menüordner wählen lassen");
        return;
    }
    Q_EMIT menu_folder_choice_requested();
}

void Notices::record_notice(const std::string& text) {
    if (menu_.run().test_mode) menu_.run().recorded_actions.push_back("Meldung: " + text);
}

void Notices::set_level_notice(std::size_t level, std::string text, NoticeAction action, std::uint8_t style,
                               std::string payload) {
    // Recorded before the level is checked, so a test run also sees the notice for a level that is
    // not open, and an empty text when this method clears one.
    record_notice(text);
    if (level >= menu_.count()) return;
    MenuLevel& target = menu_.at(level);
    // Set with the first text and left set when the notice is cleared.
    if (!text.empty()) target.notice_space = true;
    // A notice taken away (by an undo, an answer, a search) takes its further lines along; one
    // that passes by itself leaves them.
    const bool room_goes = text.empty() && target.notice_extra > 0;
    if (room_goes) target.notice_extra = 0;
    target.notice_text = std::move(text);
    // The line and the wordings belong to the notice being replaced. If the old payload wording
    // stayed, run_notice_action would prefer it to the new payload. Callers with a line or wording
    // of their own therefore set it after this call.
    target.notice_line.reset();
    target.notice_wording = {};
    target.notice_action = action;
    target.notice_payload = std::move(payload);
    target.notice_payload_wording = {};
    target.notice_is_error = style == 1;
    refresh_level_after_notice(level);
    if (room_goes && menu_.questions().menu_is_shown()) Q_EMIT menu_.level_signals().refit_menu_window();
}

void Notices::set_worded_level_notice(std::size_t level, NoticeWording wording, NoticeAction action,
                                      std::uint8_t style, std::string payload, NoticeWording payload_wording) {
    // Comes first because set_level_notice empties both wordings; stored earlier, they would be
    // lost. The wording is also called here before it is moved into the level.
    set_level_notice(level, wording(), action, style, std::move(payload));
    if (level >= menu_.count()) return;
    menu_.at(level).notice_wording = std::move(wording);
    menu_.at(level).notice_payload_wording = std::move(payload_wording);
}

void Notices::show_level_notice_timed(std::size_t level, std::string text, std::uint8_t style) {
    // While the link save dialog is open, the notice is its note there.
    if (!text.empty() && dialog_ && dialog_->notice_to_open_dialog(text)) {
        record_notice(text);
        return;
    }
    show_on_level_timed(level, std::move(text), style);
}

void Notices::show_on_level_timed(std::size_t level, std::string text, std::uint8_t style, NoticeWording wording) {
    // A wording wins over the text, which is then written from it and can follow the language
    // later.
    if (wording) set_worded_level_notice(level, std::move(wording), NoticeAction::none, style);
    else set_level_notice(level, std::move(text), NoticeAction::none, style);
    level_notice_timer().start();
}

void Notices::expire_level_notices() {
    // The rating prompt lives on level 0. It is tried again only when this pass has freed that
    // level, for example after a queued notice took the place at the opening.
    bool first_cleared = false;
    for (std::size_t i = 0; i < menu_.count(); ++i) {
        MenuLevel& level = menu_.at(i);
        // A notice with a button is passed over: it stays until it is answered or replaced.
        if (level.notice_text.empty() || level.notice_action != NoticeAction::none) continue;
        level.notice_text.clear();
        level.notice_line.reset();
        level.notice_wording = {};
        refresh_level_after_notice(i);
        first_cleared = first_cleared || i == 0;
    }
    // The counts are saved with the next save.
    if (first_cleared) (void)maybe_show_rating_prompt(today_day_number());
}

void Notices::refresh_level_after_notice(std::size_t level) {
    const Config* config = notice_config(menu_);
    // A notice can widen its level.
    const bool relayout = !(config && (config->show_count_of_elements_below || config->icon_only));
    refresh_level_row(menu_, level);
    // Left out when the counts stand below the elements or only icons show. Without any
    // configuration the columns are laid out again too.
    if (relayout) Q_EMIT menu_.level_signals().relayout_columns();
}

void Notices::set_level_notice_extra(std::size_t level, float extra) {
    if (level >= menu_.count()) return;
    MenuLevel& target = menu_.at(level);
    // NaN, infinite and negative heights count as no extra room. A stored NaN would differ from
    // every later report, itself included, and refit the window each time.
    if (!std::isfinite(extra) || extra < 0) extra = 0;
    // Kept while the level keeps its width, as notices come and pass, so that its rows do not
    // jump back and forth under the pointer; at another width the room is what the notice
    // needs there.
    const bool same_width = target.notice_extra_width == target.width;
    // Stored before the early return, so that the next report is compared with the width of this
    // one. With 20 kept, a report of 0 at the same width changes nothing and 36 raises the room;
    // at a new width a report of 0 takes it away.
    target.notice_extra_width = target.width;
    if (extra == target.notice_extra || (same_width && extra < target.notice_extra)) return;
    target.notice_extra = extra;
    refresh_level_row(menu_, level);
    if (menu_.questions().menu_is_shown()) Q_EMIT menu_.level_signals().refit_menu_window();
}

void Notices::dismiss_level_notice(std::size_t level) {
    if (level >= menu_.count()) return;
    if (menu_.at(level).notice_action != NoticeAction::rating_prompt) return;
    end_rating_prompt();
}

void Notices::run_notice_action(std::size_t level) {
    if (level >= menu_.count()) return;
    const MenuLevel& notice = menu_.at(level);
    // Copied before the switch, because end_rating_prompt clears the first level's notice, payload
    // included. The wording is called at the click, so an address follows the language in use now.
    const std::string payload = notice.notice_payload_wording ? notice.notice_payload_wording() : notice.notice_payload;
    switch (notice.notice_action) {
        case NoticeAction::none: return;
        case NoticeAction::open: open_notice_target(payload); return;
        case NoticeAction::reveal: Q_EMIT menu_.level_signals().reveal_path(payload); return;
        case NoticeAction::choose_menu_folder: choose_menu_folder_from_notice(); return;
        case NoticeAction::rating_prompt: {
            end_rating_prompt();
            // The prompt is already over at this point; without a page base the click merely
            // closes it.
            if (const auto base = site_page_base(rating_page_path))
                open_notice_target(localized_page_url(*base, notice_language(menu_)) + "?ref=app-bewertung");
            return;
        }
        case NoticeAction::open_advanced_settings:
        case NoticeAction::open_general_settings:
            Q_EMIT settings_page_requested(notice.notice_action == NoticeAction::open_advanced_settings
                                               ? notice_advanced_settings_page
                                               : notice_general_settings_page);
            return;
        case NoticeAction::undo:
            Q_EMIT undo_pressed(level);
            return;
    }
}

void Notices::show_queued_notice(std::uint64_t today) {
    if (queued_.empty()) {
        // True means that the counters changed. A prompt shown again on the same day returns false
        // and needs no save.
        if (maybe_show_rating_prompt(today)) save_rating_state();
        return;
    }
    QueuedNotice notice = std::move(queued_.front());
    queued_.pop_front();
    // Without a button the notice goes with the timer; with one it stays. Further notices in the
    // queue wait for later openings.
    if (notice.action == NoticeAction::none)
        show_on_level_timed(0, std::move(notice.text), notice.style, std::move(notice.wording));
    else if (notice.wording)
        set_worded_level_notice(0, std::move(notice.wording), notice.action, 0, std::move(notice.payload),
                                std::move(notice.payload_wording));
    else set_level_notice(0, std::move(notice.text), notice.action, 0, std::move(notice.payload));
}

void Notices::show_opening_notices(std::uint64_t today) {
    // Counting comes first so that today can make the prompt due: with three starts and six days
    // of use, this opening is the seventh day and may show it at once. The hint comes last because
    // it needs a first level without a notice.
    count_usage_day(today);
    show_queued_notice(today);
    show_search_hint(today);
}

void Notices::show_opening_notices() {
    show_opening_notices(today_day_number());
}

void Notices::show_whats_new_notice() {
    const std::string version(program_version());
    // The version is captured by value, since the wording can be called long after this method has
    // returned.
    QueuedNotice notice = worded_notice([version] {
        return notice_catalogue_text(txt::updated_to, {QString::fromStdString(version)}) + " · " +
               notice_catalogue_text(txt::whats_new);
    });
    // Without a page base the action stays none, so the notice has no button and passes with the
    // timer.
    if (const auto base = site_page_base(whats_new_page_path)) {
        notice.action = NoticeAction::open;
        // The page in the language the notice is read in, which may change before it is clicked.
        notice.payload_wording = [menu = &menu_, base = *base, version] {
            return localized_page_url(base, notice_language(*menu)) + "#v" + version;
        };
        notice.payload = notice.payload_wording();
    }
    queued_.push_back(std::move(notice));
}

void Notices::queue_version_available_notice(const std::string& version) {
    QueuedNotice notice = worded_notice(
        [version] { return notice_catalogue_text(txt::version_available, {QString::fromStdString(version)}); });
    queued_.push_back(std::move(notice));
}

void Notices::queue_root_pinned_notice() {
    QueuedNotice notice = worded_notice([] { return notice_catalogue_text(txt::locked_by_organization); });
    queued_.push_back(std::move(notice));
}

bool Notices::queue_hotkey_taken_notice(NoticeWording shown) {
    if (wayland_session()) return false;
    // The key's name is asked for again inside the wording, so that the name and the sentence
    // around it change language together.
    QueuedNotice notice = worded_notice([shown = std::move(shown)] {
        return notice_catalogue_text(txt::shortcut_taken, {QString::fromStdString(shown())});
    });
    // Locked settings open no window: the notice then only tells.
    const Config* config = notice_config(menu_);
    if (!config || !config->settings_locked) notice.action = NoticeAction::open_general_settings;
    // The mark by which withdraw_hotkey_taken_notice finds this notice. The waiting text is not
    // rewritten on a switch of language, so the two stay equal.
    hotkey_taken_text_ = notice.text;
    queued_.push_back(std::move(notice));
    return true;
}

void Notices::withdraw_hotkey_taken_notice() {
    // The exchange empties the mark, so a second call does nothing. If the notice has already left
    // the queue, nothing matches and what a level shows is untouched.
    const auto text = std::exchange(hotkey_taken_text_, std::nullopt);
    if (!text) return;
    std::erase_if(queued_, [&](const QueuedNotice& notice) { return notice.text == *text; });
}

}  // namespace kvn
