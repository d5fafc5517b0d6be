#include "menu_keys/menu_keys.h"

#include <QQuickWindow>
#include <QTimer>

#include <algorithm>
#include <variant>

#include "menu_window/menu_window.h"
#include "entry/menu_entry.h"
#include "globals/window_globals.h"
#include "menu_show/showing.h"
#include "placement/placement.h"
#include "level_actions/level_callbacks.h"
#include "log/log.h"
#include "levels/level_layout.h"
#include "levels/level_open.h"
#include "levels/level_row.h"
#include "levels/level_search.h"
#include "levels/menu_level.h"
#include "levels/levels.h"
#include "levels/row_select.h"
#include "levels/section_fold.h"
#include "menu_fade/fade_logic.h"
#include "menu_keys/ctrl_keys.h"
#include "menu_keys/key_codes.h"
#include "menu_keys/keys.h"
#include "menu_show/menu_show.h"
#include "notices/level_notices.h"
#include "search/entry_search.h"
#include "text/utf8.h"
#include "window/window_root.h"

namespace kvn {

namespace {

MenuLevel* keys_level(Levels& menu, std::size_t index) {
    return index < menu.count() ? &menu.at(index) : nullptr;
}

const MenuLevel* keys_level(const Levels& menu, std::size_t index) {
    return index < menu.count() ? &menu.at(index) : nullptr;
}

const MenuEntry* keys_entry(const MenuLevel& level, std::int64_t row) {
    return row < 0 ? nullptr : level_entry_at(level, static_cast<std::size_t>(row));
}

bool keys_plain_separator(const MenuLevel& level, std::int64_t row) {
    const MenuEntry* entry = keys_entry(level, row);
    if (!entry) return false;
    const auto text = entry_separator_text(*entry);
    return text && text->empty();
}

bool keys_opens_as_folder(const MenuEntry& entry) {
    return !entry_separator_text(entry) &&
           (entry.kind == DisplayKind::folder || entry.kind == DisplayKind::zip_folder);
}

void keys_refit(Levels& menu) {
    Q_EMIT menu.level_signals().refit_menu_window();
}

// Opened as a double click opens it: showing it selected would open the folder above it.
void keys_open_folder(Levels& menu, const std::filesystem::path& path) {
    Q_EMIT menu.level_signals().open_path(path);
}

const MenuGlobals* keys_menu_globals(const Levels& menu) {
    if (!menu.menu_window() || !menu.menu_window()->globals()) return nullptr;
    return menu.menu_window()->globals()->menu_globals.get();
}

void keys_stop_open_delay(Levels& menu) {
    if (menu.activity().open_delay_timer) menu.activity().open_delay_timer->stop();
}

// The focusable buttons of the level's notice: two for the rating prompt, one for a notice
// with an action; a notice without one has nothing the focus could land on.
std::int32_t keys_notice_buttons(const MenuLevel& level) {
    if (level.notice_text.empty()) return 0;
    if (level.notice_action == NoticeAction::rating_prompt) return 2;
    return level.notice_action == NoticeAction::none ? 0 : 1;
}

void keys_set_notice_focus(Levels& menu, std::int32_t focus) {
    auto& activity = menu.activity();
    if (activity.notice_focus == focus) return;
    activity.notice_focus = focus;
    show_notice_focus(menu, focus);
}

void keys_mark_after_move(Levels& menu, std::size_t level, std::int32_t old_row, bool shift) {
    mark_row_range(menu, level, old_row, shift);
}

// The side the menu cascades to, as its first level's child opens: a deeper level that turns
// back for want of room keeps the keys, so one key always goes deeper and the other back.
bool cascades_left(const Levels& menu) {
    return menu.at(0).opens_left;
}

bool keys_in_grid_edge(const MenuLevel& level, const LinePlace& place, char32_t key) {
    if (key == menu_key::left) return place.column == 0;
    const auto line = line_of_level(level.layout->layout, place.line);
    return !line || place.column + 1 >= line->count;
}

bool run_grid_key(Levels& menu, Keys& keys, std::size_t index, char32_t key, bool ctrl) {
    const MenuLevel& level = menu.at(index);
    const std::int32_t selected = level.selected_row;
    const std::optional<LinePlace> place = selected >= 0 ? row_line_place(level, selected) : std::nullopt;
    const bool is_left = key == menu_key::left;
    const bool is_right = key == menu_key::right;
    const bool to_left = cascades_left(menu);
    if (!place) {
        if (ctrl) return false;
        if (is_left) {
            if (index > 0 && !to_left) leave_level(menu, index);
            else move_selection(menu, index, -1, -1);
            return true;
        }
        if (is_right) {
            if (index > 0 && to_left) leave_level(menu, index);
            else move_selection(menu, index, 0, 1);
            return true;
        }
        return false;
    }
    const bool is_up = key == menu_key::up;
    const bool is_down = key == menu_key::down;
    const std::int32_t d = is_down || is_right ? 1 : -1;
    const auto move_entry = [&](std::int32_t target) { Q_EMIT keys.order_move_requested(index, selected, target); };
    if (ctrl && (is_up || is_down)) {
        const auto row = find_row_in_line(menu, index, std::int64_t{place->line} + d, place->column, d);
        if (!row || *row == selected || (is_down ? *row <= selected : *row > selected)) return true;
        move_entry(is_down ? *row + 1 : *row);
        return true;
    }
    if (ctrl && (is_left || is_right)) {
        move_entry(is_left ? selected - 1 : selected + 2);
        return true;
    }
    if (is_up || is_down) {
        if (const auto row = find_row_in_line(menu, index, std::int64_t{place->line} + d, place->column, d))
            move_selection(menu, index, *row, d);
        return true;
    }
    if (is_left || is_right) {
        if (!keys_in_grid_edge(level, *place, key)) {
            move_selection(menu, index, std::int64_t{selected} + d, d);
        } else if (is_left != to_left) {
            leave_level(menu, index);
        }
        return true;
    }
    if (key == menu_key::line_feed) {
        const MenuEntry* entry = keys_entry(level, selected);
        if (!entry || entry_separator_text(*entry) || entry->kind != DisplayKind::folder) return false;
        open_submenu_by_key(menu, index, selected, true);
        return true;
    }
    const auto lines = static_cast<std::int64_t>(layout_line_count(level.layout->layout));
    if (key == menu_key::page_up) {
        if (const auto row = find_row_in_line(menu, index, std::max<std::int64_t>(std::int64_t{place->line} - 10, 0), place->column, 1))
            move_selection(menu, index, *row, -1);
        return true;
    }
    if (key == menu_key::page_down) {
        const std::int64_t line = std::min<std::int64_t>(std::int64_t{place->line} + 10, lines - 1);
        if (const auto row = find_row_in_line(menu, index, line, place->column, -1)) move_selection(menu, index, *row, 1);
        return true;
    }
    return false;
}

bool run_arrow_key(Levels& menu, Keys& keys, std::size_t index, char32_t key, bool ctrl, bool shift) {
    const MenuLevel& level = menu.at(index);
    const std::int32_t selected = level.selected_row;
    const auto rows = static_cast<std::int64_t>(level.visible.size());
    const char32_t forward = cascades_left(menu) ? menu_key::left : menu_key::right;
    const char32_t back = forward == menu_key::left ? menu_key::right : menu_key::left;
    if (ctrl && selected >= 0 && (key == menu_key::down || key == menu_key::up)) {
        const std::int32_t target = key == menu_key::down ? selected + 2 : selected - 1;
        Q_EMIT keys.order_move_requested(index, selected, target);
        return true;
    }
    const std::int64_t s = selected;
    bool moved = true;
    switch (key) {
        case menu_key::down: move_selection(menu, index, s < 0 ? 0 : s + 1, 1); break;
        case menu_key::up: move_selection(menu, index, (s < 0 ? rows : s) - 1, -1); break;
        case menu_key::home: move_selection(menu, index, 0, 1); break;
        case menu_key::end: move_selection(menu, index, rows - 1, -1); break;
        case menu_key::page_up:
            if (s - 10 <= 0) move_selection(menu, index, 0, 1);
            else move_selection(menu, index, s - 10, -1);
            break;
        case menu_key::page_down: {
            const std::int64_t target = std::max<std::int64_t>(s, 0) + 10;
            if (target >= rows - 1) move_selection(menu, index, rows - 1, -1);
            else move_selection(menu, index, target, 1);
            break;
        }
        default: moved = false;
    }
    if (moved) {
        keys_mark_after_move(menu, index, selected, shift);
        return true;
    }
    if (key != menu_key::left && key != menu_key::right) return false;
    if (const auto row = column_jump(menu, index, selected, key)) {
        move_selection(menu, index, *row, key == menu_key::right ? 1 : -1);
        keys_mark_after_move(menu, index, selected, shift);
        return true;
    }
    if (key == forward) {
        const MenuEntry* entry = keys_entry(level, selected);
        if (entry && keys_opens_as_folder(*entry)) open_submenu_by_key(menu, index, selected, true);
        return true;
    }
    if (key == back) leave_level(menu, index);
    return true;
}

void keys_run_return(Levels& menu, std::size_t index) {
    const MenuLevel& level = menu.at(index);
    const std::int32_t selected = level.selected_row;
    const MenuEntry* found = keys_entry(level, selected);
    if (level.search_typing && found && keys_opens_as_folder(*found)) {
        open_submenu_by_key(menu, index, selected, false);
        return;
    }
    if (!found) {
        keys_open_folder(menu, level.path);
    } else if (!entry_separator_text(*found)) {
        // The hooks may change the level; act on a copy.
        const MenuEntry entry = *found;
        if (keys_opens_as_folder(entry)) {
            keys_open_folder(menu, entry_effective_path(entry));
        } else {
            Q_EMIT menu.level_signals().open_file(entry);
        }
    }
    select_all_search_text(menu, index);
}

// Delete and Backspace; none when the key is left to the toolkit.
bool keys_run_delete(Levels& menu, Keys& keys, std::size_t index, char32_t key) {
    const MenuLevel& level = menu.at(index);
    const bool has_marks = !level.marked.empty();
    if (key == menu_key::del && (has_marks || (level.selected_row >= 0 && !level_shows_search_row(level)))) {
        Q_EMIT keys.trash_requested(index, level.selected_row);
        return true;
    }
    std::string text;
    if (!level.search_selected) {
        if (key == menu_key::del) return false;
        text = level.search_text;
        // Back to the start of the last character.
        while (!text.empty() && (static_cast<unsigned char>(text.back()) & 0xC0) == 0x80) text.pop_back();
        if (!text.empty()) text.pop_back();
    }
    if (text == level.search_text) return true;
    set_search_text(menu, index, std::move(text));
    return true;
}

void keys_context_menu(Keys& keys, Levels& menu, std::size_t index) {
    const std::int32_t selected = menu.at(index).selected_row;
    if (selected < 0) return;
    if (const auto& window = menu.menu_window(); window && window->own_context_menu()) {
        window->request_context_menu(static_cast<std::int32_t>(index));
        return;
    }
    Q_EMIT keys.entry_context_menu_requested(index, selected, keys.level_screen_position(index));
}

bool keys_is_function_char(char32_t key) {
    return key < 0x20 || (key >= 0x7F && key <= 0x9F) || (key >= 0xF700 && key <= 0xF8FF);
}

}  // namespace

bool Keys::run_key_command(std::string_view key_text, bool ctrl, bool shift) {
    Levels& menu = menu_;
    if (key_text.empty()) return false;
    char32_t key = first_key_char(key_text);
    if (key == menu_key::carriage_return) key = menu_key::line_feed;

    if (menu.edit()) {
        if (key == menu_key::escape) {
            cancel_edit(menu);
        } else {
            Q_EMIT menu.level_signals().commit_rename();
        }
        return true;
    }
    if (key != menu_key::del) state_.pending_trash.reset();
    input_.pointer_moved = false;
    input_.motion.reset();

    if (menu.empty()) return false;
    const std::size_t index = std::min(menu.active_level().value_or(0), menu.count() - 1);
    // A key typed right after the text acts on the hits of the whole text, not on the rows
    // shown while a worker still searches; letters and Backspace only change the text (a
    // Space may preview the selected row).
    const bool edits_text = (!ctrl && !keys_is_function_char(key) && key != menu_key::space) ||
                            (key == menu_key::backspace && !menu.at(index).search_text.empty());
    if (!edits_text) settle_level_search(menu, index);

    // Notice buttons.
    {
        const std::int32_t buttons = keys_notice_buttons(menu.at(index));
        const std::int32_t focus = menu.activity().notice_focus > buttons ? 0 : menu.activity().notice_focus;
        if (key == menu_key::f6 && buttons > 0) {
            keys_set_notice_focus(menu, (focus + (shift ? buttons : 1)) % (buttons + 1));
            return true;
        }
        keys_set_notice_focus(menu, 0);
        if (focus != 0) {
            if (key == menu_key::line_feed || key == menu_key::space) {
                if (focus == 1) notices_.run_notice_action(index);
                else notices_.dismiss_level_notice(index);
                return true;
            }
            if (key == menu_key::escape) return true;
        }
    }

    if (menu.questions().preview_shown()) {
        std::int32_t step = 0;
        if (key == menu_key::page_up) step = -1;
        if (key == menu_key::page_down) step = 1;
        if (ctrl && key == menu_key::home) step = -2;
        if (ctrl && key == menu_key::end) step = 2;
        if (step != 0) {
            Q_EMIT preview_page_requested(step);
            return true;
        }
    }

    const std::int32_t selected = menu.at(index).selected_row;
    if (key == menu_key::line_feed && selected >= 0 && toggle_section_fold(menu, index, selected)) return true;

    if (menu.metrics().entries_per_line >= 2 && run_grid_key(menu, *this, index, key, ctrl)) {
        const bool still_active = menu.active_level() == index;
        if (!ctrl && still_active) keys_mark_after_move(menu, index, selected, shift);
        return true;
    }
    if (run_arrow_key(menu, *this, index, key, ctrl, shift)) return true;

    const MenuLevel& level = menu.at(index);
    if (key == menu_key::line_feed) {
        if (!(selected < 0 && !level.search_text.empty())) keys_run_return(menu, index);
        return true;
    }
    if (key == menu_key::space && selected >= 0 && !space_types_into_search(index, selected) &&
        preview_.toggle_preview(index, selected))
        return true;
    if (key == menu_key::tab || key == menu_key::backtab) {
        if (!select_all_search_text(menu, index)) {
            const std::size_t count = menu.count();
            const bool backwards = key == menu_key::backtab || shift;
            move_keys_to_level(menu, backwards ? (index + count - 1) % count : (index + 1) % count);
        }
        return true;
    }
    if (key == menu_key::escape) {
        // The drag thread reads Escape too and ends the drag; the menu stays, also when the
        // press comes only after the drag ended.
        if (showing_.asks().drag_out_running() || showing_.asks().escape_ended_drag_out(input_.key_time)) return true;
        if (menu.questions().preview_shown()) {
            Q_EMIT preview_close_requested();
        } else if (level_shows_search_row(level)) {
            clear_level_search(menu, index);
        } else {
            showing_.close_menu();
        }
        return true;
    }
    if (key == menu_key::del || key == menu_key::backspace) return keys_run_delete(menu, *this, index, key);
    if (ctrl && run_ctrl_key_command(index, selected, key_text)) return true;
    if (key == menu_key::menu || (key == menu_key::f10 && shift)) {
        keys_context_menu(*this, menu, index);
        return true;
    }
    if (key == menu_key::f2) {
        if (shift || ctrl) return false;
        Q_EMIT rename_requested(index, selected);
        return true;
    }
    if (ctrl || keys_is_function_char(key)) return false;
    if (!trim_unicode_space(key_text).empty() || !menu.at(index).search_text.empty())
        type_into_search(menu, index, key_text);
    return true;
}

void move_selection(Levels& menu, std::size_t index, std::int64_t start, std::int32_t step) {
    const MenuLevel* level = keys_level(menu, index);
    if (!level || level->visible.empty()) return;
    const auto n = static_cast<std::int64_t>(level->visible.size());
    std::int64_t row = ((start % n) + n) % n;
    for (std::int64_t tries = 0; tries < n && keys_plain_separator(*level, row); ++tries)
        row = (((row + step) % n) + n) % n;
    if (keys_plain_separator(*level, row)) return;
    select_row(menu, index, static_cast<std::int32_t>(row));
    start_open_delay_timer(menu, index, static_cast<std::int32_t>(row));
}

void leave_level(Levels& menu, std::size_t index) {
    if (index == 0 || index >= menu.count()) return;
    keys_stop_open_delay(menu);
    close_levels_after(menu, index, false);
    menu.at(index).selected_row = -1;
    move_keys_to_level(menu, index - 1);
    keys_refit(menu);
}

std::optional<std::int32_t> column_jump(const Levels& menu, std::size_t index, std::int32_t row, char32_t key) {
    const MenuLevel* level = keys_level(menu, index);
    if (!level || row < 0 || level->columns < 2) return std::nullopt;
    if (key != menu_key::left && key != menu_key::right) return std::nullopt;
    const auto lines = std::int64_t{count_level_lines(*level, 1).first};
    const std::int64_t columns = level->columns;
    const std::int64_t per_column = std::max<std::int64_t>((lines + columns - 1) / columns, 1);
    const auto rows = static_cast<std::int64_t>(level->visible.size());
    if (key == menu_key::right) {
        if ((row / per_column + 1) * per_column >= rows) return std::nullopt;
        return static_cast<std::int32_t>(std::min(row + per_column, rows - 1));
    }
    if (row - per_column < 0) return std::nullopt;
    return static_cast<std::int32_t>(row - per_column);
}

std::optional<std::int32_t> find_row_in_line(const Levels& menu, std::size_t index, std::int64_t line,
                                             std::uint32_t position, std::int32_t step) {
    const MenuLevel* level = keys_level(menu, index);
    if (!level || !level->layout) return std::nullopt;
    const LineLayout& layout = level->layout->layout;
    const auto m = static_cast<std::int64_t>(layout_line_count(layout));
    for (std::int64_t tries = 0; tries < m; ++tries, line += step) {
        const auto found = line_of_level(layout, static_cast<std::size_t>(((line % m) + m) % m));
        if (!found || found->count == 0) return std::nullopt;
        const std::int64_t row =
            std::int64_t{found->first} + std::int64_t{std::min(position, found->count - 1)} * std::max<std::uint32_t>(found->stride, 1);
        if (row >= static_cast<std::int64_t>(level->visible.size())) return std::nullopt;
        if (!keys_plain_separator(*level, row)) return static_cast<std::int32_t>(row);
    }
    return std::nullopt;
}

bool select_all_search_text(Levels& menu, std::size_t index) {
    MenuLevel* level = keys_level(menu, index);
    if (!level || level->search_text.empty() || level->search_selected) return false;
    level->search_selected = true;
    level->search_typing = false;
    refresh_level_row(menu, index);
    return true;
}

void type_into_search(Levels& menu, std::size_t index, std::string_view text) {
    const MenuLevel* level = keys_level(menu, index);
    if (!level) return;
    std::string search = level->search_selected ? std::string(text) : level->search_text + std::string(text);
    set_search_text(menu, index, std::move(search));
}

void clear_level_search(Levels& menu, std::size_t index) {
    MenuLevel* level = keys_level(menu, index);
    if (!level) return;
    level->search_open = false;
    if (!level->search_text.empty()) {
        set_search_text(menu, index, {});
    } else if (search_box_changes_header(menu, index)) {
        close_levels_after(menu, index, false);
    }
    refresh_all_level_rows(menu);
    keys_refit(menu);
}

void focus_level_search(Levels& menu, std::size_t index) {
    if (!keys_level(menu, index)) return;
    const bool had_search = level_shows_search_row(menu.at(index));
    if (menu.active_level() != index) set_active_level(menu, index);
    // With the search bar on, its field shows only while the level is searched: the search
    // command opens it empty. Without the bar there is no field to open.
    const bool on_demand = menu_config(menu).show_search_bar;
    if (on_demand) {
        if (!had_search && search_box_changes_header(menu, index)) close_levels_after(menu, index, false);
        menu.at(index).search_open = true;
    }
    select_all_search_text(menu, index);
    refresh_all_level_rows(menu);
    if (on_demand && !had_search) keys_refit(menu);
}

bool search_box_changes_header(const Levels& menu, std::size_t index) {
    const MenuGlobals* globals = keys_menu_globals(menu);
    if (!globals) return false;
    const bool first = index == 0;
    return globals->menu_list_has_rows(first, true) != globals->menu_list_has_rows(first, false);
}

bool Keys::space_types_into_search(std::size_t index, std::int32_t row) const {
    const Levels& menu = menu_;
    const MenuLevel* level = keys_level(menu, index);
    if (!level) return false;
    if (level->search_typing) return true;
    const std::pair<std::size_t, std::int32_t> here{index, row};
    const bool hovered_by_pointer = menu.activity().hovered_row == here && state_.pointer_row != here;
    if (!hovered_by_pointer) return false;
    return !level->search_text.empty() && !level->search_selected && !menu.questions().preview_shown();
}

void Keys::update_ime_area(bool force) {
    Levels& menu = menu_;
    if (menu.empty()) return;
    const std::size_t index = std::min(menu.active_level().value_or(0), menu.count() - 1);
    const MenuLevel& level = menu.at(index);
    ShapeWindow shape{placement_.max_level_height(), menu.metrics().levels_from_bottom, menu.metrics().window_height};
    const MenuWindow* window = menu.menu_window().get();
    if (window) shape.height = window->size().second;
    const ShapeColumn column{level.x, level.anchor_y, level.width, level_content_height(menu, index, level), false};
    const auto rects = level_rects(shape, {column}, {});
    if (rects.empty()) return;
    const LogicalRect& rect = rects.front();
    // The window's search field is a heading tall.
    const float field = window ? menu.metrics().heading_height : 0.0f;
    const MenuGlobals* globals = keys_menu_globals(menu);
    const bool at_bottom =
        globals ? globals->search_bar_at_bottom() : menu_config(menu).search_bar_position == BarPosition::bottom;
    const double top = at_bottom ? rect.y + rect.height - field : rect.y;
    const QRectF area(rect.x, top, rect.width, field);
    if (state_.ime_area == area && !force) return;
    state_.ime_area = area;
    if (window) window->set_input_area(area);
}

void set_preedit_text(Levels& menu, std::string_view text) {
    if (menu.empty()) return;
    const std::size_t index = std::min(menu.active_level().value_or(0), menu.count() - 1);
    bool others = false;
    for (std::size_t n = 0; n < menu.count(); ++n) {
        if (n == index || menu.at(n).composition_text.empty()) continue;
        menu.at(n).composition_text.clear();
        others = true;
    }
    MenuLevel& level = menu.at(index);
    if (level.composition_text == text && !others) return;
    const bool had_search = level_shows_search_row(level);
    level.composition_text = std::string(text);
    if (level.search_text.empty() && !level.search_open) {
        if (had_search != level_shows_search_row(level) && search_box_changes_header(menu, index))
            close_levels_after(menu, index, false);
        refresh_all_level_rows(menu);
        keys_refit(menu);
        return;
    }
    if (others) refresh_all_level_rows(menu);
    else refresh_level_row(menu, index);
}

}  // namespace kvn
