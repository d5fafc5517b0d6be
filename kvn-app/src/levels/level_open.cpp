#include "levels/level_open.h"

#include <QTimer>

#include <algorithm>
#include <chrono>
#include <limits>
#include <memory>
#include <optional>
#include <utility>

#include "config/config.h"
#include "level_ui/level_models.h"
#include "log/timed_step.h"
#include "levels/entry_marks.h"
#include "levels/level_activity.h"
#include "levels/level_fill.h"
#include "levels/level_icons.h"
#include "levels/level_layout.h"
#include "levels/level_row.h"
#include "levels/level_search.h"
#include "levels/menu_level.h"
#include "levels/levels.h"
#include "levels/row_select.h"
#include "menu_window/menu_window.h"
#include "search/entry_search.h"

namespace kvn {

namespace fs = std::filesystem;

namespace {

MenuLevel* level_open_level(Levels& menu, std::size_t index) {
    return index < menu.count() ? &menu.at(index) : nullptr;
}

const MenuEntry* level_open_entry(const MenuLevel& level, std::int32_t row) {
    return row < 0 ? nullptr : level_entry_at(level, static_cast<std::size_t>(row));
}

// What one turn spends on making a new sub-level's rows: the opening's own turn comes just
// before, and the pointer's events wait between them.
constexpr auto opened_lines_turn = std::chrono::milliseconds(3);

// The lines of a level, from its top, that reach into a window of its greatest height, and the
// one coming in: past them a view makes no rows.
int lines_in_view(const Levels& menu, const LinesModel& lines) {
    const auto& metrics = menu.metrics();
    const float height = std::max({metrics.window_height, metrics.workarea_height, 1.0f});
    const int count = lines.rowCount();
    if (!lines.cell()) return count;
    float reached = 0;
    int line = 0;
    while (line < count && reached <= height) {
        const auto shown = line_of_level(lines.cell()->layout, static_cast<std::size_t>(line));
        reached += shown ? std::max(shown->height, 1.0f) : 1.0f;
        ++line;
    }
    return std::min(count, line + 1);
}


// The distance from the level's top to its first line.
float level_open_top(Levels& menu, std::size_t index) {
    const auto& offsets = menu.top_offsets();
    if (index < offsets.size()) return offsets[index];
    return level_top_offset(menu, index == 0, level_shows_search_row(menu.at(index)));
}

// A new sub-level's view takes its lines in over the next turns, then shows.
void take_opened_lines(Levels& menu, std::size_t index, std::weak_ptr<LinesModel> lines) {
    QTimer::singleShot(0, &menu.post_target(), [levels = &menu, index, lines = std::move(lines)] {
        const TimedStep step = open_timed_step();
        MenuLevel* level = level_open_level(*levels, index);
        const std::shared_ptr<LinesModel> taken = lines.lock();
        if (!level || !taken || level->lines_model != taken || !level->lines_coming) return;
        if (!take_lines_in_view(*levels, *taken, opened_lines_turn)) {
            take_opened_lines(*levels, index, lines);
            return;
        }
        level->lines_coming = false;
        refresh_level_row(*levels, index);
    });
}

// A sibling whose view still shows the level it replaces, with fewer rows than it needs: the
// view makes the rows it lacks as spares past its lines, unseen, a few a turn, and the sibling
// shows once they are in, its rows in view taken from them. Made in the frame it showed, they
// held the UI thread for a frame; hidden meanwhile, the level would blink.
void take_spare_lines(Levels& menu, std::size_t index, std::weak_ptr<LinesModel> opened,
                      std::weak_ptr<LinesModel> shown, int wanted, std::uint32_t cells) {
    QTimer::singleShot(0, &menu.post_target(), [levels = &menu, index, opened = std::move(opened),
                                                shown = std::move(shown), wanted, cells] {
        const TimedStep step = open_timed_step();
        MenuLevel* level = level_open_level(*levels, index);
        const std::shared_ptr<LinesModel> own = opened.lock();
        if (!level || !own || level->lines_model != own || !level->spares_coming) return;
        const std::shared_ptr<LinesModel> view = shown.lock();
        const LevelsModel& rows = levels_model(*levels);
        const bool still_shown = view && index < rows.size() && rows.at(index).lines == view;
        const auto began = std::chrono::steady_clock::now();
        bool made = false;
        while (still_shown && view->lines_taken() + view->spare_lines() < wanted) {
            view->set_spare_lines(view->spare_lines() + 1, cells);
            made = true;
            if (std::chrono::steady_clock::now() - began >= opened_lines_turn) break;
        }
        // The level shows in a turn of its own, unless the rows came from the view's reuse pool.
        if (made && std::chrono::steady_clock::now() - began >= opened_lines_turn / 3) {
            take_spare_lines(*levels, index, opened, shown, wanted, cells);
            return;
        }
        level->spares_coming = false;
        level->row_held = false;
        Q_EMIT levels->level_signals().relayout_columns();
        Q_EMIT levels->level_signals().refit_menu_window();
        refresh_level_row(*levels, index);
    });
}

// Whether the level at `index`, loaded, waits for the view it takes over to make spare rows.
bool wait_for_spare_lines(Levels& menu, std::size_t index) {
    const LevelsModel& rows = levels_model(menu);
    MenuLevel* level = level_open_level(menu, index);
    // Without a window no view makes rows.
    if (!menu.menu_window() || !menu.menu_window()->window()) return false;
    if (!level || !level->lines_model || index >= rows.size()) return false;
    const std::shared_ptr<LinesModel>& shown = rows.at(index).lines;
    if (!shown || shown == level->lines_model) return false;
    const int wanted = lines_in_view(menu, *level->lines_model);
    // A shown level past the window's height has a screenful of rows in view already, and
    // spares past its last line would lie out of view, never made.
    const int taken = shown->lines_taken();
    if (taken + shown->spare_lines() >= wanted || lines_in_view(menu, *shown) < shown->rowCount()) return false;
    const std::optional<LevelLine> first = level->layout ? line_of_level(level->layout->layout, 0) : std::nullopt;
    const std::uint32_t cells = first ? std::max(first->count, 1u) : 1u;
    level->spares_coming = true;
    take_spare_lines(menu, index, level->lines_model, shown, wanted, cells);
    return true;
}

}  // namespace

bool levels_wait_for_spare_lines(const Levels& menu) {
    for (std::size_t i = 0; i < menu.count(); ++i)
        if (menu.at(i).spares_coming) return true;
    return false;
}

bool take_lines_in_view(const Levels& menu, LinesModel& lines, Duration budget) {
    const int wanted = lines_in_view(menu, lines);
    const auto began = std::chrono::steady_clock::now();
    for (int limit = std::max(lines.line_limit(), 0); limit < wanted;) {
        lines.set_line_limit(++limit);
        if (std::chrono::steady_clock::now() - began >= budget) return false;
    }
    lines.set_line_limit(-1);
    return true;
}

SubmenuSteps start_open_timing(std::size_t) {
    SubmenuSteps steps;
    steps.before = take_resource_sample();
    return steps;
}

void open_submenu(Levels& menu, std::size_t index, std::int32_t row) {
    MenuLevel* level = level_open_level(menu, index);
    if (!level) return;
    const MenuEntry* entry = level_open_entry(*level, row);
    if (!entry || entry->kind == DisplayKind::file || entry_separator_text(*entry)) return;
    if (row == level->open_row && menu.count() > index + 1) return;

    const fs::path path = entry_effective_path(*entry);
    std::string title = sub_level_title(*entry);
    close_levels_after(menu, index, true);

    auto& timing = menu.activity().open_timing;
    if (menu_config(menu).log_timing) {
        timing = LevelOpenTiming{index + 1, start_open_timing(index)};
    } else {
        timing.reset();
    }

    level = level_open_level(menu, index);
    level->open_row = row;
    MenuLevel opened = new_menu_level(path, starting_level_width(menu));
    opened.title = std::move(title);
    opened.in_archive = entry->kind == DisplayKind::zip_folder || entry->in_archive;

    const std::optional<LinePlace> place = row_line_place(*level, row);
    const std::size_t line = place ? place->line : static_cast<std::size_t>(row);
    const std::optional<LevelLine> anchor_line = line_of_level(level->layout->layout, line);
    const float y = anchor_line ? anchor_line->y : 0.0f;
    opened.anchor_offset = y + level_open_top(menu, index) - level_top_offset(menu, false, false);
    // A sibling's level in the window takes this one over once it is loaded, or once a slow
    // folder's loading notice is due: its rows are rebound, not emptied and made again. A spare
    // view without rows takes the new level at once, as a view made for it would.
    const LevelsModel& shown = levels_model(menu);
    opened.row_held = shown.size() > index + 1 && shown.at(index + 1).row_count > 0;
    // A view without rows makes a row widget for each line it takes in, and a screenful in one
    // turn held the UI thread for more than a frame: hidden, it takes them in a few a turn.
    if (!opened.row_held && opened.lines_model) {
        opened.lines_model->set_line_limit(0);
        opened.lines_coming = true;
    }

    push_level(menu, std::move(opened));
    if (timing && timing->level == index + 1) timing->steps.mark(LevelOpenTiming::opened);
    Q_EMIT menu.level_signals().submenu_opened(path);
    load_level(menu, index + 1);
    MenuLevel* child = level_open_level(menu, index + 1);
    if (child && child->lines_coming) {
        // A folder still loading shows its rows at once when they come, as before.
        if (child->loading) {
            child->lines_coming = false;
            child->lines_model->set_line_limit(-1);
        } else {
            take_opened_lines(menu, index + 1, child->lines_model);
        }
    }
    if (!child || child->loading || !child->row_held || wait_for_spare_lines(menu, index + 1)) return;
    child->row_held = false;
    refresh_level_row(menu, index + 1);
}

void open_submenu_by_key(Levels& menu, std::size_t index, std::int32_t row, bool select) {
    open_submenu(menu, index, row);
    if (menu.count() <= index + 1) return;
    set_active_level(menu, index + 1);
    MenuLevel& child = menu.at(index + 1);
    std::int32_t selected = -1;
    if (select) {
        child.select_first_when_loaded = child.loading;
        if (!child.visible.empty()) selected = std::max(child.open_row, 0);
    } else {
        child.select_first_when_loaded = false;
    }
    child.selected_row = selected;
    refresh_all_level_rows(menu);
    if (selected < 0) return;
    start_open_delay_timer(menu, index + 1, selected);
    // An open preview follows the selection there, as it does from row to row.
    preview_follows_row(menu, menu.at(index + 1), selected);
}

std::string sub_level_title(const MenuEntry& entry) {
    if (entry.display_name()) return *entry.display_name();
    return std::string(entry_display_name(entry, false));
}

void push_level(Levels& menu, MenuLevel level) {
    const std::size_t index = menu.count();
    menu.append_level(std::move(level));

    const bool kept_row = levels_model(menu).size() > index;
    const std::size_t valid = std::min(menu.top_offsets().size(), kept_row ? index + 1 : index);
    menu.keep_top_offsets(valid);
    while (menu.top_offsets().size() < menu.count())
        menu.add_top_offset(level_top_offset(menu, menu.top_offsets().empty(), false));

    publish_level_row(menu, index);
    Q_EMIT menu.level_signals().relayout_columns();
    request_level_icons(menu, index);
}

void close_levels_after(Levels& menu, std::size_t index, bool reuse_slot) {
    const bool closed = menu.count() > index + 1;
    if (closed) {
        forget_search_count_after(menu, index);
        menu.drop_levels_from(index + 1);
        LevelsModel& model = levels_model(menu);
        model.truncate(std::min(model.size(), index + 2));
        // The first closed level's view stays, hidden, for the next opening to rebind: making a
        // level's view anew costs the window more than the opening's own work.
        if (!reuse_slot && model.size() > index + 1) {
            LevelRow spare = model.at(index + 1);
            spare.loading = true;
            // A rename field left in the hidden view would keep the keyboard.
            spare.edit_row = -1;
            model.set_level(index + 1, std::move(spare));
        }
    }
    if (MenuLevel* level = level_open_level(menu, index)) {
        level->open_row = -1;
        level->open_row_clicked = false;
    }
    if (reuse_slot && menu.top_offsets().size() > index + 1) menu.keep_top_offsets(index + 1);
    auto& timing = menu.activity().open_timing;
    if (timing && timing->level > index) timing.reset();
    Q_EMIT menu.level_signals().restore_pending_selection();
    if (closed && !reuse_slot) Q_EMIT menu.level_signals().relayout_columns();
    if (menu.active_level() && index < *menu.active_level()) set_active_level(menu, index);
}

void set_active_level(Levels& menu, std::size_t index) {
    if (index >= menu.count()) return;
    menu.activity().hovered_row.reset();
    if (menu.active_level() != index) {
        if (menu.active_level()) set_level_marks(menu, *menu.active_level(), {});
        if (menu.activity().notice_focus != 0) {
            menu.activity().notice_focus = 0;
            show_notice_focus(menu, 0);
        }
    }
    for (std::size_t n = 0; n < menu.count(); ++n) {
        MenuLevel& level = menu.at(n);
        if (n < index && level.open_row >= 0) level.selected_row = level.open_row;
        if (n > index) level.selected_row = level.open_row;
    }
    menu.record_active_level(index);
    // The window's list is named by the active level for screen readers, at once, not at its
    // next layout.
    if (menu.menu_window() && menu.menu_window()->window())
        menu.menu_window()->model().set_active_level(static_cast<int>(index));
}

void show_notice_focus(Levels& menu, std::int32_t button) {
    if (menu.menu_window() && menu.menu_window()->window()) menu.menu_window()->model().set_header_focus(button);
}

void start_open_delay_timer(Levels& menu, std::size_t level, std::int32_t row) {
    auto& activity = menu.activity();
    if (!activity.open_delay_timer) {
        activity.open_delay_timer = std::make_unique<QTimer>();
        activity.open_delay_timer->setSingleShot(true);
        // A coarse timer may fire 5 % late, which the user sees as a slower opening.
        activity.open_delay_timer->setTimerType(Qt::PreciseTimer);
        // The timer lives in the menu it calls back into.
        QObject::connect(activity.open_delay_timer.get(), &QTimer::timeout, [levels = &menu] {
            const TimedStep step = open_timed_step();
            const auto& fired = levels->activity();
            open_delay_elapsed(*levels, fired.open_delay_level, fired.open_delay_row);
        });
    }
    activity.open_delay_level = level;
    activity.open_delay_row = row;
    const auto delay = std::chrono::milliseconds(
        std::min<std::uint64_t>(menu_config(menu).open_delay_ms, std::numeric_limits<int>::max()));
    activity.open_delay_timer->start(delay);
}

void open_delay_elapsed(Levels& menu, std::size_t index, std::int32_t row) {
    MenuLevel* level = level_open_level(menu, index);
    if (!level || level->selected_row != row) return;
    if (const MenuEntry* entry = level_open_entry(*level, row)) {
        const bool dragging = menu.questions().drag_over_menu();
        const bool opens = dragging ? entry->kind == DisplayKind::folder && !entry->in_archive
                                    : entry->kind == DisplayKind::folder || entry->kind == DisplayKind::zip_folder;
        if (opens) {
            open_submenu(menu, index, row);
            return;
        }
    }
    if (menu.count() > index + 1) {
        close_levels_after(menu, index, false);
        refresh_all_level_rows(menu);
        Q_EMIT menu.level_signals().refit_menu_window();
    }
}

std::unordered_set<PathKey> rows_path_set(const MenuLevel& level, std::int32_t a, std::int32_t b) {
    std::unordered_set<PathKey> paths;
    const auto [from, to] = std::minmax(a, b);
    const std::int32_t first = std::max(from, 0);
    if (to >= first) paths.reserve(static_cast<std::size_t>(to - first) + 1);
    EntryKeys keys;
    for (std::int32_t row = first; row <= to; ++row) {
        const MenuEntry* entry = level_open_entry(level, row);
        if (!entry) break;
        if (!entry_separator_text(*entry)) paths.insert(keys.key(*entry));
    }
    return paths;
}

void mark_all_rows(Levels& menu, std::size_t index) {
    const MenuLevel* level = level_open_level(menu, index);
    if (!level || level->visible.empty()) return;
    const auto last = static_cast<std::int32_t>(std::min<std::size_t>(level->visible.size() - 1, std::numeric_limits<std::int32_t>::max()));
    set_level_marks(menu, index, rows_path_set(*level, 0, last));
}

void mark_row_range(Levels& menu, std::size_t index, std::int32_t row, bool extend) {
    MenuLevel* level = level_open_level(menu, index);
    if (!level) return;
    const auto path_of = [&](std::int32_t at) -> std::optional<fs::path> {
        const MenuEntry* entry = level_open_entry(*level, at);
        return entry ? std::optional(entry_path(*entry)) : std::nullopt;
    };
    if (!extend) {
        level->mark_anchor = path_of(level->selected_row);
        set_level_marks(menu, index, {});
        return;
    }
    if (level->marked.empty()) {
        level->mark_anchor = path_of(row);
        if (!level->mark_anchor) level->mark_anchor = path_of(level->selected_row);
    }
    std::int32_t start = level->selected_row;
    if (level->mark_anchor) {
        for (std::size_t at = 0; at < level->visible.size(); ++at) {
            const MenuEntry* entry = level_entry_at(*level, at);
            if (entry && entry_has_path(*entry, *level->mark_anchor)) {
                start = static_cast<std::int32_t>(at);
                break;
            }
        }
    }
    set_level_marks(menu, index, rows_path_set(*level, start, level->selected_row));
}

}  // namespace kvn
