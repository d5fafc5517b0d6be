/*
 * Decides when the rating prompt and the search hint appear, and keeps their counters in two small
 * text files. Each set of counters is optional: once it is empty, its feature stays silent and the
 * file holds a closing word instead of numbers. The methods change the counters on the UI thread
 * and then hand a finished text to a detached thread. Saves are numbered per file, so that the
 * threads may finish in any order. maybe_show_rating_prompt leaves saving to its caller, while the
 * other methods that change counters save for themselves.
 */
#include "notices/notice_state.h"

#include <fmt/format.h>

#include <limits>
#include <mutex>
#include <utility>

#include "io/atomic_write.h"
#include "lib/thread.h"
#include "log/log.h"
#include "notices/level_notices.h"
#include "notices/notices.h"
#include "levels/levels.h"
#include "run/run_state.h"
#include "state/state_files.h"
#include "texts/text_ids.h"
#include "texts/ui_context.h"

namespace kvn {

namespace {

constexpr std::uint64_t notice_seconds_per_day = 86'400;
constexpr std::uint64_t rating_prompt_usage_days = 7;
constexpr std::uint64_t rating_prompt_starts = 3;
constexpr std::uint64_t rating_prompt_days_between = 30;
constexpr std::uint64_t search_hint_show_days = 5;

// Stays at the largest value instead of wrapping. A wrapped sum of last day and waiting time would
// be small and make the prompt due at once.
std::uint64_t notice_saturating_add(std::uint64_t a, std::uint64_t b) {
    return a > std::numeric_limits<std::uint64_t>::max() - b ? std::numeric_limits<std::uint64_t>::max() : a + b;
}

std::string notice_state_text(TextId text) {
    return tr(ui_context(), text).toStdString();
}

// Saves of one file in quick succession may run in any order: a save older than the one
// written last is dropped, so the file never falls back to an older state (a hint that was
// ended would come back).
struct NoticeSaveOrder {
    // Held during the write as well, so two threads never write the same file at once.
    std::mutex mutex;
    std::uint64_t requested = 0;  // UI thread only
    std::uint64_t written = 0;    // guarded by mutex
};

// The objects are static because a save thread keeps a reference to one after the notices may be
// gone. Each file has its own numbering, and any name other than the rating file's gets that of
// the search hint.
NoticeSaveOrder& notice_save_order(std::string_view file_name) {
    static NoticeSaveOrder rating;
    static NoticeSaveOrder search_hint;
    return file_name == rating_file_name ? rating : search_hint;
}

// The save threads get copies: the menu may be gone before they finish.
void save_notice_state_file(const RunState& run, std::string_view file_name, std::string thread_name,
                            std::string text) {
    // Returning before the number is drawn keeps requested equal to written, so
    // notice_saves_written does not wait for a save that was never started.
    if (run.test_mode) return;
    std::filesystem::path folder = run.config_path.parent_path();
    if (folder.empty()) return;
    NoticeSaveOrder& order = notice_save_order(file_name);
    // Drawn on the UI thread, so the numbers follow the order of the calls and not that of the
    // threads.
    const std::uint64_t number = ++order.requested;
    start_detached_thread(std::move(thread_name), [&order, number, target = folder / file_name, text = std::move(text)] {
        std::lock_guard lock(order.mutex);
        // If save 2 gets the lock before save 1, written is already 2 when save 1 arrives, and its
        // older text is dropped.
        if (number < order.written) return;
        write_notice_state_file(target, text);
        order.written = number;
    });
}

}  // namespace

std::uint64_t day_number(std::chrono::system_clock::time_point now) {
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(now.time_since_epoch()).count();
    // Division rounds down: second 86,399 is still day 0 and second 86,400 begins day 1.
    return seconds <= 0 ? 0 : static_cast<std::uint64_t>(seconds) / notice_seconds_per_day;
}

std::uint64_t today_day_number() {
    return day_number(std::chrono::system_clock::now());
}

std::string rating_state_text(const std::optional<RatingCounters>& state) {
    if (!state) return "gefragt\n";
    const auto& s = *state;
    // The order is that of rating_field. "7 20000 3 1 20000" means seven days of use, the last on
    // day 20000, three starts, and one showing on day 20000.
    return fmt::format("{} {} {} {} {}\n", s[0], s[1], s[2], s[3], s[4]);
}

std::string search_hint_state_text(const std::optional<SearchHintCounters>& state) {
    if (!state) return "gesucht\n";
    return fmt::format("{} {}\n", (*state)[0], (*state)[1]);
}

void Notices::count_usage_day(std::uint64_t today) {
    if (!rating_) return;
    auto& state = *rating_;
    // Any other day counts, an earlier one after a clock change too. Openings on days 10, 10 and
    // 11 add two.
    if (state[rating_field::last_usage_day] == today) return;
    state[rating_field::usage_days] = notice_saturating_add(state[rating_field::usage_days], 1);
    state[rating_field::last_usage_day] = today;
    save_rating_state();
}

void Notices::count_start() {
    if (!rating_) return;
    auto& starts = (*rating_)[rating_field::starts];
    starts = notice_saturating_add(starts, 1);
    save_rating_state();
}

bool Notices::maybe_show_rating_prompt(std::uint64_t today) {
    if (!rating_) return false;
    auto& state = *rating_;
    const std::uint64_t shown = state[rating_field::times_shown];
    const std::uint64_t last = state[rating_field::last_shown_day];
    // Both limits must be met: seven days of use with two starts are not enough.
    const bool used_enough = state[rating_field::usage_days] >= rating_prompt_usage_days &&
                             state[rating_field::starts] >= rating_prompt_starts;
    const bool first_time = shown == 0 && used_enough;
    const bool same_day_again = shown >= 1 && today == last;
    // Shown first on day 100, the prompt is due again from day 130. Once times_shown is 2, only
    // the same day can bring it back.
    const bool second_time = shown == 1 && today > last && used_enough &&
                             today >= notice_saturating_add(last, rating_prompt_days_between);
    // A last day in the future would hold the second showing back until the clock had caught up,
    // so an earlier today counts as due.
    const bool clock_set_back = shown < 2 && today < last && used_enough;
    if (!first_time && !same_day_again && !second_time && !clock_set_back) return false;

    set_level_notice(0, notice_state_text(txt::rating_prompt), NoticeAction::rating_prompt, 0);
    // Set after set_level_notice, which resets the line.
    if (!menu_.empty()) menu_.at(0).notice_line = CatalogueLine{txt::rating_prompt, {}, {}};
    // A repeat on the same day is not counted. The test of shown lets a first showing count even
    // when both days are 0.
    if (today == last && shown != 0) return false;
    state[rating_field::times_shown] = notice_saturating_add(shown, 1);
    state[rating_field::last_shown_day] = today;
    return true;
}

void Notices::end_rating_prompt() {
    // Emptied before the save, which then writes the closing word instead of the counters.
    rating_.reset();
    save_rating_state();
    set_level_notice(0, {}, NoticeAction::none, 0);
}

void Notices::show_search_hint(std::uint64_t today) {
    if (!search_hint_) return;
    auto& state = *search_hint_;
    const std::uint64_t last = state[search_hint_field::last_shown_day];
    const std::uint64_t days = state[search_hint_field::days_shown];
    // On the fifth day the hint may still return at each opening, since today equals the last day;
    // from the next day on it stays away.
    if (days >= search_hint_show_days && today != last) return;
    // Another notice on the first level goes before the hint, and the day is then not used up.
    if (menu_.empty() || !menu_.at(0).notice_text.empty()) return;
    show_on_level_timed(0, notice_state_text(txt::type_to_search_hint), 0);
    menu_.at(0).notice_line = CatalogueLine{txt::type_to_search_hint, {}, {}};
    if (days > 0 && today == last) return;
    state[search_hint_field::days_shown] = notice_saturating_add(days, 1);
    state[search_hint_field::last_shown_day] = today;
    save_search_hint_state();
}

void Notices::end_search_hint() {
    search_hint_.reset();
    save_search_hint_state();
    if (menu_.empty()) return;
    const MenuLevel& first = menu_.at(0);
    // The hint has no mark of its own and is known by its text and the missing button, so another
    // notice on the first level stays.
    if (first.notice_action == NoticeAction::none && first.notice_text == notice_state_text(txt::type_to_search_hint)) {
        set_level_notice(0, {}, NoticeAction::none, 0);
    }
}

void write_notice_state_file(const std::filesystem::path& target, const std::string& text) {
    if (auto written = write_file_atomic(target, text, true); !written) {
        log_line("{} nicht gespeichert: {}", target.filename().string(), written.error().message);
    }
}

bool notice_saves_written() {
    for (std::string_view file_name : {rating_file_name, search_hint_file_name}) {
        NoticeSaveOrder& order = notice_save_order(file_name);
        // A save thread holds this mutex while it writes, so the call waits for a write under way
        // before it compares.
        std::lock_guard lock(order.mutex);
        if (order.written < order.requested) return false;
    }
    return true;
}

void Notices::save_rating_state() {
    save_notice_state_file(menu_.run(), rating_file_name, "review-save", rating_state_text(rating_));
}

void Notices::save_search_hint_state() {
    save_notice_state_file(menu_.run(), search_hint_file_name, "search-hint-save", search_hint_state_text(search_hint_));
}

}  // namespace kvn
