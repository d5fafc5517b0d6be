/*
 * Turns hovering, clicks and key moves on a level's rows into changes of its selection and marks,
 * and sends what follows (preview, open, reveal) out as signals. Levels come as an index and rows
 * as a signed number; both are checked at lookup, so an outdated index or a row of -1 means that
 * nothing is there. Hovering and clicking share select_row and go on from it to the open delay, a
 * sub-level or an open request. Pointers to a level are fetched again after calls that may change
 * the levels. Marks are path keys, not row numbers, so they do not depend on where a row stands.
 */
#include "levels/row_select.h"

#include <QTimer>

#include <utility>

#include "config/config.h"
#include "config/locations.h"
#include "entry/menu_entry.h"
#include "levels/entry_marks.h"
#include "levels/hidden_extensions.h"
#include "levels/level_activity.h"
#include "levels/level_layout.h"
#include "level_ui/level_models.h"
#include "levels/level_open.h"
#include "levels/level_row.h"
#include "levels/menu_level.h"
#include "levels/levels.h"
#include "levels/section_fold.h"
#include "search/entry_search.h"

namespace kvn {

namespace fs = std::filesystem;

namespace {

// A second activation of the same entry within this time is taken as the same one.
constexpr std::chrono::milliseconds row_select_repeat_guard{500};

MenuLevel* row_select_level(Levels& menu, std::size_t index) {
    return index < menu.count() ? &menu.at(index) : nullptr;
}

// The sign is tested before the cast: -1 as std::size_t would be a huge row number.
const MenuEntry* row_select_entry(const MenuLevel& level, std::int32_t row) {
    return row < 0 ? nullptr : level_entry_at(level, static_cast<std::size_t>(row));
}

// A match on either path counts, as the entry's own path and its effective path can differ.
bool row_select_is_starting(const Levels& menu, const MenuEntry& entry) {
    const auto& pending = menu.pending_start();
    if (!pending) return false;
    const PathKey key(*pending);
    return PathKey(entry_path(entry)) == key || PathKey(entry_effective_path(entry)) == key;
}

void row_select_remember_opened(Levels& menu, const fs::path& path) {
    auto& activity = menu.activity();
    activity.last_opened = path;
    if (!activity.last_opened_timer) {
        activity.last_opened_timer = std::make_unique<QTimer>();
        activity.last_opened_timer->setSingleShot(true);
        // The timer lives in the menu it calls back into.
        QObject::connect(activity.last_opened_timer.get(), &QTimer::timeout,
                         [levels = &menu] { levels->activity().last_opened.reset(); });
    }
    // Starting a running timer begins its time anew: one entry opened at 0 ms and another at 300
    // ms clear the guard at 800 ms. Only the latest path is held.
    activity.last_opened_timer->start(row_select_repeat_guard);
}

// Both guards come before the remembering, so a dropped activation does not lengthen the guard.
// For activations of one entry at 0, 400 and 600 ms, the second is dropped and the third gets past
// the time guard, which ran out at 500.
void row_select_open_entry(Levels& menu, const MenuEntry& entry) {
    auto& activity = menu.activity();
    const fs::path path = entry_path(entry);
    if (activity.last_opened && PathKey(*activity.last_opened) == PathKey(path)) return;
    if (row_select_is_starting(menu, entry)) return;
    row_select_remember_opened(menu, path);
    if (entry.kind == DisplayKind::file) {
        Q_EMIT menu.level_signals().open_file(entry);
        return;
    }
    Q_EMIT menu.level_signals().record_entry_usage(entry);
    const fs::path target = entry_effective_path(entry);
    // Archives and their members are shown at their place instead of being opened.
    if (entry_is_archive_or_member(entry)) {
        Q_EMIT menu.level_signals().reveal_path(target);
    } else {
        Q_EMIT menu.level_signals().open_path(target);
    }
}

}  // namespace

void select_row(Levels& menu, std::size_t index, std::int32_t row) {
    set_active_level(menu, index);
    MenuLevel* level = row_select_level(menu, index);
    if (level) {
        // Stored before the refresh, so the redrawn rows already show the new selection.
        level->selected_row = row;
        level->search_typing = false;
    }
    refresh_all_level_rows(menu);
    level = row_select_level(menu, index);
    if (level) preview_follows_row(menu, *level, row);
}

void preview_follows_row(Levels& menu, const MenuLevel& level, std::int32_t row) {
    if (const MenuEntry* entry = row_select_entry(level, row))
        Q_EMIT menu.level_signals().follow_selection_preview(entry_path(*entry));
}

void move_keys_to_level(Levels& menu, std::size_t index) {
    set_active_level(menu, index);
    refresh_all_level_rows(menu);
    // The level's selection is the row shown selected, and the preview shows the selected row.
    if (const MenuLevel* level = row_select_level(menu, index)) preview_follows_row(menu, *level, level->selected_row);
}

void hover_row(Levels& menu, std::size_t index, std::int32_t row) {
    // While a preview is shown or a name is edited, the moving pointer must not take the selection
    // away.
    if (menu.questions().preview_shown() || menu.edit()) return;
    select_row(menu, index, row);
    menu.activity().hovered_row = std::pair(index, row);
    const auto& levels = menu.shown();
    bool held_open = false;
    // Looks from the hovered level down to the deepest. If level 1 has a clicked-open row,
    // hovering in level 0 or 1 is held, while hovering in level 2 starts the delay as usual.
    for (std::size_t n = index; n < levels.size(); ++n) held_open = held_open || levels[n].open_row_clicked;
    if (held_open) {
        // A delay from a row hovered earlier may still run and would replace the sub-level the
        // click keeps open.
        if (menu.activity().open_delay_timer) menu.activity().open_delay_timer->stop();
        return;
    }
    start_open_delay_timer(menu, index, row);
}

void activate_row_by_pointer(Levels& menu, std::size_t index, std::int32_t row) {
    // During a rename a click only commits the name; it neither selects nor opens.
    if (menu.edit()) {
        Q_EMIT menu.level_signals().commit_rename();
        return;
    }
    // Read before anything changes: the toggle at the end needs the state from before this click.
    bool was_clicked_open = false;
    if (const MenuLevel* level = row_select_level(menu, index))
        was_clicked_open = level->open_row_clicked && row == level->open_row;

    select_row(menu, index, row);
    remember_clicked_entry(menu, index, row);

    MenuLevel* level = row_select_level(menu, index);
    if (!level) return;
    const MenuEntry* found = row_select_entry(*level, row);
    if (!found) return;
    if (entry_separator_text(*found)) {
        // A divider opens nothing; a labelled one folds or unfolds its section.
        toggle_section_fold(menu, index, row);
        return;
    }
    // The entry may move while the level changes below; act on a copy.
    const MenuEntry entry = *found;
    const Config& config = menu_config(menu);
    if (entry.kind == DisplayKind::file) {
        if (config.open_item_with_one_click && extension_in_list(config.open_item_with_one_click_extensions, entry) &&
            !menu.questions().preview_shown())
            row_select_open_entry(menu, entry);
    } else {
        open_submenu(menu, index, row);
        if (config.open_dir_with_one_click) row_select_open_entry(menu, entry);
    }

    level = row_select_level(menu, index);
    // The flag belongs to an open sub-level, so it is touched only when a deeper level exists and
    // the clicked row is the one it opened from.
    if (!level || menu.count() <= index + 1 || row != level->open_row) return;
    // A first click on the row sets the flag and pins the sub-level; another click on the same
    // open row clears it, and hovering opens rows again.
    if (level->open_row_clicked != !was_clicked_open) {
        level->open_row_clicked = !was_clicked_open;
        refresh_level_row(menu, index);
    }
}

void remember_clicked_entry(Levels& menu, std::size_t index, std::int32_t row) {
    MenuLevel* level = row_select_level(menu, index);
    if (!level) return;
    const MenuEntry* entry = row_select_entry(*level, row);
    // A row without an entry drops the anchor, so no later range starts from an old one.
    level->mark_anchor = entry ? std::optional(entry_path(*entry)) : std::nullopt;
    set_level_marks(menu, index, {});
}

void set_level_marks(Levels& menu, std::size_t index, std::unordered_set<PathKey> marks) {
    MenuLevel* level = row_select_level(menu, index);
    // With no marks before and none after, as on a plain click, the walk over the rows is skipped.
    if (!level || (marks.empty() && level->marked.empty())) return;
    const bool had_marks = !level->marked.empty();
    std::swap(level->marked, marks);
    // After the swap the parameter holds the former marks. With A and B marked before and B and C
    // now, only A (off) and C (on) are reported as changed.
    const auto& old = marks;
    EntryKeys keys;
    std::vector<std::pair<std::size_t, bool>> changed;
    for (std::size_t row = 0; row < level->visible.size() && row < level->rows->size(); ++row) {
        // A row not made yet is made with the marks in force.
        if (!level->rows->built(row)) continue;
        const MenuEntry* entry = level_entry_at(*level, row);
        if (!entry) continue;
        const PathKey key = keys.key(*entry);
        const bool now = level->marked.contains(key);
        if (old.contains(key) != now) changed.emplace_back(row, now);
    }
    level->rows->set_marks(changed);
    // Matters only when marks appear or vanish altogether; going from two marks to three does not
    // refresh here.
    if (had_marks != !level->marked.empty()) refresh_level_row(menu, index);
}

bool level_has_marked_entries(const Levels& menu, std::size_t index) {
    return index < menu.count() && !menu.at(index).marked.empty();
}

void marks_follow_rename(Levels& menu, std::size_t index, const fs::path& from, const fs::path& to) {
    MenuLevel* level = row_select_level(menu, index);
    if (!level) return;
    // Moved before the early return, since an anchor can stand without marks: a click sets it and
    // clears them.
    if (level->mark_anchor) relocate_path({}, from, to, *level->mark_anchor, false);
    if (level->marked.empty()) return;
    // The keys of a set cannot be changed in place, so the moved ones go into a new set.
    std::unordered_set<PathKey> moved;
    moved.reserve(level->marked.size());
    for (const PathKey& key : level->marked) {
        fs::path path = key.path();
        relocate_path({}, from, to, path, false);
        moved.insert(PathKey(path));
    }
    level->marked = std::move(moved);
}

std::vector<std::pair<std::filesystem::path, std::string>> selected_entries(Levels& menu, std::size_t index,
                                                                            std::int32_t row) {
    std::vector<std::pair<std::filesystem::path, std::string>> entries;
    if (index >= menu.count()) return entries;
    const MenuLevel& level = menu.at(index);
    HideExtensionMemo memo;
    const auto add = [&](const MenuEntry& entry) {
        // A member of an archive is no file of its own: nothing could paste or trash it.
        if (!entry_separator_text(entry) && !entry.in_archive)
            entries.emplace_back(entry_path(entry), entry_shown_name(menu, entry, memo));
    };
    // Marks take precedence over `row`: if only archive members are marked, the result is empty
    // and the row is not used instead.
    if (!level.marked.empty()) {
        MarkLookup marks(level.marked);
        for (std::size_t at = 0; at < level.visible.size(); ++at) {
            const MenuEntry* entry = level_entry_at(level, at);
            if (entry && marks.find(*entry)) add(*entry);
        }
        return entries;
    }
    if (row >= 0)
        if (const MenuEntry* entry = level_entry_at(level, static_cast<std::size_t>(row))) add(*entry);
    return entries;
}

}  // namespace kvn
