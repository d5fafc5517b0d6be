// What the menu's keys ask of the entry actions, the preview and the program's other windows.

#include "feedback_window/feedback_window.h"
#include "file_actions/drag_out.h"
#include "file_actions/drop_menu.h"
#include "file_actions/paste.h"
#include "file_actions/reorder.h"
#include "file_actions/rename_action.h"
#include "file_actions/trash_action.h"
#include "menus/menus.h"

namespace kvn {

void Menus::start_rename(std::size_t level, std::int32_t row) {
    kvn::start_rename(*this, level, row);
}

void Menus::trash_entries(std::size_t level, std::int32_t row) {
    kvn::trash_entries(*this, notices_, keys_, undo_, level, row);
}

void Menus::move_entry_in_order(std::size_t level, std::int32_t row, std::int32_t insert_index) {
    kvn::move_entry_in_order(*this, undo_, level, row, insert_index);
}

void Menus::drop_entry_on_folder(std::int32_t level, std::int32_t source_row, std::int32_t folder_row) {
    drop_entry_on_row(*this, drops, undo_, level, source_row, folder_row);
}

void Menus::drag_entry_out(std::int32_t level, std::int32_t row, bool ask) {
    start_drag_out(*this, drops, level < 0 ? 0 : static_cast<std::size_t>(level), row, ask);
}

void Menus::request_drag_out(std::int32_t level, std::int32_t row) {
    drops.drag_out_request = std::pair{level < 0 ? std::size_t{0} : static_cast<std::size_t>(level), row};
}

void Menus::open_entry_context_menu(std::size_t, std::int32_t, QPointF) {
    // The Menu key only ends an edit; the pointer's context menu is the list's own.
    if (edit) commit_rename();
}

void Menus::paste_files(std::size_t level, const ClipboardFiles& files) {
    paste_clipboard_files(*this, notices_, undo_, level, files);
}

void Menus::open_feedback_window() {
    kvn::open_feedback_window(*this, opening_, feedback);
}

}  // namespace kvn
