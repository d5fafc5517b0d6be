#pragma once

// What the menu's keys and window signals ask of the parts above them, one interface for each
// part that answers.

#include <QPointF>

#include <cstddef>
#include <cstdint>
#include <string>

#include "x11/clipboard_content.h"

namespace kvn {

// The entry actions: renaming, the trash, the manual order, pasted files, dragging entries.
class KeyFileActions {
public:
    virtual void start_rename(std::size_t level, std::int32_t row) = 0;
    // A first call asks (the keys keep the question), a second with the same paths trashes.
    virtual void trash_entries(std::size_t level, std::int32_t row) = 0;
    virtual void move_entry_in_order(std::size_t level, std::int32_t row, std::int32_t insert_index) = 0;
    // Files from the clipboard into the level's folder (moved when they were cut); the
    // clipboard's owner is given up after a cut that moved everything.
    virtual void paste_files(std::size_t level, const ClipboardFiles& files) = 0;
    virtual void open_entry_context_menu(std::size_t level, std::int32_t row, QPointF level_position) = 0;
    // An entry dragged onto a folder row of its level: copied or moved there after the question.
    virtual void drop_entry_on_folder(std::int32_t level, std::int32_t source_row, std::int32_t folder_row) = 0;
    // An entry dragged out of the menu as a file, now or at the next pointer movement.
    virtual void drag_entry_out(std::int32_t level, std::int32_t row, bool ask) = 0;
    virtual void request_drag_out(std::int32_t level, std::int32_t row) = 0;

protected:
    ~KeyFileActions() = default;
};

// The preview of a row: toggling it (true when handled) and paging it (-2 top, -1 back, +1 on,
// +2 end).
class KeyPreview {
public:
    virtual bool toggle_preview(std::size_t level, std::int32_t row) = 0;
    virtual void page_preview(std::int32_t step) = 0;

protected:
    ~KeyPreview() = default;
};

// Saving links: starts when the clipboard's text (read off the UI thread) is a web address;
// false otherwise.
class KeyLinks {
public:
    virtual bool open_link_dialog_for(std::size_t level, const std::string& clipboard_text) = 0;

protected:
    ~KeyLinks() = default;
};

}  // namespace kvn
