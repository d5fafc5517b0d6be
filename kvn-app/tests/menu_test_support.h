/*
 * Turns plain lists of names into folder listings and opens them as menu levels that are laid out
 * and published, so a test can work on a level straight away. The listing's entries share one
 * parent path and are handed on as finished shared entries; opening a level takes that listing
 * over, then fills the level, measures its column, builds its rows and publishes it, in that
 * order. A config is needed before the layout, so opening a level supplies the default one if the
 * test has set none.
 */
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app/app_state.h"
#include "entry/menu_entry.h"
#include "levels/level_layout.h"
#include "levels/level_row.h"
#include "levels/menu_level.h"
#include "levels/levels.h"
#include "search/entry_search.h"
#include "app_test_support.h"

namespace kvn::test {

// A listing of `folder`; a name ending in "/" is a folder. `adjust` may change the entries
// before they are published.
inline FolderListing menu_listing(const std::filesystem::path& folder, const std::vector<std::string>& names,
                                  const std::function<void(std::vector<MenuEntry>&)>& adjust = {}) {
    auto parent = std::make_shared<const std::filesystem::path>(folder);
    std::vector<MenuEntry> entries;
    for (std::string name : names) {
        // "f/" becomes a folder named "f". A lone "/" has size 1 and stays a file, and an empty
        // name fails the size check before back() could read it.
        const bool folder_entry = name.size() > 1 && name.back() == '/';
        if (folder_entry) name.pop_back();
        MenuEntry entry = make_shared_entry(SharedPath(parent), name);
        entry.kind = folder_entry ? DisplayKind::folder : DisplayKind::file;
        entry.extension = ShortText(folder_entry ? std::string() : lowercase_extension(name));
        entries.push_back(std::move(entry));
    }
    // The last point at which entries can still be changed one by one. An empty function has to be
    // skipped, since calling it would throw.
    if (adjust) adjust(entries);
    FolderListing listing;
    listing.entries = make_shared_entries(std::move(entries));
    return listing;
}

// A stand-in for the menu window's font: names are as wide as `width` says.
inline std::shared_ptr<const NameMeasure> measure_names_by(std::function<float(std::string_view)> width) {
    class Measure final : public NameMeasure {
    public:
        explicit Measure(std::function<float(std::string_view)> f) : width_(std::move(f)) {}
        // The flag is ignored and a width is returned for every name, so the layout under test has
        // no unmeasured names to deal with.
        std::optional<float> name_width(std::string_view name, bool) const override { return width_(name); }

    private:
        std::function<float(std::string_view)> width_;
    };
    return std::make_shared<const Measure>(std::move(width));
}

// A count of 3 gives "Datei 0", "Datei 1" and "Datei 2"; zero gives an empty list.
inline std::vector<std::string> numbered_names(std::size_t count, std::string_view stem = "Datei ") {
    std::vector<std::string> names;
    names.reserve(count);
    for (std::size_t i = 0; i < count; ++i) names.push_back(std::string(stem) + std::to_string(i));
    return names;
}

// Raw and effective config get separate copies of the same values. Both are const, so a test
// changes a setting by cloning, editing and calling this again.
inline void set_menu_config(App& app, const Config& config) {
    app.run.raw_config = std::make_shared<const Config>(config);
    app.run.effective_config = std::make_shared<const Config>(config);
}

// Shows every entry of the listing, laid out and published like a loaded level.
inline MenuLevel& open_test_level(App& app, const std::filesystem::path& folder, FolderListing listing,
                                  RowBudget budget = RowBudget::all()) {
    if (!app.run.effective_config) set_menu_config(app, config_default_values());
    app.menu.levels().append_level(new_menu_level(folder, starting_level_width(app.menu.levels())));
    const std::size_t index = app.menu.levels().count() - 1;
    MenuLevel& level = app.menu.levels().at(index);
    level.listing = std::move(listing);
    for (std::uint32_t i = 0; i < level.listing.entries->size(); ++i) {
        // The visible list holds indexes into the entries, not entries; here it is 0, 1, 2 and so
        // on, with nothing filtered out.
        level.visible.push_back(i);
        if (entry_separator_text((*level.listing.entries)[i])) level.has_separators = true;
    }
    level.status_text = level.visible.empty() ? "(leer)" : "";
    level.column_width = level_column_width(app.menu.levels(), index, level);
    rebuild_level_rows(app.menu.levels(), index, budget);
    publish_level_row(app.menu.levels(), index);
    return app.menu.levels().at(index);
}

}  // namespace kvn::test
