#pragma once

// The shown menu with what its key and window handlers keep between calls and what the menu
// window's events note for them, and what the keys ask of the parts above them (entry actions,
// previews, clipboard paste, dialogs, the settings and feedback windows, a restart); the menus'
// controller answers.

#include <QPointF>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <vector>

#include "x11/clipboard_content.h"
#include "menu_keys/key_state.h"
#include "level_actions/level_action_menu.h"
#include "menu_window/window_events.h"

namespace kvn {

struct KeyedMenu : LevelActionMenu {
    using LevelActionMenu::LevelActionMenu;
    MenuKeyState keys;
    // Noted by the menu window's events: the pointer's motion, bare modifiers, touch input.
    MenuInputState input;

    virtual void start_rename(std::size_t level, std::int32_t row) = 0;
    // A first call asks (and fills `keys.pending_trash`), a second with the same paths trashes.
    virtual void trash_entries(std::size_t level, std::int32_t row) = 0;
    virtual void move_entry_in_order(std::size_t level, std::int32_t row, std::int32_t insert_index) = 0;
    // An entry dragged onto a folder row of its level: copied or moved there after the question.
    virtual void drop_entry_on_folder(std::int32_t level, std::int32_t source_row, std::int32_t folder_row) = 0;
    // An entry dragged out of the menu as a file, now or at the next pointer movement.
    virtual void drag_entry_out(std::int32_t level, std::int32_t row, bool ask) = 0;
    virtual void request_drag_out(std::int32_t level, std::int32_t row) = 0;
    virtual void open_entry_context_menu(std::size_t level, std::int32_t row, QPointF level_position) = 0;
    // The preview of a row: toggling it (true when handled) and paging it (-2 top, -1 back,
    // +1 on, +2 end).
    virtual bool toggle_preview(std::size_t level, std::int32_t row) = 0;
    virtual void page_preview(std::int32_t step) = 0;
    // Files from the clipboard into the level's folder (moved when they were cut); the
    // clipboard's owner is given up after a cut that moved everything.
    virtual void paste_files(std::size_t level, const ClipboardFiles& files) = 0;
    // Starts saving a link when the clipboard's text (read off the UI thread) is a web
    // address; false otherwise.
    virtual bool open_link_dialog_for(std::size_t level, const std::string& clipboard_text) = 0;
    virtual void open_settings() = 0;
    virtual void open_feedback_window() = 0;
    virtual void request_restart() = 0;

protected:
    ~KeyedMenu() = default;
};

}  // namespace kvn
