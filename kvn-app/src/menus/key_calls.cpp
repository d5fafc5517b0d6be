// What the menu's keys ask of the entry actions, the drops, the preview and the feedback window;
// the feedback window and the link saving as the hot keys, the tray and second starts reach them.

#include "feedback_window/feedback_window.h"
#include "file_actions/drag_out.h"
#include "file_actions/drop_menu.h"
#include "file_actions/paste.h"
#include "file_actions/reorder.h"
#include "file_actions/rename_action.h"
#include "file_actions/trash_action.h"
#include "menus/menus.h"

namespace kvn {

// The entry actions and the drops are functions of the menu, not objects of their own.
void Menus::connect_keys() {
    const Keys* keys = &keys_;
    connect(keys, &Keys::rename_requested, this,
            [this](std::size_t level, std::int32_t row) { kvn::start_rename(levels_, level, row); });
    connect(keys, &Keys::trash_requested, this, [this](std::size_t level, std::int32_t row) {
        std::optional<TrashQuestion> question = keys_.take_trash_question();
        kvn::trash_entries(levels_, notices_, question, undo_, level, row);
        if (question) keys_.ask_trash(std::move(*question));
    });
    connect(keys, &Keys::order_move_requested, this,
            [this](std::size_t level, std::int32_t row, std::int32_t insert_index) {
                kvn::move_entry_in_order(levels_, undo_, level, row, insert_index);
            });
    connect(keys, &Keys::files_pasted, this, [this](std::size_t level, const ClipboardFiles& files) {
        paste_clipboard_files(levels_, notices_, undo_, level, files);
    });
    // The Menu key only ends an edit; the pointer's context menu is the list's own.
    connect(keys, &Keys::entry_context_menu_requested, this, [this] {
        if (levels_.edit()) commit_rename();
    });
    connect(keys, &Keys::entry_dropped_on_folder, this,
            [this](std::int32_t level, std::int32_t source_row, std::int32_t folder_row) {
                drop_entry_on_row(levels_, notices_, showing_, drops_, undo_, level, source_row, folder_row);
            });
    connect(keys, &Keys::drag_out_requested, this, [this](std::int32_t level, std::int32_t row, bool ask) {
        start_drag_out(levels_, showing_, drops_, level < 0 ? 0 : static_cast<std::size_t>(level), row, ask);
    });
    connect(keys, &Keys::drag_out_at_next_move_requested, this, [this](std::int32_t level, std::int32_t row) {
        drops_.drag_out_request = std::pair{level < 0 ? std::size_t{0} : static_cast<std::size_t>(level), row};
    });
    connect(keys, &Keys::preview_page_requested, this, [this](std::int32_t step) {
        if (previews_) previews_->page(step);
    });
}

void Menus::open_feedback_window() {
    kvn::open_feedback_window(levels_, showing_, opening_, feedback_);
}

void Menus::on_feedback() {
    kvn::on_feedback(levels_, showing_, opening_, feedback_);
}

void Menus::open_link_dialog_from_clipboard() {
    kvn::open_link_dialog_from_clipboard(levels_, notices_, showing_, links_);
}

// A press later than the one that ended the drag is the user's next Escape.
bool Menus::escape_ended_drag_out(std::uint32_t key_time) {
    const std::optional<std::uint32_t> ended = std::exchange(drops_.drag_escape_time, std::nullopt);
    return ended && static_cast<std::int32_t>(key_time - *ended) <= 0;
}

}  // namespace kvn
