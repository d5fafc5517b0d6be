#include "file_actions/reorder.h"

#include "cache/folder_cache.h"
#include "entry/menu_entry.h"
#include "levels/level_fill.h"
#include "levels/level_row.h"
#include "sort/listing_order.h"
#include "sort/order_stores.h"
#include "texts/text_ids.h"
#include "texts/ui_context.h"
#include "levels/levels.h"
#include "undo/undo.h"

namespace kvn {

std::optional<std::vector<std::string>> reordered_names(std::vector<std::string> names,
                                                        const std::vector<std::uint32_t>& visible, std::int32_t row,
                                                        std::int32_t position) {
    if (row < 0 || position < 0) return std::nullopt;
    const auto at = static_cast<std::size_t>(row);
    if (at >= visible.size()) return std::nullopt;
    const std::size_t moved = visible[at];
    const auto to_row = static_cast<std::size_t>(position);
    if (to_row > visible.size()) return std::nullopt;
    const std::size_t target = to_row < visible.size() ? visible[to_row] : names.size();
    if (!move_order_item(names, moved, target)) return std::nullopt;
    return names;
}

void move_entry_in_order(Levels& menu, Undo& undo, std::size_t index, std::int32_t row, std::int32_t position) {
    if (index >= menu.count() || !menu.folder_cache()) return;
    const MenuLevel& level = menu.at(index);
    if (!level.search_text.empty() || !manual_order_applies(menu, level.path)) return;
    std::vector<std::string> names;
    const EntryList& entries = *level.listing.entries;
    names.reserve(entries.size());
    for (std::size_t i = 0; i < entries.size(); ++i) names.push_back(entry_path(entries[i]).filename().native());
    // The stored list also names entries the level does not show now (hidden by a rule).
    std::optional<std::vector<std::string>> before = manual_order_of(*menu.folder_cache(), level.path);
    auto after = reordered_names(names, level.visible, row, position);
    if (!after) return;
    if (before) after = keep_unshown_names(std::move(*after), *before, names[level.visible[static_cast<std::size_t>(row)]]);
    const std::filesystem::path folder = level.path;
    write_manual_order_later(menu, folder, std::move(*after));
    undo.push_step(index, StepWording([] { return tr(ui_context(), txt::order_changed_undo).toStdString(); }),
                   ManualOrderStep{folder, std::move(before)});
}

void reset_level_order(Levels& menu, std::size_t index) {
    if (index >= menu.count()) return;
    write_manual_order_later(menu, menu.at(index).path, std::nullopt);
}

}  // namespace kvn
