#include <QCoreApplication>
#include <QFont>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTimer>

#include <algorithm>
#include <array>
#include <chrono>
#include <string_view>
#include <utility>

#include "cache/folder_cache.h"
#include "menu_window/menu_window.h"
#include "globals/window_globals.h"
#include "lib/code_pages.h"
#include "lib/thread.h"
#include "log/log.h"
#include "log/timed_step.h"
#include "levels/level_fill.h"
#include "levels/level_layout.h"
#include "level_ui/level_models.h"
#include "levels/level_open.h"
#include "levels/level_row.h"
#include "levels/menu_level.h"
#include "menu_show/menu_show.h"
#include "run/post_to.h"
#include "run/run_state.h"
#include "levels/levels.h"
#include "placement/placement.h"
#include "title/folder_title.h"
#include "x11/qt_x11_link.h"
#include "x11/x11_shared_pictures.h"

namespace kvn {

namespace {

constexpr std::array<std::string_view, 8> prewarm_step_names = {"Tastatur", "Ebene",   "Zeilen",  "Bild",
                                                                "Ablegen",  "Glas",    "Spalten", "Unterebene"};

// What one turn of the event loop spends on making level 0's rows ahead. On a loaded pair of
// cores a turn waits beside its work for other threads' slices: turns of 6 ms came to 16 ms.
constexpr auto prewarm_rows_turn = std::chrono::milliseconds(3);
constexpr unsigned prewarm_rows_step = 6;
constexpr unsigned prewarm_spare_step = 7;

// Makes a part of level 0's view for as long as a turn may take, true while parts are left;
// once it is whole, the window makes its views at once again.
bool prewarm_incubate_view(Levels& levels) {
    if (levels.menu_window() && levels.menu_window()->incubate_for(prewarm_rows_turn)) return true;
    if (levels.menu_window()) levels.menu_window()->end_level_incubation();
    return false;
}

}  // namespace

bool Showing::prewarm_allowed() const {
    return !show_.menu_shown && !show_.closed_at;
}

void Showing::prewarm_queue(unsigned step) {
    if (!QCoreApplication::instance()) return;
    QTimer::singleShot(0, &levels_.post_target(), [step, this] {
        const TimedStep timed = open_timed_step();
        prewarm_first_open(step);
    });
}

// Lets level 0's view take its lines in, one at a time, for as long as a turn may take; true
// once every line is in. The view makes the rows of each line as it comes, hidden as it is.
bool Showing::prewarm_take_lines() {
    LevelsModel& model = levels_model(levels_);
    if (model.size() == 0 || !model.at(0).lines) return true;
    if (!take_lines_in_view(levels_, *model.at(0).lines, prewarm_rows_turn)) return false;
    show_.level0_prepared = true;
    return true;
}

Showing::PrewarmTurn Showing::prewarm_run_step(unsigned step) {
    switch (step) {
        case 1: {
            // The level first, then its view in steps in the turns after it.
            if (show_.prewarm_durations.size() > step)
                return prewarm_incubate_view(levels_) ? PrewarmTurn::again : PrewarmTurn::next_step;
            const Config& cfg = menu_config(levels_);
            const std::filesystem::path root = levels_.run().raw_config ? levels_.run().raw_config->root : cfg.root;
            if (!levels_.folder_cache() || !levels_.folder_cache()->lookup_cached_folder(root)) return PrewarmTurn::stop;
            levels_.drop_levels_from(0);
            levels_.clear_active_level();
            levels_model(levels_).truncate(0);
            MenuLevel level = new_menu_level(root, starting_level_width(levels_));
            set_level_header(level, menu_title_for_folder(cfg, root));
            // Its view is made without lines, which come in later a few a turn.
            if (level.lines_model) level.lines_model->set_line_limit(0);
            if (levels_.menu_window()) levels_.menu_window()->begin_level_incubation();
            push_level(levels_, std::move(level));
            return PrewarmTurn::again;
        }
        case 2:
            if (!levels_.empty()) load_level(levels_, 0);
            return PrewarmTurn::next_step;
        case 3:
            if (QQuickWindow* window = levels_.menu_window() ? levels_.menu_window()->window() : nullptr) {
                placement_.sync_menu_window();
                create_menu_native_window(*window, menu_window_transparent(levels_));
                menu_theme_follows_native_window(levels_);
                if (!window->handle()) log_line("Erstes Öffnen nicht vorbereitet: {}", "kein natives Fenster");
                // Asked now, not in the first opening's frame drawn ahead.
                if (window->handle() && qt_uses_x11()) {
                    (void)window_depth(static_cast<std::uint32_t>(window->winId()));
                    if (const auto link = qt_x11_link()) (void)prepare_shared_pictures_x11(*link);
                }
            }
            return PrewarmTurn::next_step;
        case 5:
            if (levels_.menu_window() && levels_.menu_window()->globals() && levels_.menu_window()->globals()->hover_refresh)
                (void)levels_.menu_window()->globals()->hover_refresh->hover_refresh_count();
            return PrewarmTurn::next_step;
        case prewarm_rows_step:
            // The rebuild first, then in a turn of its own the search's parts, then the rows in
            // the turns after it.
            if (show_.prewarm_durations.size() <= step) {
                show_.prewarm_search_made = false;
                prerender_level0();
                return levels_model(levels_).size() > 0 ? PrewarmTurn::again : PrewarmTurn::next_step;
            }
            if (!show_.prewarm_search_made) {
                show_.prewarm_search_made = true;
                prewarm_search_parts();
                return PrewarmTurn::again;
            }
            return prewarm_take_lines() ? PrewarmTurn::next_step : PrewarmTurn::again;
        case prewarm_spare_step:
            // The hidden view the first sub-level rebinds, made in steps as level 0's: made in
            // the opening's own turn it held the UI thread for a frame and more.
            if (show_.prewarm_durations.size() <= step)
                return prewarm_spare_view() ? PrewarmTurn::again : PrewarmTurn::next_step;
            return prewarm_incubate_view(levels_) ? PrewarmTurn::again : PrewarmTurn::next_step;
        default: return PrewarmTurn::next_step;
    }
}

bool Showing::prewarm_spare_view() {
    LevelsModel& model = levels_model(levels_);
    if (model.size() != 1 || !levels_.menu_window() || !levels_.menu_window()->begin_level_incubation()) return false;
    model.push_level(spare_level_row(levels_));
    return true;
}

// Made at the first letter, the search field and the font of the marks in bold held the first
// search's turns.
void Showing::prewarm_search_parts() {
    if (!levels_.menu_window()) return;
    Q_EMIT levels_.menu_window()->model().search_fields_wanted();
    QFont bold = QGuiApplication::font();
    bold.setPixelSize(static_cast<int>(levels_.menu_window()->model().font_size()));
    bold.setBold(true);
    (void)QFontMetricsF(bold).horizontalAdvance(QLatin1Char('a'));
}

void Showing::prerender_level0() {
    if (show_.menu_shown) return;
    LevelsModel& model = levels_model(levels_);
    if (model.size() == 0) return;
    // A view made with all its lines is built anew without them: making all their rows in one
    // step held the UI thread for several frames.
    if (!model.at(0).lines || model.at(0).lines->line_limit() < 0) {
        LevelRow row = clone_level_row(model.at(0));
        if (row.lines) row.lines->set_line_limit(0);
        model.truncate(0);
        model.push_level(std::move(row));
    }
    if (QQuickWindow* window = levels_.menu_window() ? levels_.menu_window()->window() : nullptr) {
        placement_.sync_menu_window();
        window->contentItem()->polish();
    }
}

void Showing::prewarm_first_open(unsigned step) {
    auto& show = show_;
    if (!prewarm_allowed() || step >= prewarm_step_names.size()) return;
    if (step == 0) show.prewarm_durations.clear();
    // Level 0's view waits for its types, still loading off the UI thread after the start.
    if (step == 1 && show.prewarm_durations.size() <= step) {
        if (show.prewarm_waits_for_types) return;
        show.prewarm_waits_for_types =
            levels_.menu_window() && levels_.menu_window()->wait_for_level_types(&levels_.post_target(), [step, this] {
                show_.prewarm_waits_for_types = false;
                prewarm_queue(step);
            });
        if (show.prewarm_waits_for_types) return;
        // With the level's types in, the start's one-time work is over: the pages it mapped in
        // of the libraries (about 10 MB, the toolkit's loading of the window above all) go back,
        // and the steps from here map in again what an opening runs. Off the UI thread: it takes
        // some 8 ms of work and, beside the start's readers, waited up to 20 ms more in a turn.
        if (show.prewarm_waits_for_pages) return;
        if (!std::exchange(show.prewarm_pages_given, true)) {
            const QPointer<QObject> owner = &levels_.post_target();
            show.prewarm_waits_for_pages = start_detached_thread("give-back", [owner, step, this] {
                (void)give_back_code_pages();
                post_to(owner, [step, this] {
                    show_.prewarm_waits_for_pages = false;
                    prewarm_queue(step);
                });
            });
            if (show.prewarm_waits_for_pages) return;
        }
    }
    const Instant began = std::chrono::steady_clock::now();
    const PrewarmTurn turn = prewarm_run_step(step);
    const auto took = std::chrono::duration_cast<Duration>(std::chrono::steady_clock::now() - began);
    // A step of several turns counts them all.
    if (show.prewarm_durations.size() > step)
        show.prewarm_durations[step] += took;
    else
        show.prewarm_durations.push_back(took);
    if (turn == PrewarmTurn::stop) return;
    if (turn == PrewarmTurn::again) {
        prewarm_queue(step);
        return;
    }
    if (step + 1 < prewarm_step_names.size()) {
        prewarm_queue(step + 1);
        return;
    }
    if (!menu_config(levels_).log_timing) return;
    StageList steps;
    for (std::size_t i = 0; i < show.prewarm_durations.size() && i < prewarm_step_names.size(); ++i)
        steps.emplace_back(std::string(prewarm_step_names[i]), show.prewarm_durations[i]);
    log_line("[vorwärmen] {} ms ({})", ms_text(step_total(steps)), step_list_text(steps));
}

}  // namespace kvn
