/*
 * Builds the preview menu from invented entries and runs them through the same filter, sort,
 * naming and search helpers as real entries, so a setting shows its effect. `sample_stage` feeds
 * the two fixed item lists to `sample_level_rows` and sums up the resulting rows. Those rows keep
 * the order of the items and carry their sorted place in `position`, -1 meaning filtered out; code
 * that reads them by index relies on this. `stage_search` is a separate path that produces the
 * typed text frame by frame and the hits for it.
 */
#include "settings_stage/stage_sample.h"

#include <algorithm>

#include "entry/menu_entry.h"
#include "filter/folder_rule.h"
#include "filter/name_pattern.h"
#include "search/entry_search.h"
#include "settings_stage/stage_help.h"
#include "search/search_query.h"
#include "sort/menu_order.h"

namespace kvn {

namespace fs = std::filesystem;

namespace {

// Fewer folder names than the sample uses is allowed; the missing ones come out empty.
QString folder_name(const StageContext& context, std::size_t index) {
    return index < context.sample_folders.size() ? context.sample_folders[index] : QString();
}

std::string utf8(const QString& text) {
    return text.toStdString();
}

// An explicit show or hide wins; the system's own setting counts just for `HiddenFiles::system`.
bool hidden_shown(const Config& config, bool system_shows_hidden) {
    switch (config.hidden_files) {
        case HiddenFiles::show: return true;
        case HiddenFiles::hide: return false;
        case HiddenFiles::system: break;
    }
    return system_shows_hidden;
}

MenuEntry sample_entry(const SharedPath& parent, const SampleItem& item, bool as_folder) {
    MenuEntry entry = make_shared_entry(parent, utf8(item.name));
    // The cap keeps the unsigned age from turning negative in the cast and the product below
    // within 64 bits: 1,000,000,000 days are 86,400,000,000,000 seconds.
    const auto age = static_cast<std::int64_t>(std::min<std::uint64_t>(item.age_days, 1'000'000'000));
    entry.mtime = FileTime{sample_reference_seconds - age * 86'400, 0};
    entry.kind = as_folder ? DisplayKind::folder : DisplayKind::file;
    // Tests the item and not `as_folder`: a link to a folder that is shown as a file still gets no
    // extension, even with a dot in its name.
    if (!item.is_folder) entry.extension = lowercase_extension(entry.name);
    entry.is_link = item.is_link ? 1 : 0;
    entry.hidden = item.is_hidden ? 1 : 0;
    return entry;
}

SampleItem item(QString name, std::uint64_t age, std::int32_t state = 0) {
    SampleItem out;
    out.name = std::move(name);
    out.age_days = age;
    out.state = state;
    return out;
}

}  // namespace

// Counts code points, not the UTF-16 units of `QString::size()`, so an emoji stored as a surrogate
// pair counts 1 and not 2.
int character_count(const QString& text) {
    return static_cast<int>(text.toUcs4().size());
}

// The folder's own rule comes first, then the global setting, and with neither set extensions stay
// visible.
bool hide_extensions_for(const Config& config, const fs::path& folder) {
    return folder_hide_extensions(config.folder_filter, folder).value_or(config.hide_file_extensions.value_or(false));
}

// The order is fixed: `sample_stage` reads index 1 as the opened folder and index 5 as the entry
// with the long name. New items belong behind those, as the additional folder's rows are.
std::vector<SampleItem> first_level_sample(const StageContext& context) {
    std::vector<SampleItem> items;
    // Takes pointers to the bool members of `SampleItem` and sets each of them on the item before
    // storing it.
    auto add = [&](SampleItem next, auto&&... flags) {
        (void(next.*flags = true), ...);
        items.push_back(std::move(next));
    };
    add(item(folder_name(context, 0), 3), &SampleItem::is_folder);
    add(item(folder_name(context, 1), 1, 1), &SampleItem::is_folder);
    add(item(folder_name(context, 2), 30), &SampleItem::is_folder, &SampleItem::is_link);
    add(item(folder_name(context, 3), 200), &SampleItem::is_folder);
    add(item(QStringLiteral("IMG_2041.jpg"), 2), &SampleItem::is_picture);
    add(item(QStringLiteral("Reiseplanung_Sommer_2026.pdf"), 9));
    add(item(QStringLiteral(".config"), 50), &SampleItem::is_folder, &SampleItem::is_hidden);
    add(item(QStringLiteral("debug.log"), 0), &SampleItem::is_gitignored);
    add(item(QStringLiteral("USB-STICK"), 100), &SampleItem::is_folder, &SampleItem::is_drive);
    add(item(QStringLiteral("--- 2025"), 60), &SampleItem::is_folder, &SampleItem::is_separator);
    // The additional folder's rows join the sample with state 3, unless that folder is meant for
    // the search alone.
    if (!context.extra_search_only) {
        for (const StageRow& row : context.extra_rows) {
            SampleItem extra = item(row.name, 4, 3);
            extra.is_folder = row.is_folder;
            items.push_back(std::move(extra));
        }
    }
    return items;
}

std::vector<SampleItem> second_level_sample() {
    std::vector<SampleItem> items;
    SampleItem folder = item(QStringLiteral("2025"), 20);
    folder.is_folder = true;
    items.push_back(folder);
    items.push_back(item(QStringLiteral("Brief.docx"), 5));
    items.push_back(item(QStringLiteral("Scan_0815.pdf"), 1, 2));
    SampleItem photo = item(QStringLiteral("Foto.jpg"), 12);
    photo.is_picture = true;
    items.push_back(photo);
    items.push_back(item(QStringLiteral("todo.txt"), 3));
    return items;
}

// Returns one row per item, in the order of `items`, whether shown or not. With three items of
// which the first is filtered out, `kept_index` is none, 0, 1; if sorting then swaps the two kept
// ones, the positions are -1, 1, 0.
std::vector<StageRow> sample_level_rows(const std::vector<SampleItem>& items, const Config& config,
                                        const fs::path& folder, std::string_view hovered_key,
                                        bool system_shows_hidden) {
    const FolderFilters filters = apply_folder_filters(config, folder);
    const bool show_hidden = hidden_shown(config, system_shows_hidden);
    const bool hide_extensions = hide_extensions_for(config, folder);
    const SharedPath parent(std::make_shared<const fs::path>(folder));

    std::vector<MenuEntry> kept;
    std::vector<std::optional<std::size_t>> kept_index(items.size());
    for (std::size_t i = 0; i < items.size(); ++i) {
        const SampleItem& sample = items[i];
        const std::string name = utf8(sample.name);
        const std::string path = (folder / name).string();
        if (matches_any_pattern(filters, name, path)) continue;
        // Shown just while the pointer is on this setting and the setting is off, so the entry
        // appears as the one the setting would remove; otherwise it stays out of the sample. The
        // separator below follows the same pattern.
        if (sample.is_gitignored && !(hovered_key == "hide_gitignored" && !config.hide_gitignored)) continue;
        if (sample.is_drive && !config.generate_shortcuts_to_drives) continue;
        if (sample.is_separator && !(hovered_key == "separators" && config.separators != Separators::dashes_3)) continue;
        if (sample.is_hidden && !show_hidden) continue;
        // An unresolved link to a folder counts as a file from here on, so `only_folders` and the
        // show patterns can drop it.
        const bool as_folder = sample.is_folder && (!sample.is_link || config.resolve_links);
        if (!as_folder) {
            if (config.only_folders) continue;
            // The show patterns are tested on files alone; a folder passes without matching them.
            if (!name_matches_rule(filters.show_patterns, name, lowercase_extension(name))) continue;
        }
        kept_index[i] = kept.size();
        kept.push_back(sample_entry(parent, sample, as_folder));
    }
    // `kept_index` refers to the order before sorting, so the names are copied now; afterwards
    // they are the way to find an entry's new place.
    std::vector<std::string> unsorted_names;
    for (const MenuEntry& entry : kept) unsorted_names.emplace_back(entry.name.view());
    sort_entries_by_key(kept, folder_sort_mode(config, folder));

    std::vector<StageRow> rows;
    rows.reserve(items.size());
    for (std::size_t i = 0; i < items.size(); ++i) {
        const SampleItem& sample = items[i];
        StageRow row;
        row.state = sample.state;
        row.is_folder = sample.is_folder && (!sample.is_link || config.resolve_links);
        row.is_picture = sample.is_picture;
        row.is_link = sample.is_link;
        row.position = -1;
        // A row that is filtered out keeps the full sample name; a shown one gets its display name
        // below, possibly without the extension.
        row.name = sample.name;
        if (kept_index[i]) {
            const std::string& name = unsorted_names[*kept_index[i]];
            const auto found = std::find_if(kept.begin(), kept.end(), [&](const MenuEntry& e) { return e.name == name; });
            if (found != kept.end()) {
                row.position = static_cast<std::int32_t>(found - kept.begin());
                row.name = QString::fromStdString(std::string(entry_display_name(*found, hide_extensions)));
            }
        }
        rows.push_back(std::move(row));
    }
    return rows;
}

// Rows that are not shown do not count, and on a tie the later one wins, a second-level row thus
// beating a first-level one. `Reiseplanung_Sommer_2026.pdf` counts 28, or 24 with its extension
// hidden.
QString widest_row_name(const std::vector<StageRow>& first, const std::vector<StageRow>& second) {
    QString widest;
    int most = -1;
    for (const auto* level : {&first, &second}) {
        for (const StageRow& row : *level) {
            if (row.position < 0) continue;
            const int count = character_count(row.name);
            if (count >= most) {
                most = count;
                widest = row.name;
            }
        }
    }
    return widest;
}

// One frame per typed character: `re` gives `r` and `re`, an empty text gives no frames. Going by
// code points keeps a surrogate pair from being split between two frames.
QStringList typing_frames(const QString& typed) {
    QStringList frames;
    const QList<uint> chars = typed.toUcs4();
    QList<uint> so_far;
    for (const uint c : chars) {
        so_far.push_back(c);
        frames.push_back(QString::fromUcs4(reinterpret_cast<const char32_t*>(so_far.constData()), so_far.size()));
    }
    return frames;
}

// The result has at least one row, which `stage_search` relies on when it takes the front.
std::vector<StageRow> extra_sample_rows(const std::vector<StageRow>& extra_rows) {
    if (!extra_rows.empty()) return extra_rows;
    StageRow scans;
    scans.name = QStringLiteral("Scans");
    scans.is_folder = true;
    StageRow ticket;
    ticket.name = QStringLiteral("Ticket.pdf");
    return {scans, ticket};
}

StageSearch stage_search(const StageContext& context) {
    StageSearch search;
    if (context.demo_kind != stage_demo_search) return search;
    const std::string& key = context.hovered_key;
    // Both the rule context and a folder search key are needed; `edited` and `rule_folder` are
    // dereferenced below on the strength of this flag.
    search.in_rule = context.rule_context() && key.starts_with("folder_search");

    // For the additional folder the hit is simply its first row: nothing is matched, and the
    // search settings play no part.
    if (key.starts_with("extra_")) {
        const StageRow first = extra_sample_rows(context.extra_rows).front();
        const QStringList letters = stage_search_sample(stage_demo_search, key, first.name);
        search.frames = typing_frames(letters.join(QString()).toLower());
        StageRow hit;
        hit.name = first.name;
        hit.is_folder = first.is_folder;
        hit.position = 0;
        hit.state = 2;
        search.rows.push_back(hit);
        return search;
    }

    const QString typed = stage_search_sample(stage_demo_search, key, {}).join(QString()).toLower();
    search.frames = typing_frames(typed);
    // Configuration and folder must be chosen together: a rule is shown with the edited settings
    // in its own folder, anything else with the effective ones in the menu folder.
    const Config& config = search.in_rule ? *context.edited : *context.effective;
    const fs::path folder = search.in_rule ? *context.rule_folder : context.menu_folder;
    const auto query = prepare_search(utf8(typed), folder_search_fuzzy(config, folder));
    // Without a usable query the typing frames are still returned, just with no hits.
    if (!query) return search;
    // A preload depth of 0 rules out subfolder hits, whatever the folder's search setting says.
    const bool subfolders = config.preload_depth != 0 && folder_search_subfolders(config, folder);
    const bool hide_extensions = hide_extensions_for(config, folder);
    const QString sub = search.in_rule ? QStringLiteral("2025") : folder_name(context, 1);
    struct Candidate {
        QString subpath;
        const char* name;
    };
    for (const Candidate& candidate : {Candidate{{}, "Rechnung.pdf"}, Candidate{sub, "Rechnung_2025.pdf"}}) {
        if (!candidate.subpath.isEmpty() && !subfolders) continue;
        const fs::path parent_path = candidate.subpath.isEmpty() ? folder : folder / utf8(candidate.subpath);
        MenuEntry entry = make_shared_entry(SharedPath(std::make_shared<const fs::path>(parent_path)), candidate.name);
        entry.kind = DisplayKind::file;
        entry.extension = "pdf";
        // Each candidate has to match the typed text under the current search mode, so the number
        // of hits ranges from none to two.
        if (entry_search_rank(*query, entry, std::nullopt) == search_rank::none) continue;
        StageRow hit;
        hit.subpath = candidate.subpath;
        hit.name = QString::fromStdString(std::string(entry_display_name(entry, hide_extensions)));
        hit.position = static_cast<std::int32_t>(search.rows.size());
        // The first hit found is the selected one. If `Rechnung.pdf` does not match but the
        // subfolder's file does, that file gets position 0 and state 2.
        hit.state = search.rows.empty() ? 2 : 0;
        search.rows.push_back(std::move(hit));
    }
    return search;
}

// A folder is looked up with an empty extension, so a dot in its name, as in `.config`, is not
// taken for one.
bool opens_with_one_click(const Config& config, const QString& name, bool is_folder) {
    const std::string extension = is_folder ? std::string() : lowercase_extension(utf8(name));
    return extension_in_list(config.open_item_with_one_click_extensions, extension, std::nullopt);
}

StageBuild sample_stage(const StageContext& context) {
    StageBuild build;
    const Config& edited = *context.edited;
    // Sample rows are built from the edited settings, not the effective ones, so a change under
    // way is visible here.
    build.first = sample_level_rows(first_level_sample(context), edited, context.menu_folder, context.hovered_key,
                                    context.system_shows_hidden);
    const fs::path second_folder =
        context.rule_context() ? *context.rule_folder : context.menu_folder / utf8(folder_name(context, 1));
    build.second = sample_level_rows(second_level_sample(), edited, second_folder, context.hovered_key,
                                     context.system_shows_hidden);

    StageLevel& level = build.level;
    // The same list the first level was built from, so an index into `build.first` is valid here
    // too.
    const std::vector<SampleItem> items = first_level_sample(context);
    // Looks for the row shown second, which need not be the second element; with fewer than two
    // rows shown the name stays empty.
    for (const StageRow& row : build.first) {
        if (row.position == 1) {
            level.second_name = row.name;
            break;
        }
    }
    level.widest_name = widest_row_name(build.first, build.second);
    const StageRow& opened = build.first[1];
    level.open_folder_name = context.rule_context() ? context.rule_folder_text : opened.name;
    // In a rule context a filtered-out folder is placed at 0 instead of -1, so the rule's folder
    // still has a place; otherwise -1 is passed on.
    level.open_folder_position = context.rule_context() ? std::max(opened.position, 0) : opened.position;
    level.long_item_tip = QStringLiteral("Reiseplanung_Sommer_2026.pdf\n") + QString::fromStdString(context.menu_folder.string());
    // Index 5 is the long-named file of `first_level_sample`; its position is -1 when the filters
    // drop it.
    level.long_item_position = build.first[5].position;
    std::optional<std::size_t> first_file;
    for (std::size_t i = 0; i < build.first.size(); ++i) {
        const StageRow& row = build.first[i];
        if (row.position < 0) continue;
        ++level.row_count;
        if (row.is_folder) {
            ++level.folder_count;
        } else {
            ++level.file_count;
            // The rows are not in shown order, so the lowest position decides: with the files at
            // index 4 and 5 shown at positions 7 and 6, index 5 is taken.
            if (!first_file || row.position < build.first[*first_file].position) first_file = i;
        }
    }
    level.first_file_position = first_file ? build.first[*first_file].position : -1;
    // Uses the item's name because the row's may have lost its extension, which is what the
    // one-click list is matched against.
    level.first_file_one_click = first_file && opens_with_one_click(edited, items[*first_file].name, false);
    for (const StageRow& row : build.second)
        if (row.position >= 0) ++level.sub_row_count;
    level.is_sample = true;
    return build;
}

}  // namespace kvn
