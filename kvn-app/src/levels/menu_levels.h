#pragma once

// The open levels of the menu, the keyboard-active level, the in-place edit, the folded
// sections, the row metrics, the window's levels model, and the services the levels read.

#include <QImage>
#include <QPointF>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "levels/level_activity.h"
#include "levels/level_search.h"
#include "levels/menu_level.h"
#include "state/places.h"

namespace kvn {

class FolderCache;
class IconLoader;
class LevelsModel;
class MenuWindow;
struct RunState;

// The entry being renamed (or created) in place.
struct EditState {
    std::filesystem::path path;
    std::size_t level = 0;
    std::int32_t select_len = 0;  // bytes
};

// The sizes the levels are laid out with, in logical pixels.
struct MenuMetrics {
    float row_height = 24;
    float heading_height = 28;       // the level heading and the search bar
    float base_level_width = 300;    // width when widths do not follow the names
    // A child level starts this far after its parent's near edge, then the gap.
    float overlap_offset = std::numeric_limits<float>::infinity();
    float submenu_gap = 0;
    float workarea_height = 1000;    // of the work area last used
    float scroll_gap = 2;            // room beside a scroll bar
    std::uint32_t entries_per_line = 1;  // above 1 only in icon grids
    float scroll_bar_width = 15;     // the window's scroll-bar length
    float window_level_height = 0;   // height the window gives a level; 0: not known
    float window_height = 0;
    bool levels_from_bottom = false;  // the window anchors its levels at the bottom
    bool right_to_left = false;
    float icon_size = 18;
    float font_size = 13;
    float border_allowance = 2;
    bool touch_mode = false;  // touch input was seen: larger rows and scroll bars
};

// The icon key of an entry and whether a custom icon applies.
struct EntryIconKey {
    std::string key;
    bool custom = false;
};

// What the menu asks of parts built elsewhere. Each may stay empty: the menu then goes on
// without it (no icons, no refit, ...).
struct MenuHooks {
    std::function<std::optional<EntryIconKey>(const MenuEntry& entry, const MenuLevel& level)> icon_key;
    std::function<QImage(const std::string& key)> icon_cache_get;
    std::function<void(std::size_t level)> request_level_icons;
    std::function<void()> refit_menu_window;
    std::function<void()> relayout_level_columns;
    // Width of a display name in the window's font; an estimate is used without it.
    std::function<float(std::string_view name)> measure_name_width;
    std::function<std::size_t(bool is_root)> header_button_count;
    // Whether the folder has a stored manual order; the folder cache's stores answer without it.
    std::function<bool(const std::filesystem::path& folder)> has_manual_order;
    std::function<void(std::size_t level, bool reuse_slot)> close_levels_after;
    std::function<void(std::size_t level, bool keep_passes)> search_levels;
};

// The widest measured name of one listing under one configuration.
struct NameWidthMemo {
    std::weak_ptr<const void> entries;
    std::weak_ptr<const void> config;
    float width = 0;
};

// The open menu's levels: the bottom layer of the menu's state. Each folder above adds its
// own layer (placement, look, showing, keys); a function takes the lowest layer that has what
// it uses, so lower folders never see the upper ones.
struct MenuLevels {
    explicit MenuLevels(RunState& run_state) : run(run_state) {}
    MenuLevels(const MenuLevels&) = delete;
    MenuLevels& operator=(const MenuLevels&) = delete;

    RunState& run;
    std::shared_ptr<MenuWindow> menu_window;
    std::shared_ptr<FolderCache> folder_cache;
    // Entry icons: loads on worker threads, the cache and its queues.
    std::shared_ptr<IconLoader> icons;

    std::vector<MenuLevel> levels;
    std::optional<std::size_t> active_level;
    std::optional<EditState> edit;
    PathSet folded;  // paths of folded separators
    std::optional<std::filesystem::path> pending_start;  // program whose start is pending
    std::uint64_t load_counter = 0;  // app-wide load numbers
    MenuMetrics metrics;
    std::vector<float> top_offsets;  // per level, once known
    // The pointer's last place inside the menu window, in logical pixels (the window events
    // record it).
    std::optional<std::pair<float, float>> pointer_point;
    std::shared_ptr<LevelsModel> levels_model;
    std::vector<NameWidthMemo> name_widths;  // newest last, a few kept
    MenuHooks hooks;
    MenuSearchState search;
    // Loading, opening and selecting levels: timers, the hovered row, seams.
    LevelActivity activity;
};

}  // namespace kvn
