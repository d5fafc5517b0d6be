/*
 * Answers tooltip questions without blocking the UI thread. A request gathers its job from the
 * menu, a detached worker runs the reader, and the result is posted back to the main thread, where
 * deliver drops it unless its number is still the latest. The shared counter limits how many
 * workers can wait on the disk at once.
 */
#include "level_actions/row_tooltip.h"


#include <utility>

#include "entry/menu_entry.h"
#include "levels/levels.h"
#include "lib/thread.h"
#include "log/timed_step.h"
#include "xdg/desktop_entry.h"

namespace kvn {

RowTooltipAnswer answer_row_tooltip(const RowTooltipJob& job) {
    RowTooltipAnswer answer;
    if (job.read_comment) answer.comment = read_desktop_comment(job.path, *desktop_comment_keys());
    answer.location = entry_location_text(job.location);
    return answer;
}

RowTooltips::RowTooltips(MenuWindowModel& window, Levels& menu, Reader reader)
    : RowTooltipQuestions(&window),
      window_(&window),
      menu_(menu),
      menu_owner_(&menu.post_target()),
      reader_(reader ? std::move(reader) : Reader(answer_row_tooltip)) {}

int RowTooltips::request(int level, int row, bool with_comment) {
    const TimedStep step = open_timed_step();
    // menu_ is a plain reference, so this check must come before its first use: it tells whether
    // the menu's owner still exists.
    if (!menu_owner_) return 0;
    auto plan = entry_location_plan(menu_, level, row);
    if (!plan) return 0;
    const bool wanted = entry_from_other_folder(menu_, level, row);
    // Braced initialisers run from left to right, so the path and the name test are taken from the
    // plan before it is moved away.
    std::optional<RowTooltipJob> job =
        RowTooltipJob{plan->entry, with_comment && is_desktop_file_name(plan->entry.filename().native()), std::move(*plan)};
    const int number = ++latest_;
    // The worker can outlive this object. It holds copies of the reader and the counter, and the
    // guarded pointer is tested only back on the main thread.
    QPointer<RowTooltips> self(this);
    const auto hand_back = [self, number, level, row, wanted](const RowTooltipAnswer& answer) {
        if (self) self->deliver(number, level, row, answer, wanted);
    };

    // A read that hangs on a dead drive keeps its worker; past the limit the rest is answered
    // without the disk, so hovering many rows there never piles up workers.
    if (waiting_->fetch_add(1) < max_waiting_reads) {
        // fetch_add gave the count before this question: the fourth read at once sees 3 and gets a
        // worker, the fifth sees 4 and does not.
        const bool started = start_detached_thread(
            "row-tooltip", [reader = reader_, job = *job, waiting = waiting_, hand_back]() {
                RowTooltipAnswer answer = reader(job);
                post_timed_to_main_thread([hand_back, answer = std::move(answer)] { hand_back(answer); });
                waiting->fetch_sub(1);
            });
        if (started) return number;
    }
    // Reached past the limit and when no thread started; both have counted themselves above and
    // must take that back.
    waiting_->fetch_sub(1);
    RowTooltipAnswer known;
    known.location = entry_location_text(job->location, false);
    // Posted rather than delivered directly, so the caller has its number before the answer
    // arrives.
    post_timed_to_main_thread([hand_back, known = std::move(known)] { hand_back(known); });
    return number;
}

void RowTooltips::deliver(int number, int level, int row, const RowTooltipAnswer& answer, bool wanted) {
    // An answer for a row the pointer has left since: a newer question was asked.
    if (number != latest_ || !window_) return;
    Q_EMIT window_->row_tooltip_arrived(number, level, row, QString::fromStdString(answer.comment),
                                        QString::fromStdString(answer.location), wanted);
}

void install_row_tooltips(MenuWindowModel& window, Levels& menu) {
    window.set_row_tooltips(new RowTooltips(window, menu));
}

}  // namespace kvn
