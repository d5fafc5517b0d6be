/*
 * Turns listings of real folders into the rows and the summary of a two-level preview menu.
 * `shown_stage_entries` filters a listing, `opened_stage_entry` picks the folder to open from the
 * result, and `real_folder_stage` takes that index together with the filtered entries of both
 * levels. The vectors hold pointers into the listings, so those must stay alive and unchanged
 * until the build is done. `is_extra_folder_entry` serves two steps: it steers the choice of the
 * opened folder and marks the additional folder's rows.
 */
#include "settings_stage/stage_real.h"

#include <algorithm>

#include "entry/menu_entry.h"
#include "levels/entry_rows.h"
#include "lib/path_key.h"
#include "search/entry_search.h"

namespace kvn {

namespace fs = std::filesystem;

namespace {

// `opened_stage_entry` and `real_folder_stage` have to use the same first-level cap, since the
// index picked by one addresses the capped rows of the other.
constexpr std::size_t first_level_rows = 6;
constexpr std::size_t second_level_rows = 4;

bool opens_as_folder(const MenuEntry& entry) {
    return entry.kind != DisplayKind::file;
}

// The same folder, component by component; a trailing separator names the same folder.
bool same_folder(const fs::path& a, const fs::path& b) {
    // Normalizing works on the text alone: `/m/a/../b` becomes `/m/b`, and links are not resolved.
    return PathKey(a.lexically_normal()) == PathKey(b.lexically_normal());
}

// A display name the entry brings itself wins, and the extension setting is not applied to it;
// otherwise the setting of the entry's parent folder decides.
QString display_name(const Config& config, const MenuEntry& entry) {
    if (entry.display_name()) return entry_row_text(*entry.display_name());
    const bool hide = hide_extensions_for(config, entry_path(entry).parent_path());
    return entry_row_text(entry_display_name(entry, hide));
}

}  // namespace

std::vector<const MenuEntry*> shown_stage_entries(const EntryList& listing) {
    std::vector<const MenuEntry*> shown;
    for (const MenuEntry& entry : listing) {
        if (entry.target_unanswered || entry_separator_text(entry)) continue;
        shown.push_back(&entry);
    }
    return shown;
}

bool is_extra_folder_entry(const StageContext& context, const MenuEntry& entry) {
    if (context.extra_search_only || context.extra_rows.empty()) return false;
    const fs::path parent = entry_path(entry).parent_path();
    // The additional folder's rows carry the names their entries show, built as these are.
    const QString name = display_name(*context.effective, entry);
    // The subfolder's name is the one its row shows, which need not spell the folder.
    const bool in_subfolder = parent.has_filename() && same_folder(parent.parent_path(), context.extra_path) &&
                              !same_folder(parent, context.extra_path);
    // Filled just for a parent exactly one level below the additional folder: with `/x` as that
    // folder, `/x/scans/a.pdf` yields the row text of `scans`, while `/x/a.pdf` and
    // `/x/scans/old/a.pdf` yield an empty text.
    const QString subfolder = in_subfolder ? entry_row_text(parent.filename().native()) : QString();
    return std::any_of(context.extra_rows.begin(), context.extra_rows.end(), [&](const StageRow& row) {
        // A row without a subpath needs the entry directly in the additional folder, so an entry
        // of the same name elsewhere does not match.
        const bool place = row.subpath.isEmpty() ? same_folder(parent, context.extra_path) : row.subpath == subfolder;
        return row.name == name && row.is_folder == opens_as_folder(entry) && place;
    });
}

std::optional<std::size_t> opened_stage_entry(const StageContext& context, const std::vector<const MenuEntry*>& shown) {
    const std::size_t count = std::min(shown.size(), first_level_rows);
    std::optional<std::size_t> first_folder;
    for (std::size_t i = 0; i < count; ++i) {
        if (!opens_as_folder(*shown[i])) continue;
        if (!first_folder) first_folder = i;
        // For a file, a folder of the additional folder and an ordinary folder, in this order, the
        // result is 2; without the ordinary folder the loop ends and the fallback is 1.
        if (!is_extra_folder_entry(context, *shown[i])) return i;
    }
    return first_folder;
}

StageRow stage_row_for_entry(const Config& config, const MenuEntry& entry, std::int32_t index, std::int32_t state,
                             const StageIcons& icons, std::vector<std::string>* waiting) {
    StageRow row;
    row.name = display_name(config, entry);
    row.is_folder = opens_as_folder(entry);
    row.is_link = entry.is_link != 0;
    row.plain_folder = row.is_folder && entry.own_icon_flag == 0;
    row.position = index;
    row.state = state;
    StageEntryIcon icon = icons.entry_icon(entry);
    // Has to be read before the next line moves the picture away.
    row.icon_ready = !icon.picture.isNull();
    row.icon = std::move(icon.picture);
    if (!row.icon_ready && waiting && !icon.key.empty()) waiting->push_back(std::move(icon.key));
    return row;
}

// `opened` must lie within the capped first level, as an index from `opened_stage_entry` does: it
// is used on `build.first` unchecked, so `first` cannot be empty either.
StageBuild real_folder_stage(const StageContext& context, const std::vector<const MenuEntry*>& first,
                             std::size_t opened, const std::vector<const MenuEntry*>& second,
                             const StageIcons& icons) {
    const Config& config = *context.effective;
    StageBuild build;
    const std::size_t first_count = std::min(first.size(), first_level_rows);
    for (std::size_t i = 0; i < first_count; ++i) {
        // Being opened outranks belonging to the additional folder, so an opened entry of that
        // folder gets 1 and not 3.
        const std::int32_t state = i == opened ? 1 : is_extra_folder_entry(context, *first[i]) ? 3 : 0;
        build.first.push_back(
            stage_row_for_entry(config, *first[i], static_cast<std::int32_t>(i), state, icons, &build.waiting_icons));
    }
    const std::size_t second_count = std::min(second.size(), second_level_rows);
    // The second row is the selected one, or the first when it is alone.
    const std::size_t selected = second_count >= 2 ? 1 : 0;
    for (std::size_t j = 0; j < second_count; ++j) {
        const std::int32_t state = j == selected ? 2 : 0;
        build.second.push_back(
            stage_row_for_entry(config, *second[j], static_cast<std::int32_t>(j), state, icons, &build.waiting_icons));
    }

    StageLevel& level = build.level;
    level.is_sample = false;
    if (build.first.size() >= 2) level.second_name = build.first[1].name;
    level.widest_name = widest_row_name(build.first, build.second);
    level.open_folder_name = build.first[opened].name;
    level.open_folder_position = static_cast<std::int32_t>(opened);
    std::size_t longest = 0;
    int most = -1;
    for (std::size_t i = 0; i < build.first.size(); ++i) {
        const int count = character_count(build.first[i].name);
        // With `>=` the later of two equally long names wins; starting from -1 lets even an empty
        // name be taken.
        if (count >= most) {
            most = count;
            longest = i;
        }
    }
    // The tip takes the file name from the path and not from the row, so a hidden extension still
    // appears in it.
    level.long_item_tip = entry_row_text(entry_path(*first[longest]).filename().native()) + QLatin1Char('\n') +
                          QString::fromStdString(context.menu_folder.string());
    level.long_item_position = static_cast<std::int32_t>(longest);
    for (std::size_t i = 0; i < first_count; ++i) {
        if (opens_as_folder(*first[i])) continue;
        level.first_file_position = static_cast<std::int32_t>(i);
        level.first_file_one_click = extension_in_list(config.open_item_with_one_click_extensions, *first[i]);
        break;
    }
    // The folder and file counts run over the whole list, not just the rows built: nine entries
    // with four of kind `folder` give 4 and 5, while `row_count` is 6.
    for (const MenuEntry* entry : first) {
        if (entry->kind == DisplayKind::folder) ++level.folder_count;
    }
    level.file_count = static_cast<std::int32_t>(first.size()) - level.folder_count;
    level.row_count = static_cast<std::int32_t>(build.first.size());
    level.sub_row_count = static_cast<std::int32_t>(build.second.size());
    return build;
}

}  // namespace kvn
