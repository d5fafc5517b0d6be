// What the entry actions ask of the rest of the program, answered by the menus' controller.

#include <QPointF>

#include "file_actions/file_undo.h"
#include "file_actions/new_entries.h"
#include "file_actions/rename_action.h"
#include "file_manager/reveal.h"
#include "log/log.h"
#include "menu_show/menu_show.h"
#include "menus/menus.h"
#include "menu_window/menu_window.h"
#include "open_entry/entry_usage.h"
#include "open_entry/open_entry.h"
#include "open_entry/start_tracking.h"

namespace kvn {

void Menus::reveal_path(const std::filesystem::path& path) {
    kvn::reveal_path(run, path);
}

void Menus::open_settings_page(std::int32_t page) {
    Q_EMIT settings_page_requested(page);
}

void Menus::choose_menu_folder() {
    kvn::close_menu(*this);
    Q_EMIT menu_folder_choice_requested();
}

void Menus::restore_header_footer(const std::shared_ptr<const Config>& before) {
    Q_EMIT header_footer_restore_requested(before);
}

void Menus::commit_rename() {
    kvn::commit_rename(*this);
}

// No preview window exists yet.
void Menus::new_folder(std::size_t level) {
    create_new_folder(*this, level);
}

void Menus::new_divider(std::size_t level) {
    create_new_divider(*this, level);
}

void Menus::undo_file_step_later(std::size_t level, UndoStep step) {
    run_file_undo(*this, level, std::move(step));
}


}  // namespace kvn
