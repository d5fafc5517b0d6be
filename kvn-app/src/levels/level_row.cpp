/*
 * Copies the state of open levels into the records the window's model holds, so that row i of the
 * model stands for level i. A change to a level reaches the window through refresh_level_row,
 * which fills the level's count caches, builds a LevelRow and stores it over the old one.
 * publish_level_row and sync_level_rows also add rows, and sync_level_rows drops those past the
 * last level. Building a record leaves the level unchanged, so the caches are filled by the
 * callers beforehand.
 */
#include "levels/level_row.h"

#include <utility>

#include "cache/folder_cache.h"
#include "config/config.h"
#include "filter/folder_rule.h"
#include "level_ui/level_models.h"
#include "levels/entry_rows.h"
#include "levels/level_layout.h"
#include "levels/menu_level.h"
#include "levels/levels.h"
#include "read/folder_read.h"
#include "run/run_state.h"
#include "search/entry_search.h"
#include "sort/order_stores.h"

namespace kvn {

namespace {

QString level_row_text(const std::string& text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

// Patterns of nothing but whitespace do not count as a filter: show " " with hide {""} gives
// false, while hide {"", "*.tmp"} gives true. No rule at all gives false.
bool rule_filters(const FolderFilter* rule) {
    if (!rule) return false;
    const auto blank = [](std::string_view text) { return text.find_first_not_of(" \t\r\n\f\v") == std::string_view::npos; };
    if (!blank(rule->show)) return true;
    for (const auto& pattern : rule->hide)
        if (!blank(pattern)) return true;
    return false;
}

// The result is a position in `visible`, not an entry number, and -1 when the edited path is not
// among the visible rows, as when a search leaves it out.
std::int32_t edited_row(const MenuLevel& level, const std::filesystem::path& edited) {
    for (std::size_t row = 0; row < level.visible.size(); ++row) {
        const MenuEntry* entry = level_entry_at(level, row);
        if (entry && entry_has_path(*entry, edited)) return static_cast<std::int32_t>(row);
    }
    return -1;
}

struct LevelEntryCounts {
    std::uint32_t entries = 0;
    std::uint32_t folders = 0;
};

// Both caches must be set for the short way; with either one empty the rows are walked again. Five
// visible rows with one divider and two folders count as 4 entries and 2 folders. The level is
// const here, so storing the result is left to fill_level_caches.
LevelEntryCounts count_level_entries(const MenuLevel& level) {
    if (level.entry_count_cache && level.folder_count_cache) return {*level.entry_count_cache, *level.folder_count_cache};
    LevelEntryCounts counts;
    // Search hits are never dividers: their names are not looked at.
    const bool hits = !level.search_hits.empty();
    for (const auto number : level.visible) {
        const MenuEntry* entry = level_entry_by_number(level, number);
        if (!entry || (!hits && entry_separator_text(*entry))) continue;
        ++counts.entries;
        if (entry->kind == DisplayKind::folder) ++counts.folders;
    }
    return counts;
}

// Counts the rows once per change of the rows, and the lines once per layout.
void fill_level_caches(const Levels& menu, MenuLevel& level) {
    const auto counts = count_level_entries(level);
    level.entry_count_cache = counts.entries;
    level.folder_count_cache = counts.folders;
    // Called for the count it leaves in the level; the returned value is not needed here.
    level_line_count(level, menu.metrics().entries_per_line);
}

bool folder_has_manual_order(const Levels& menu, const std::filesystem::path& folder) {
    return menu.folder_cache() && has_manual_order(*menu.folder_cache(), folder);
}

}  // namespace

const Config& menu_config(const Levels& menu) {
    // Static, because the function returns a reference that has to outlive the call.
    static const Config defaults = config_default_values();
    return menu.run().effective_config ? *menu.run().effective_config : defaults;
}

bool manual_order_applies(const Levels& menu, const std::filesystem::path& folder) {
    if (menu.folder_cache()) {
        // The governing configuration decides even when its answer is false; the menu's own
        // setting counts only when none governs the folder.
        if (const auto governing = config_for_path(*menu.folder_cache(), folder)) return governing->manual_order;
    }
    return menu_config(menu).manual_order;
}

LevelsModel& levels_model(Levels& menu) {
    if (!menu.levels_model()) menu.set_levels_model(std::make_shared<LevelsModel>());
    return *menu.levels_model();
}

LevelRow build_level_row(const Levels& menu, std::size_t index, const MenuLevel& level) {
    const Config& config = menu_config(menu);
    LevelRow row;
    row.line_steps = level.steps_model;
    row.lines = level.lines_model;
    row.rows = level.rows;
    row.path_parts = level.path_parts;
    row.composition_text = level_row_text(level.composition_text);
    // These lines name folders and entries, and each is one line, as a row is.
    row.status_text = entry_row_text(level.status_text);
    row.search_text = level_row_text(level.search_text);
    row.notice_text = entry_row_text(level.notice_text);
    row.title = entry_row_text(level.title);
    row.path_text = entry_row_text(level.path_text);

    const auto& edit = menu.edit();
    // An edit open in another level leaves edit_row and edit_select_len at the record's defaults.
    if (edit && edit->level == index) {
        row.edit_row = edited_row(level, edit->path);
        row.edit_select_len = edit->select_len;
    }
    row.lines_height = level.layout ? layout_lines_height(level.layout->layout) : 0;
    const auto counts = count_level_entries(level);
    row.entry_count = static_cast<std::int32_t>(counts.entries);
    row.folder_count = static_cast<std::int32_t>(counts.folders);

    const bool searching = !level.search_text.empty();
    row.filtered = rule_filters(find_folder_rule(config.folder_filter, level.path));
    // Search hits are not the folder's own sequence, so a search turns off both flags below.
    // Moving rows also needs a single column: a hand-ordered folder shown in two columns has
    // has_manual_order true but can_reorder false.
    const bool ordered_by_hand = !searching && manual_order_applies(menu, level.path);
    row.can_reorder = ordered_by_hand && level.columns == 1;
    row.has_manual_order = ordered_by_hand && folder_has_manual_order(menu, level.path);

    row.content_height = level_content_height(menu, index, level);
    row.notice_extra = level_notice_extra(level);
    row.anchor_y = level.anchor_y;
    row.open_row = level.open_row;
    row.selected_row = level.selected_row;
    row.columns = static_cast<std::int32_t>(level.columns);
    row.row_count = static_cast<std::int32_t>(level.visible.size());
    row.width = level.width;
    row.x = level.x;
    row.is_active = menu.active_level() == index;
    row.opens_left = level.opens_left;
    row.overlapping = level.overlapping;
    row.search_selected = level.search_selected;
    row.is_root = index == 0;
    row.open_row_clicked = level.open_row_clicked;
    row.notice_is_rating = level.notice_action == NoticeAction::rating_prompt;
    row.notice_has_action = level.notice_action != NoticeAction::none;
    row.notice_space = level.notice_space;
    row.notice_is_error = level.notice_is_error;
    // Stays true after the listing has loaded for as long as lines are still coming in.
    row.loading = level.loading || level.lines_coming;
    row.has_marked = !level.marked.empty();
    row.search_open = level.search_open;
    return row;
}

LevelRow spare_level_row(const Levels& menu) {
    const MenuLevel level = new_menu_level({}, starting_level_width(menu));
    LevelRow row;
    row.line_steps = level.steps_model;
    row.lines = level.lines_model;
    row.rows = level.rows;
    row.width = level.width;
    row.loading = true;
    return row;
}

void refresh_level_row(Levels& menu, std::size_t index) {
    if (index >= menu.count()) return;
    auto& level = menu.at(index);
    fill_level_caches(menu, level);
    // A held level keeps the record the window already has. The caches are filled before this
    // check, so its counts are current all the same.
    if (level.row_held) return;
    levels_model(menu).set_level(index, build_level_row(menu, index, level));
}

void refresh_all_level_rows(Levels& menu) {
    for (std::size_t i = 0; i < menu.count(); ++i) refresh_level_row(menu, i);
}

void tell_level_lines_again(Levels& menu) {
    bool told = false;
    for (std::size_t i = 0; i < menu.count(); ++i) {
        MenuLevel& level = menu.at(i);
        std::string status = level.status_line ? catalogue_line_text(*level.status_line) : level.status_text;
        std::string notice = level.notice_text;
        // An empty notice stays empty, so a notice that is gone does not come back with the
        // language change. A catalogue line takes precedence over a wording function.
        if (level.notice_line && !notice.empty()) notice = catalogue_line_text(*level.notice_line);
        else if (level.notice_wording && !notice.empty()) notice = level.notice_wording();
        if (status == level.status_text && notice == level.notice_text) continue;
        level.status_text = std::move(status);
        level.notice_text = std::move(notice);
        refresh_level_row(menu, i);
        told = true;
    }
    // A line of another length can widen its level.
    if (told) Q_EMIT menu.level_signals().relayout_columns();
}

void publish_level_row(Levels& menu, std::size_t index) {
    auto& model = levels_model(menu);
    if (index >= menu.count()) return;
    if (index < model.size()) {
        refresh_level_row(menu, index);
        return;
    }
    // Only the next free row may be appended; a gap would break the match of row and level
    // numbers. With 2 rows and 4 levels, index 2 is appended and index 3 does nothing.
    if (index != model.size()) return;
    auto& level = menu.at(index);
    fill_level_caches(menu, level);
    model.push_level(build_level_row(menu, index, level));
}

void sync_level_rows(Levels& menu) {
    auto& model = levels_model(menu);
    model.truncate(menu.count());
    // Ascending order makes each missing row the next one when its turn comes: with 1 row and 3
    // levels, row 0 is refreshed, then 1 and 2 are appended.
    for (std::size_t i = 0; i < menu.count(); ++i) publish_level_row(menu, i);
}

// A row of -1, used for "no row", gives none, as does a row that is neither built nor covered by a
// layout.
std::optional<LinePlace> row_line_place(const MenuLevel& level, std::int32_t row) {
    if (row < 0 || static_cast<std::size_t>(row) >= level.visible.size()) return std::nullopt;
    const auto at = static_cast<std::size_t>(row);
    if (level.rows && level.rows->built(at)) {
        const EntryRow& built = level.rows->at(at);
        return LinePlace{static_cast<std::uint32_t>(built.line), static_cast<std::uint32_t>(built.column)};
    }
    if (!level.layout) return std::nullopt;
    return layout_row_place(level.layout->layout, at);
}

}  // namespace kvn
