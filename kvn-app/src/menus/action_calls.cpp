// What the entry actions ask of the rest of the program, answered by the menus' controller.

#include <QPointF>

#include "file_actions/file_undo.h"
#include "file_actions/new_entries.h"
#include "file_actions/rename_action.h"
#include "log/log.h"
#include "menu_show/menu_show.h"
#include "menus/menus.h"
#include "menu_window/menu_window.h"
#include "open_entry/entry_usage.h"
#include "open_entry/open_entry.h"
#include "open_entry/start_tracking.h"

namespace kvn {

void Menus::commit_rename() {
    kvn::commit_rename(levels_, notices_, undo_);
}

// No preview window exists yet.
void Menus::new_folder(std::size_t level) {
    create_new_folder(levels_, notices_, undo_, level);
}

void Menus::new_divider(std::size_t level) {
    create_new_divider(levels_, notices_, undo_, level);
}



}  // namespace kvn
