/*
 * Turns a level's visible entries into geometry and turns a point back into a row. Counted lines
 * give the number of columns, the columns give the width and the line layout, and the heights of
 * header, search line and footer serve both the sizing and the hit test, so that the two agree.
 * Column widths come from measuring a few candidate names; measured names, widest widths and line
 * counts are remembered on the menu or the level. rebuild_level_rows drops the level's cached
 * count and makes the layout anew, and expects the visible list and column_width to be set
 * already.
 */
#include "levels/level_layout.h"

#include <QQuickWindow>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "config/config.h"
#include "entry/name_estimate.h"
#include "globals/window_globals.h"
#include "level_ui/level_models.h"
#include "level_ui/line_layout.h"
#include "levels/entry_rows.h"
#include "levels/header_bar.h"
#include "levels/hidden_extensions.h"
#include "levels/level_row.h"
#include "levels/menu_level.h"
#include "levels/levels.h"
#include "lib/path_key.h"
#include "menu_window/menu_window.h"
#include "run/run_state.h"
#include "search/entry_search.h"

namespace kvn {

namespace {

// The setting is held between 50 and 300 percent, so the factor lies between 0.5 and 3: 20 gives
// 0.5 and 400 gives 3.
float layout_size_factor(const Config& config) {
    return static_cast<float>(std::clamp<std::uint32_t>(config.size_percent, 50, 300)) / 100.0f;
}

float layout_border_width(const Config& config) {
    const std::uint32_t pixels = config.border_width_pixels;
    // The setting does not map straight to pixels: 0 and 1 give no border, 2 gives 1, 3 gives 2
    // and anything above gives 3, before scaling. A setting of 3 at 150 percent makes round(1.5 ×
    // 2) = 3.
    const float c = pixels == 0 ? 0.0f : pixels <= 3 ? static_cast<float>(pixels - 1) : 3.0f;
    return std::round(layout_size_factor(config) * c);
}

float layout_allowed_height(const Levels& menu, const Config& config) {
    const auto& m = menu.metrics();
    const float percent = static_cast<float>(std::clamp<std::uint32_t>(config.height_max_percent, 20, 100));
    // Six rows are the least, whatever the percentage: with a work area of 1000, 20 percent and
    // rows of 40, the result is 240 and not 200.
    return std::max(m.workarea_height * percent / 100.0f, 6 * m.row_height);
}

// Where the search line and the function keys stand as the level draws them: an automatic one
// where the placement put it, by the edge the menu hangs from.
struct BarsBelow {
    bool search = false;
    bool keys = false;
};

BarsBelow bars_below(const Levels& menu, const Config& config) {
    const auto& window = menu.menu_window();
    // Without a window or its globals there is no placement to ask, and an automatic bar counts as
    // standing at the top.
    const MenuGlobals* shown = window && window->globals() ? window->globals()->menu_globals.get() : nullptr;
    const auto below = [](BarPosition position, bool placed_below) {
        return position == BarPosition::bottom || (position == BarPosition::automatic && placed_below);
    };
    return {below(config.search_bar_position, shown && shown->search_bar_at_bottom()),
            below(config.function_keys_position, shown && shown->function_keys_at_bottom())};
}

// One header row holds the title, the search line and the function keys, so any one of them
// standing at the top is enough to need it. The height and the first row's offset both ask here
// and so cannot disagree.
bool level_has_heading(const Levels& menu, const Config& config, bool is_root, bool search_row) {
    if (config.show_directory_title) return true;
    const BarsBelow below = bars_below(menu, config);
    if (search_row && config.show_search_bar && !below.search) return true;
    return !below.keys && header_button_count(config, is_root) > 0;
}

float layout_half_row(float row_height) { return std::ceil(row_height / 2); }

// Rounds up: 7 by 3 gives (7 + 2) / 3 = 3. A divisor of 0 returns `a` undivided.
std::uint32_t layout_ceil_div(std::uint32_t a, std::uint32_t b) { return b == 0 ? a : (a + b - 1) / b; }

// The content extent of a level as laid out now, without the level-0 minimum.
float level_extent(const Levels& menu, std::size_t index, std::pair<std::uint32_t, std::uint32_t> counts,
                   const MenuLevel& level) {
    auto [lines, separator_lines] = counts;
    // Over several columns the lines are shared out and dividers take a full row like entries, so
    // their half-height count is cleared: 25 lines in 3 columns are 9 full lines.
    if (level.columns >= 2) {
        lines = layout_ceil_div(lines, level.columns);
        separator_lines = 0;
    }
    return level_content_extent(menu, lines, separator_lines, level.notice_space, index == 0,
                                level_shows_search_row(level)) +
           level_notice_extra(level);
}

float content_height_from(const Levels& menu, std::size_t index, std::pair<std::uint32_t, std::uint32_t> counts,
                          const MenuLevel& level) {
    float height = level_extent(menu, index, counts, level);
    // Only the first level has a minimum height, a share of the work area that is capped at the
    // whole of it.
    if (index == 0) {
        const Config& config = menu_config(menu);
        const auto percent = static_cast<float>(std::min<std::uint32_t>(config.height_min_percent, 100));
        height = std::max(height, menu.metrics().workarea_height * percent / 100.0f);
    }
    return height;
}

// Measuring a name lays out the window's measuring row: a refilled level must not do that
// again for every name it showed before.
std::unordered_map<std::string, float>* measured_names_for(Levels& menu, const void* measurer, bool folder) {
    MeasuredNames& memo = menu.measured_names();
    const std::weak_ptr<const void> config = menu.run().effective_config;
    // Comparing owners tells configurations apart by their shared ownership and not by address, so
    // a new one that happens to lie where a freed one was is not taken for it.
    const bool same_config =
        !memo.config.expired() && !memo.config.owner_before(config) && !config.owner_before(memo.config);
    constexpr std::size_t most_names = 20000;
    const MenuMetrics& metrics = menu.metrics();
    // Widths hold for one configuration, measurer, font size and icon size. When one of these
    // changes, or folders and files together pass the limit, both maps are emptied at once and not
    // entry by entry.
    if (!same_config || memo.measurer != measurer || memo.font_size != metrics.font_size ||
        memo.icon_size != metrics.icon_size || memo.folders.size() + memo.files.size() > most_names) {
        memo.folders.clear();
        memo.files.clear();
        memo.config = config;
        memo.measurer = measurer;
        memo.font_size = metrics.font_size;
        memo.icon_size = metrics.icon_size;
    }
    // Without a living configuration nothing ties the widths to a state, so the caller gets no map
    // and measures each time.
    if (memo.config.expired()) return nullptr;
    return folder ? &memo.folders : &memo.files;
}

float measure_shown_name(Levels& menu, std::string_view name, bool folder) {
    // The measurer's address serves as its identity in the memo. A name measure set on the menu
    // comes before the window, and null means that nobody can measure yet.
    const void* measurer = menu.name_measure() ? static_cast<const void*>(menu.name_measure().get())
                           : menu.menu_window() && menu.menu_window()->window()
                               ? static_cast<const void*>(menu.menu_window().get())
                               : nullptr;
    auto* known = measurer ? measured_names_for(menu, measurer, folder) : nullptr;
    if (known) {
        if (const auto found = known->find(std::string(name)); found != known->end()) return found->second;
    }
    // Measured as the row shows it: a line break there is a blank, not the end of the line.
    const QString shown = entry_row_text(name);
    std::optional<float> measured;
    if (menu.name_measure()) {
        const QByteArray shown_bytes = shown.toUtf8();
        measured = menu.name_measure()->name_width(std::string_view(shown_bytes.constData(),
                                                                    static_cast<std::size_t>(shown_bytes.size())),
                                                   folder);
    } else if (measurer) {
        if (const auto width = menu.menu_window()->model().measure_entry(shown, folder))
            measured = static_cast<float>(*width);
    }
    if (measured) {
        // Only a real measurement is remembered. An estimate is not, so the name is measured
        // properly as soon as something can do it.
        if (known) known->emplace(std::string(name), *measured);
        return *measured;
    }
    // Nothing to ask: about one average character per unit.
    return estimate_name_width(name, folder) * 8.0f * layout_size_factor(menu_config(menu));
}

enum class LevelText : std::uint8_t { title, status };

// The width a level needs to show its header's title or its status line whole; 0 when nothing
// can measure it.
float measure_level_line(Levels& menu, const std::string& text, LevelText line) {
    if (text.empty()) return 0;
    std::optional<double> measured;
    if (const auto& measure = menu.name_measure()) {
        measured = line == LevelText::title ? measure->title_width(text) : measure->status_width(text);
    } else if (menu.menu_window() && menu.menu_window()->window()) {
        auto& model = menu.menu_window()->model();
        const QString shown = entry_row_text(text);
        measured = line == LevelText::title ? model.measure_title(shown, false) : model.measure_status(shown);
    }
    return measured ? static_cast<float>(*measured) : 0.0f;
}

// The user's name for the entry comes first, then the entry's display name, then the file name
// with or without its extension. The view borrows its text, so it must be used before the
// overrides or the listing change.
std::string_view shown_name_view(Levels& menu, const MenuEntry& entry, HideExtensionMemo& memo) {
    if (!menu.run().entry_overrides.empty()) {
        if (const auto found = menu.run().entry_overrides.find(entry_path(entry));
            found != menu.run().entry_overrides.end() && !found->second.name.empty())
            return found->second.name;
    }
    if (entry.display_name()) return *entry.display_name();
    return entry_display_name(entry, hide_extension_cached(menu, memo, entry));
}

// The names of entries under `folder` that the user renamed (entry overrides), as block filter
// hashes: a block that may hold one of them is read name by name.
struct OverriddenNames {
    SharedPath folder;
    std::vector<std::uint64_t> hashes;
};

const std::vector<std::uint64_t>& overridden_name_hashes(const Levels& menu, const SharedPath& folder,
                                                         OverriddenNames& memo) {
    // Only the last folder is remembered, which suits blocks of one folder following one another.
    // The returned reference is overwritten by the next call for another folder.
    if (memo.folder == folder) return memo.hashes;
    memo.folder = folder;
    memo.hashes.clear();
    for (const auto& [path, item] : menu.run().entry_overrides) {
        // Overrides that only set an icon do not change a name's width and are left out.
        if (!item.name.empty() && same_path(path.parent_path(), *folder))
            memo.hashes.push_back(EntryBlock::name_hash(path.filename().string()));
    }
    return memo.hashes;
}

// Finds the widest shown name in two passes: cheap estimates pick a few candidates, and only those
// are measured. The whole listing counts and not just the visible rows, so a search does not
// change the result. The level must have a listing, as its entries are read without a check.
float widest_name_width(Levels& menu, const MenuLevel& level) {
    auto& memos = menu.name_widths();
    const std::weak_ptr<const void> entries_id = level.listing.entries;
    const std::weak_ptr<const void> config_id = menu.run().effective_config;
    // Two weak pointers are the same when neither orders before the other by owner; this also
    // holds for expired ones, so an old memo never matches a new listing.
    const auto same = [](const std::weak_ptr<const void>& a, const std::weak_ptr<const void>& b) {
        return !a.owner_before(b) && !b.owner_before(a);
    };
    for (const auto& memo : memos)
        if (same(memo.entries, entries_id) && same(memo.config, config_id)) return memo.width;

    struct Candidate {
        float estimate;
        std::string_view name;  // into the listing or the overrides, which the loop leaves alone
        bool folder;
    };
    std::vector<Candidate> candidates;
    HideExtensionMemo hide_memo;
    OverriddenNames overridden;
    // Each block knows its widest names by the estimate; only a block it cannot answer for
    // (dividers, mixed folders, renamed entries) is read name by name.
    for (const auto& block : level.listing.entries->blocks()) {
        const std::span<const MenuEntry> entries = block->entries;
        const BlockWideNames& wide = block->wide_names();
        bool whole = !wide.complete;
        if (!whole && !menu.run().entry_overrides.empty()) {
            // The filter works on hashes, and a false match only costs reading the block name by
            // name; the width stays right.
            for (const std::uint64_t hash : overridden_name_hashes(menu, entries.front().parent, overridden))
                whole = whole || block->may_hold(hash);
        }
        if (whole) {
            for (const auto& entry : entries) {
                // Dividers and entries that appear only in search results take no part in the
                // width.
                if (entry.only_in_search || entry_separator_text(entry)) continue;
                const std::string_view name = shown_name_view(menu, entry, hide_memo);
                const bool folder = entry.kind != DisplayKind::file;
                candidates.push_back({estimate_name_width(name, folder), name, folder});
            }
            continue;
        }
        // One answer is enough for the whole block, so its first entry is asked; it selects which
        // of the two prepared lists of wide names applies.
        const bool hidden = hide_extension_cached(menu, hide_memo, entries.front());
        for (const auto& named : (hidden ? wide.without_extensions : wide.with_extensions).view()) {
            const MenuEntry& entry = entries[named.at];
            candidates.push_back({named.estimate, shown_name_view(menu, entry, hide_memo), entry.kind != DisplayKind::file});
        }
    }
    float width = 0;
    if (!candidates.empty()) {
        float largest = 0;
        for (const auto& c : candidates) largest = std::max(largest, c.estimate);
        // Estimates are rough, so those near the largest stay in and only the clearly shorter are
        // dropped: with a largest of 40, everything below 30 goes.
        std::erase_if(candidates, [&](const Candidate& c) { return c.estimate < 0.75f * largest; });
        constexpr std::size_t measured = BlockWideNames::kept;
        if (candidates.size() > measured) {
            // Only the leading candidates need to be in order, as the rest are cut off straight
            // after; this avoids sorting them all.
            std::partial_sort(candidates.begin(), candidates.begin() + measured, candidates.end(),
                              [](const Candidate& a, const Candidate& b) { return a.estimate > b.estimate; });
            candidates.resize(measured);
        }
        for (const auto& c : candidates) width = std::max(width, measure_shown_name(menu, c.name, c.folder));
    }
    memos.push_back({entries_id, config_id, width});
    // Holds the last eight pairs of listing and configuration; the ninth pushes out the oldest.
    if (memos.size() > 8) memos.erase(memos.begin());
    return width;
}

}  // namespace

bool level_shows_search_row(const MenuLevel& level) {
    return !level.search_text.empty() || !level.composition_text.empty() || level.search_open;
}

float starting_level_width(const Levels& menu) {
    const Config& config = menu_config(menu);
    if (!config.width_fit_names || config.icon_only) return menu.metrics().base_level_width;
    const float s = layout_size_factor(config);
    const auto lo = static_cast<float>(std::clamp<std::uint32_t>(config.width_min_percent, 50, 300));
    const auto hi = static_cast<float>(std::clamp<std::uint32_t>(config.width_max_percent, 50, 300));
    // The maximum wins when the two settings cross: at size 1, a minimum of 200 and a maximum of
    // 100 percent give min(600, 300) = 300. In the usual order, 80 and 200 give 240.
    return std::min(s * 300 * lo / 100, s * 300 * hi / 100);
}

float level_fit_width(Levels& menu, const MenuLevel& level) {
    // A level that has no listing yet asks for no width.
    return level.listing.entries ? widest_name_width(menu, level) : 0;
}

// As HeaderButtons.qml lays the keys out in 32 px slots grown or shrunk by the size setting
// alone: in the header beside the search key, 10 px from the edge and as far from the keys as
// they are from one another; in the footer with 4 px of the size at both ends of their row.
float function_keys_width(std::size_t keys, float size_factor, float border, bool at_bottom, bool search_shown) {
    if (keys == 0) return 0;
    const float s = size_factor;
    const float slots = 32 * static_cast<float>(keys);
    if (at_bottom) return 2 * border + (slots + 8) * s;
    // Four keys at size 1 with a border of 1 need 2 + 42 + 132 = 176 beside the search key, and 2
    // + 136 = 138 in the footer. The 10 px to the edge are not multiplied by the size.
    return 2 * border + (search_shown ? 10 + 32 * s : 0) + (slots + 4) * s;
}

namespace {

float level_keys_width(const Levels& menu, const Config& config, bool first_level) {
    return function_keys_width(header_button_count(config, first_level), layout_size_factor(config),
                               layout_border_width(config), bars_below(menu, config).keys, config.show_search_bar);
}

}  // namespace

// Gives the width of one column, using the column count the level has at the time of the call.
// Names count in full per column, while the title and the keys stretch over all columns and are
// divided by their number.
float level_column_width(Levels& menu, std::size_t index, const MenuLevel& level) {
    const Config& config = menu_config(menu);
    const float base = menu.metrics().base_level_width;
    if (!config.width_fit_names || config.icon_only) return base;
    float needed = widest_name_width(menu, level);
    const float columns = static_cast<float>(std::max<std::uint32_t>(level.columns, 1));
    // A deeper level is as wide as what it shows, its title too; the first level's width is the
    // menu's, and its title takes a shorter form or is cut.
    if (index > 0 && config.show_directory_title) {
        // A title of 600 over two columns asks only 300 of each.
        needed = std::max(needed, std::ceil(measure_level_line(menu, level.title, LevelText::title)) / columns);
    }
    // Never so narrow that the function keys lie over one another.
    needed = std::max(needed, std::ceil(level_keys_width(menu, config, index == 0)) / columns);
    // A level without rows shows why ("Nicht lesbar: …") in their place.
    if (level.visible.empty())
        needed = std::max(needed, std::ceil(measure_level_line(menu, level.status_text, LevelText::status)));
    // The base width is the upper limit and wins over everything needed: with 500 needed, a start
    // of 240 and a base of 400, the result is 400.
    return std::min(std::max(needed, starting_level_width(menu)), base);
}

// Returns all lines and, as a part of them, the lines of dividers without a label, which are drawn
// half as tall. At least one entry per line is assumed, so 0 cannot divide.
std::pair<std::uint32_t, std::uint32_t> count_level_lines(const MenuLevel& level, std::uint32_t entries_per_line) {
    const std::uint32_t per_line = std::max<std::uint32_t>(entries_per_line, 1);
    const auto count = [per_line](auto&& for_each_entry) {
        std::uint32_t lines = 0;
        std::uint32_t separator_lines = 0;
        std::uint32_t fill = 0;
        const auto add_entry = [&](const MenuEntry* entry) {
            const auto label = entry ? entry_separator_text(*entry) : std::nullopt;
            if (label) {
                // A divider closes a line that is only partly filled and takes one of its own.
                // With 3 per line, two entries, a blank divider and four entries make 1 + 1 + 2 =
                // 4 lines, one of them a separator line.
                if (fill > 0) ++lines;
                ++lines;
                if (label->empty()) ++separator_lines;
                fill = 0;
                return;
            }
            if (++fill >= per_line) {
                ++lines;
                fill = 0;
            }
        };
        // `run` entries that are no dividers, one after the other.
        const auto add_plain_run = [&](std::uint32_t run) {
            // Does for a whole run what add_entry does one by one: with 2 already on the line, 3
            // per line and a run of 7, the 9 entries fill three lines and leave none over.
            fill += run;
            lines += fill / per_line;
            fill %= per_line;
        };
        for_each_entry(add_entry, add_plain_run);
        if (fill > 0) ++lines;
        return std::pair{lines, separator_lines};
    };
    // While the level shows search hits (it holds passes), none of them is a separator, nor in
    // a level without dividers: no need to look at every row of a large folder.
    const auto shown = !level.search_hits.empty() || !level.has_separators
        ? std::pair{layout_ceil_div(static_cast<std::uint32_t>(level.visible.size()), per_line), 0u}
        : count([&](auto&& add, auto&&) {
              for (const auto number : level.visible) add(level_entry_by_number(level, number));
          });
    if (level.search_text.empty() || !level.listing.entries) return shown;
    // A level does not shrink while its search filters it (a plain separator counts half). The
    // whole listing's count is kept per listing, so typing does not walk it for every letter.
    auto& memo = level.whole_line_count_memo;
    const std::shared_ptr<const void> listing = level.listing.entries;
    // The memo is good only for this very listing and this number per line; another listing or a
    // changed grid counts afresh.
    const bool same_listing = !memo.listing.expired() && !memo.listing.owner_before(listing) &&
                              !listing.owner_before(memo.listing);
    if (!same_listing || memo.entries_per_line != per_line) {
        const auto whole = count([&](auto&& add, auto&& add_plain_run) {
            for (const auto& block : level.listing.entries->blocks()) {
                // A plain block is added by its size alone, without a look at its entries. The
                // others are read one by one, leaving out what only a search shows.
                if (block->plain) {
                    add_plain_run(static_cast<std::uint32_t>(block->entries.size()));
                    continue;
                }
                for (const auto& entry : block->entries)
                    if (!entry.only_in_search) add(&entry);
            }
        });
        memo = {listing, per_line, whole.first, whole.second};
    }
    const std::pair whole{memo.lines, memo.separator_lines};
    // Weighs in half rows: 10 lines with 4 blank dividers weigh 16 and 9 full lines weigh 18, so
    // the second is the taller although it has fewer lines.
    const auto weight = [](std::pair<std::uint32_t, std::uint32_t> c) { return 2 * c.first - c.second; };
    return weight(whole) > weight(shown) ? whole : shown;
}

// One count is cached, for one number of entries per line; asking with another number replaces it.
// Whoever changes the visible entries must reset the cache, or the old count comes back.
std::pair<std::uint32_t, std::uint32_t> level_line_count(MenuLevel& level, std::uint32_t entries_per_line) {
    const auto& cache = level.line_count_cache;
    if (cache && cache->entries_per_line == entries_per_line) return {cache->lines, cache->separator_lines};
    const auto counts = count_level_lines(level, entries_per_line);
    level.line_count_cache = MenuLevel::LineCount{entries_per_line, counts.first, counts.second};
    return counts;
}

float level_content_extent(const Levels& menu, std::uint32_t lines, std::uint32_t separator_lines, bool notice_space,
                           bool is_root, bool search_row) {
    const Config& config = menu_config(menu);
    const auto& m = menu.metrics();
    // The header, the bottom search line and the footer keys are a row tall, as the level draws
    // them; a heading tall they agreed with it only at the default row height.
    const float top = level_has_heading(menu, config, is_root, search_row) ? m.row_height + 15 : 4;
    // The unsigned subtraction is guarded, so more separator lines than lines give 0 and do not
    // wrap round to a huge count.
    const auto full = static_cast<float>(lines >= separator_lines ? lines - separator_lines : 0);
    // The body is never less than one row, which leaves an empty level room for its status text.
    // Ten lines with 2 blank dividers at a row height of 25 make 8 × 25 + 2 × 13 = 226.
    const float body = std::max(full * m.row_height + layout_half_row(m.row_height) * static_cast<float>(separator_lines),
                                m.row_height);
    return top + 2 * layout_border_width(config) + body + 4 + bottom_search_bar_height(menu, search_row) +
           level_footer_extra(menu, is_root, notice_space, search_row);
}

// Distance from the level's upper edge to its list. It uses the same heading test as
// level_content_extent, with 17 and 6 against 15 and 4 there, so a change to the header's height
// concerns both.
float level_top_offset(const Levels& menu, bool is_root, bool search_row) {
    const Config& config = menu_config(menu);
    const float top = level_has_heading(menu, config, is_root, search_row) ? menu.metrics().row_height + 17 : 6;
    return top + layout_border_width(config);
}

float bottom_search_bar_height(const Levels& menu, bool search_row) {
    const Config& config = menu_config(menu);
    // Takes room only while the search row is shown, switched on in the settings and standing
    // below; otherwise it is part of the header or absent.
    if (search_row && config.show_search_bar && bars_below(menu, config).search)
        return menu.metrics().row_height + 6;
    return 0;
}

// The cases are ranked: function keys below need a whole row, a count line or the icon-only view
// 20, and so does a notice. Only when none of these applies do the search line, the scroll bar and
// the feedback key decide.
float level_footer_extra(const Levels& menu, bool is_root, bool notice_space, bool search_row) {
    const Config& config = menu_config(menu);
    if (bars_below(menu, config).keys && header_button_count(config, is_root) > 0)
        return menu.metrics().row_height + 4;
    if (config.show_count_of_elements_below || config.icon_only) return 20;
    if (!notice_space) {
        if (bottom_search_bar_height(menu, search_row) > 0) return 0;
        // The feedback key stands 16 px above the level's foot, whatever the size: the room it
        // has at the default size, where a footer narrowed with the size put it over the last row.
        const float key_room = is_root && config.show_function_key_feedback ? 15.0f : 0.0f;
        return std::max(menu.metrics().scroll_bar_width, key_room);
    }
    return 20;
}

// A negative value counts as no extra height.
float level_notice_extra(const MenuLevel& level) { return std::max(level.notice_extra, 0.0f); }

// Spreads a list over columns only when it would not fit the allowed height. It works for one
// entry per line; a grid already sets entries side by side and stays at one column.
std::uint32_t level_column_count(const Levels& menu, std::size_t index, MenuLevel& level) {
    const Config& config = menu_config(menu);
    const auto& m = menu.metrics();
    if (m.entries_per_line > 1 || config.columns_max < 2) return 1;
    const auto [lines, separator_lines] = level_line_count(level, 1);
    const float needed = static_cast<float>(lines - separator_lines) * m.row_height +
                         layout_half_row(m.row_height) * static_cast<float>(separator_lines);
    // The height of a one-row level less that row is what header, borders and footer take. The
    // search row is assumed shown, so opening the search does not change the number of columns.
    const float room =
        layout_allowed_height(menu, config) - (level_content_extent(menu, 1, 0, level.notice_space, index == 0, true) - m.row_height);
    if (room >= needed) return 1;
    const float row_height = std::max(m.row_height, 1.0f);
    // With 800 allowed and 55 taken by the frame, 745 remain; rows of 25 give 29 per column, so 70
    // lines need 3 columns, if columns_max allows them. At least one row per column avoids
    // dividing by zero.
    const auto per_column = static_cast<std::uint32_t>(std::max(std::floor(room / row_height), 1.0f));
    if (lines == 0) return 1;
    return std::min(layout_ceil_div(lines, per_column), config.columns_max);
}

float level_content_height(const Levels& menu, std::size_t index, MenuLevel& level) {
    return content_height_from(menu, index, level_line_count(level, menu.metrics().entries_per_line), level);
}

float level_content_height(const Levels& menu, std::size_t index, const MenuLevel& level) {
    const std::uint32_t per_line = menu.metrics().entries_per_line;
    const auto& cache = level.line_count_cache;
    // A const level cannot store the count: the cached one is used when it fits the number per
    // line, else the lines are counted again on each call.
    const auto counts = cache && cache->entries_per_line == per_line
                            ? std::pair{cache->lines, cache->separator_lines}
                            : count_level_lines(level, per_line);
    return content_height_from(menu, index, counts, level);
}

float level_scrollbar_allowance(const Levels& menu, std::size_t index, MenuLevel& level) {
    // Taken without the first level's minimum height, since only the content itself can overflow.
    // It reads level.columns, so the columns must be set before this is asked.
    const float extent = level_extent(menu, index, level_line_count(level, menu.metrics().entries_per_line), level);
    if (extent <= layout_allowed_height(menu, menu_config(menu))) return 0;
    return menu.metrics().scroll_gap + menu.metrics().scroll_bar_width;
}

std::string entry_shown_name(Levels& menu, const MenuEntry& entry) {
    // The memo lives for this call only. A loop over many entries should pass its own to the other
    // overload, so that answers about hidden extensions are reused.
    HideExtensionMemo memo;
    return entry_shown_name(menu, entry, memo);
}

std::string entry_shown_name(Levels& menu, const MenuEntry& entry, HideExtensionMemo& memo) {
    return std::string(shown_name_view(menu, entry, memo));
}

float entry_name_width(Levels& menu, const MenuEntry& entry) {
    // Dividers and search-only entries give 0, as widest_name_width leaves them out too; a single
    // entry's width can thus be compared with the level's.
    if (entry.only_in_search || entry_separator_text(entry)) return 0;
    return measure_shown_name(menu, entry_shown_name(menu, entry), entry.kind != DisplayKind::file);
}

void rebuild_level_rows(Levels& menu, std::size_t index, RowBudget budget) {
    if (index >= menu.count()) return;
    auto& level = menu.at(index);
    const auto& m = menu.metrics();
    // The entry counts follow the rows shown, which whoever changed them dropped; the lines
    // follow the layout made here.
    level.line_count_cache.reset();
    // The order counts: the columns come first because the scroll bar allowance on the next line
    // works out the extent with them.
    level.columns = level_column_count(menu, index, level);
    level.width = static_cast<float>(level.columns) * level.column_width + level_scrollbar_allowance(menu, index, level);

    const auto total = static_cast<std::uint32_t>(level.visible.size());
    LineLayout layout;
    if (level.columns >= 2) {
        const auto lines = level_line_count(level, 1).first;
        // The first number is the entries, the second the lines per column: 70 lines in 3 columns
        // make 24. While a search filters the level, the count may be the whole listing's, so the
        // columns keep their length.
        layout = InterleavedLines{total, std::max<std::uint32_t>(layout_ceil_div(lines, level.columns), 1), m.row_height};
    } else if (!level.has_separators) {
        // Without dividers all lines are alike and can be computed from the total, so no list of
        // lines has to be stored.
        layout = GridLines{total, m.entries_per_line, m.row_height};
    } else {
        const auto separator = [&](std::size_t row) {
            const MenuEntry* entry = level_entry_at(level, row);
            return entry ? entry_separator_text(*entry) : std::nullopt;
        };
        // Dividers break the regular grid, so each line is stored. The second callback reads the
        // label without checking it and relies on being asked only about rows that the first one
        // accepted.
        layout = build_stored_lines(
            level.visible.size(), m.entries_per_line, m.row_height,
            [&](std::size_t row) { return separator(row).has_value(); },
            [&](std::size_t row) { return !separator(row)->empty(); });
    }
    // A line across several columns shows rows from distant parts of the list, so a first batch
    // from its start would not fill the view; all rows are built at once then.
    const auto batch = level.columns >= 2 ? std::nullopt : budget.first_batch;
    // A grid of the same shape keeps its lines: the rows in view take only their new entries.
    refill_line_layout(*level.lines_model, *level.steps_model, std::move(layout),
                       [&] { start_entry_rows(menu, index, batch); });
}

std::size_t rows_in_height(const Levels& menu, float height) {
    const MenuMetrics& metrics = menu.metrics();
    const double lines = std::ceil(std::max(height, 0.0f) / std::max(metrics.row_height, 1.0f)) + 1;
    const double product = lines * std::max<std::uint32_t>(metrics.entries_per_line, 1) *
                           std::max<std::uint32_t>(menu_config(menu).columns_max, 1);
    // Worked out in floating point and capped before the cast, so extreme sizes cannot overflow
    // the integer. columns_max stands in for the real column count, which makes the result an
    // upper estimate.
    return static_cast<std::size_t>(std::min(product, 1e9));
}

std::size_t first_row_batch(const Levels& menu) {
    const MenuMetrics& metrics = menu.metrics();
    // The window's own level height is used once it is known; until then the whole work area
    // stands in for it.
    return rows_in_height(menu, metrics.window_level_height > 0 ? metrics.window_level_height : metrics.workarea_height);
}

RowBudget screenful_row_budget(const Levels& menu, const MenuLevel& level) {
    constexpr std::size_t large_rows = 5001;
    constexpr std::size_t min_batch = 300;
    // Up to 5000 rows are built in one go. Above that the first batch is a screenful but at least
    // 300: for 6000 rows with 60 on a screen it is 300.
    if (level.visible.size() < large_rows) return RowBudget::all();
    return RowBudget{std::max(min_batch, rows_in_height(menu, menu.metrics().workarea_height))};
}

std::optional<std::size_t> level_under_x(const Levels& menu, double x) {
    const auto& levels = menu.shown();
    // Searched from the deepest level back, so where levels overlap the deeper one is found. The
    // right edge is excluded, so two levels that touch do not both claim the same x.
    for (std::size_t i = levels.size(); i-- > 0;) {
        if (x >= levels[i].x && x < levels[i].x + levels[i].width) return i;
    }
    return std::nullopt;
}

// Finds the level by x, takes off its top and header, finds the line by y and then the column by
// x. Once a level covers x the search ends there: a point on its header, footer or margin gives no
// row and does not fall through to a level beneath.
std::optional<LevelRowHit> point_to_level_row(const Levels& menu, float x, float y) {
    const auto& levels = menu.shown();
    const auto& m = menu.metrics();
    const Config& config = menu_config(menu);
    const float b = layout_border_width(config);
    for (std::size_t i = levels.size(); i-- > 0;) {
        const MenuLevel& level = levels[i];
        if (!(x >= level.x && x < level.x + level.width)) continue;
        const bool root = i == 0;
        const bool search_row = level_shows_search_row(level);
        float height = level_content_height(menu, i, level);
        // A level is drawn no taller than the window allows, so the footer must be looked for at
        // the capped height.
        if (m.window_level_height > 0) height = std::min(height, m.window_level_height);
        // When levels hang from the bottom, the anchor is measured up from there: window height
        // 1000, anchor 20 and height 300 put the top at 680.
        const float top = m.levels_from_bottom ? m.window_height - level.anchor_y - height : level.anchor_y;
        const float y1 = y - top;
        if (y1 < level_top_offset(menu, root, search_row)) return std::nullopt;
        if (y1 >= height - (bottom_search_bar_height(menu, search_row) +
                            level_footer_extra(menu, root, level.notice_space, search_row) +
                            level_notice_extra(level) + b) - 2)
            return std::nullopt;
        // An offset kept on the menu for this level comes before the computed one, which serves
        // only when there is none.
        const float offset = i < menu.top_offsets().size() ? menu.top_offsets()[i] : level_top_offset(menu, root, search_row);
        const float y2 = y1 - offset;
        if (y2 < 0 || !level.layout) return std::nullopt;
        const LineLayout& layout = level.layout->layout;
        std::optional<LevelLine> line;
        if (const auto* stored = std::get_if<StoredLines>(&layout)) {
            // Stored lines differ in height, so they are walked in order of y and the last one
            // starting at or above the point is kept. The other two layouts have equal lines and
            // need only a division.
            for (const auto& candidate : stored->lines) {
                if (candidate.y > y2) break;
                line = candidate;
            }
        } else if (const auto* grid = std::get_if<GridLines>(&layout)) {
            line = line_of_level(layout, static_cast<std::size_t>(std::floor(y2 / std::max(grid->line_height, 1.0f))));
        } else if (const auto* il = std::get_if<InterleavedLines>(&layout)) {
            line = line_of_level(layout, static_cast<std::size_t>(std::floor(y2 / std::max(il->line_height, 1.0f))));
        }
        // Confirms that the point lies within the line's height; below the last line, or with no
        // line found, there is no row.
        if (!line || !(line->y <= y2 && y2 < line->y + line->height)) return std::nullopt;
        std::int64_t column = 0;
        const MenuEntry* first = level_entry_at(level, line->first);
        if (std::holds_alternative<InterleavedLines>(layout)) {
            // A line of several columns holds a row of each, at the columns the window lays out
            // (LevelBodyBase.qml): the list less its margins and the scroll bar's column.
            const bool scrolls = level_scrollbar_allowance(menu, i, const_cast<MenuLevel&>(level)) > 0;
            const float gap = config.icon_only ? 0.0f : config.menu_style == MenuStyle::retro ? 2.0f : 5.0f;
            const float bar = scrolls ? m.scroll_bar_width + 4 - gap : 0;
            // With a width of 640, a border of 1, no scroll bar and 2 columns, a cell is (640 − 4)
            // / 2 = 318 wide; a point 400 to the right of `left` falls in column 1.
            const float cell = (level.width - 2 * (b - 1) - bar - 4) / static_cast<float>(std::max<std::uint32_t>(level.columns, 1));
            if (cell <= 0) return std::nullopt;
            const float left = level.x + (b - 1) + 2 + (m.right_to_left ? bar : 0);
            column = static_cast<std::int64_t>(std::floor((x - left) / cell));
        } else if (config.icon_only && !(first && entry_separator_text(*first))) {
            // The level is passed as mutable only because the line count may be cached on the way.
            // The bar shifts the cells only in a right-to-left layout, where it stands on the
            // left.
            const float a = m.right_to_left ? level_scrollbar_allowance(menu, i, const_cast<MenuLevel&>(level)) : 0;
            // The 16 are the 8 px margins on both sides, of which the left one is taken off again
            // below. A divider does not come here: it spans its line and keeps column 0.
            const float cell = (level.width - a - 16 - 2 * b) / static_cast<float>(std::max<std::uint32_t>(m.entries_per_line, 1));
            if (cell <= 0) return std::nullopt;
            column = static_cast<std::int64_t>(std::floor((x - level.x - 8 - b - a) / cell));
        }
        // Refuses the left margin, which gives a negative column, and the blank cells after the
        // last entry of a short line.
        if (column < 0 || column >= line->count) return std::nullopt;
        // The same stepping as in the layout: a line starting at row 2 with a stride of 24 has row
        // 26 in column 1.
        return LevelRowHit{i, static_cast<std::int32_t>(line->first + column * line->stride)};
    }
    return std::nullopt;
}

}  // namespace kvn
