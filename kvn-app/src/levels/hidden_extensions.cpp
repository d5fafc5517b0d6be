/*
 * Settles extension hiding per folder rather than per entry: one function asks the sources in
 * order of precedence, and the other calls it only when the folder differs from the last one
 * asked.
 */
#include "levels/hidden_extensions.h"

#include <utility>

#include "cache/folder_cache.h"
#include "config/config.h"
#include "filter/folder_rule.h"
#include "levels/levels.h"
#include "run/run_state.h"

namespace kvn {

namespace fs = std::filesystem;

bool hide_extension_for(const Levels& menu, const MenuEntry& entry) {
    const fs::path folder = entry.parent ? *entry.parent : entry_path(entry).parent_path();
    if (folder.empty()) return menu.run().hide_extensions_default;
    // The test is for a rule being present, so a rule that says false also ends the search.
    if (auto rule = folder_hide_extensions(menu.run().effective_config->folder_filter, folder)) return *rule;
    if (menu.folder_cache()) {
        if (auto governing = config_for_path(*menu.folder_cache(), folder); governing && governing->hide_file_extensions) {
            return *governing->hide_file_extensions;
        }
    }
    return menu.run().hide_extensions_default;
}

// The memo is keyed by folder alone, so it must not outlive a change of menu or configuration.
bool hide_extension_cached(const Levels& menu, HideExtensionMemo& memo, const MenuEntry& entry) {
    // The entries of one read share one parent: no path to copy or compare for them.
    if (entry.parent && memo.folder && entry.parent == memo.shared_folder) return memo.hidden;
    fs::path folder = entry.parent ? *entry.parent : entry_path(entry).parent_path();
    // Stored before the path comparison, so that entries sharing this parent take the pointer
    // shortcut next time.
    memo.shared_folder = entry.parent;
    if (memo.folder && *memo.folder == folder) return memo.hidden;
    memo.hidden = hide_extension_for(menu, entry);
    memo.folder = std::move(folder);
    return memo.hidden;
}

}  // namespace kvn
