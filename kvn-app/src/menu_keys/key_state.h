#pragma once

// What the menu's key and window handlers keep between calls, and the seams to the parts they
// call that are built elsewhere (entry actions, previews, clipboard paste, dialogs and
// the feedback window). An empty seam is logged as not available.

#include <QPointF>
#include <QRectF>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace kvn {

// What the menu window itself offers the handlers; filled when they are installed on it.
struct MenuKeyWindow {
    std::function<void()> focus_menu_keys;
    std::function<QString()> paste_clipboard_text;
    std::function<void(std::int32_t level)> request_context_menu;
    // The window's own context menu answers the menu key (instead of the actions' one).
    std::function<bool()> own_context_menu;
    std::function<float()> search_field_height;
    // Switches the input method on and gives it the cursor area, logical pixels.
    std::function<void()> enable_input_method;
    std::function<void(QRectF)> set_input_area;
    std::function<QPointF()> window_position;
    // The window's size, logical pixels.
    std::function<std::pair<float, float>()> window_size;
    // Whether the clipboard can take the entries (an X11 window).
    std::function<bool()> clipboard_usable;
};

// The entry actions the keys and the window's callbacks reach that other parts of the program
// own.
struct MenuKeyHooks {
    // Entry actions.
    std::function<void(std::size_t level, std::int32_t row)> start_rename;
    // First call asks (and fills `pending_trash`), a second with the same paths trashes.
    std::function<void(std::size_t level, std::int32_t row)> trash_entries;
    std::function<void(std::size_t level, std::int32_t row, std::int32_t insert_index)> move_entry_in_order;
    std::function<void(std::size_t level, std::int32_t row, QPointF level_position)> open_entry_context_menu;
    // The preview of a row: toggling it (true when handled) and paging it (-2 top, -1 back,
    // +1 on, +2 end). Whether one is open and closing it are the showing's seams.
    std::function<bool(std::size_t level, std::int32_t row)> toggle_preview;
    std::function<void(std::int32_t step)> page_preview;
    // Files from the clipboard into the level's folder (moved when they were cut).
    std::function<void(std::size_t level, const std::vector<std::filesystem::path>& files, bool cut)> paste_files;
    // Opens the link dialog when the clipboard holds a web address; false otherwise.
    std::function<bool(std::size_t level)> open_link_dialog_for;
    std::function<void()> open_feedback_window;
};

struct MenuKeyState {
    // Paths a first Delete asked about; a second Delete completes it.
    std::optional<std::vector<std::filesystem::path>> pending_trash;
    // The row under the pointer, kept by the rows' enter and leave reports.
    std::optional<std::pair<std::size_t, std::int32_t>> pointer_row;
    // Where each level sits in the window, as the window reported it.
    std::vector<QPointF> level_positions;
    // The input-method area last given.
    std::optional<QRectF> ime_area;
    MenuKeyWindow window;
};

}  // namespace kvn
