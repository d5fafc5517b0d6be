/*
 * Builds a fresh level and finds the entry behind a shown row. A row goes through `visible` to an
 * entry number, which counts through the level's own listing first and on into its extra entries.
 * The lookups dereference `listing.entries` unchecked, so it must point to a list, even an empty
 * one.
 */
#include "levels/menu_level.h"

#include <utility>

#include "level_ui/level_models.h"
#include "level_ui/line_layout.h"
#include "texts/text_ids.h"
#include "texts/ui_context.h"

namespace kvn {

std::string catalogue_line_text(const CatalogueLine& line) {
    QStringList arguments;
    if (line.inner) arguments.push_back(tr(ui_context(), *line.inner));
    for (const std::string& argument : line.arguments) arguments.push_back(QString::fromStdString(argument));
    return tr(ui_context(), line.text, arguments).toStdString();
}

MenuLevel new_menu_level(std::filesystem::path path, float starting_width) {
    MenuLevel level;
    level.path = std::move(path);
    level.status_line = CatalogueLine{txt::loading, {}, {}};
    level.status_text = catalogue_line_text(*level.status_line);
    level.rows = std::make_shared<EntryRowModel>();
    level.layout = std::make_shared<LineLayoutCell>();
    // Takes a bare pointer, which does not keep the row model alive; the level's `rows` does.
    level.lines_model = std::make_shared<LinesModel>(level.layout, level.rows.get());
    level.steps_model = std::make_shared<LineStepsModel>(level.layout);
    level.column_width = starting_width;
    level.width = starting_width;
    return level;
}

bool level_shows_archive(const MenuLevel& level) {
    const auto& entries = *level.listing.entries;
    // An empty listing has no first entry to ask, so `in_archive` alone decides then.
    return level.in_archive || (!entries.empty() && entries.front().in_archive);
}

bool level_number_is_extra(const MenuLevel& level, std::uint32_t number) {
    return number >= level.listing.entries->size();
}

const MenuEntry* level_entry_by_number(const MenuLevel& level, std::uint32_t number) {
    const auto& own = *level.listing.entries;
    if (number < own.size()) return &own[number];
    // Cannot wrap, as `number` is at least `own.size()` here: with 10 own entries, number 12 gives
    // extra entry 2.
    const std::size_t extra = number - own.size();
    if (!level.extra_entries || extra >= level.extra_entries->size()) return nullptr;
    const auto& [listing, index] = (*level.extra_entries)[extra];
    if (index >= listing.entries->size()) return nullptr;
    return &(*listing.entries)[index];
}

const MenuEntry* level_entry_at(const MenuLevel& level, std::size_t row) {
    // A row of -1 converted to `std::size_t` becomes huge and so gives null too.
    if (row >= level.visible.size()) return nullptr;
    return level_entry_by_number(level, level.visible[row]);
}

void drop_row_caches(MenuLevel& level) {
    // `whole_line_count_memo` stays, being tied to the listing and not to `visible`.
    level.entry_count_cache.reset();
    level.folder_count_cache.reset();
    level.line_count_cache.reset();
}

// Repeated paths are kept.
std::vector<std::filesystem::path> folder_entry_paths(const EntryList& entries) {
    std::vector<std::filesystem::path> paths;
    for (const auto& entry : entries)
        if (entry.kind == DisplayKind::folder) paths.push_back(entry_effective_path(entry));
    return paths;
}

}  // namespace kvn
