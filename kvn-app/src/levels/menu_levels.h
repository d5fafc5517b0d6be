#pragma once

// The open levels of the menu, the keyboard-active level, the in-place edit, the folded
// sections, the row metrics, the window's levels model, the services the levels read, and what
// the levels ask of the layers above them.

#include <QObject>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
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
struct MenuEntry;
struct RunState;

// The entry being renamed in place.
struct EditState {
    std::filesystem::path path;
    std::size_t level = 0;
    std::int32_t select_len = 0;  // bytes
    // The end of the file name the field does not show (a hidden extension); kept on rename.
    std::string hidden_suffix;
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

// Test seam: the width a row needs to show a display name whole, and the width a deeper
// level's header needs to show its title whole. The program asks the menu window's measuring
// row and title line (none set here); a test without a window puts a stand-in in
// `MenuLevels::name_measure`.
class NameMeasure {
public:
    virtual ~NameMeasure() = default;
    // Logical pixels; none when nothing can measure (the levels then estimate the width).
    virtual std::optional<float> name_width(std::string_view name, bool folder) const = 0;
    // Logical pixels; none when nothing can measure (the title then does not size the level).
    virtual std::optional<float> title_width(std::string_view) const { return std::nullopt; }
};

// The widest measured name of one listing under one configuration.
struct NameWidthMemo {
    std::weak_ptr<const void> entries;
    std::weak_ptr<const void> config;
    float width = 0;
};

// Measured name widths under one configuration and one measurer: a level that takes a new
// listing measures only the names it has not measured before.
struct MeasuredNames {
    std::weak_ptr<const void> config;
    const void* measurer = nullptr;
    float font_size = 0;
    float icon_size = 0;
    std::unordered_map<std::string, float> folders;
    std::unordered_map<std::string, float> files;
};

// The open menu's levels: the bottom layer of the menu's state. Each folder above adds its
// own layer (notices, undo, showing); a function takes the lowest layer that has what
// it uses, so lower folders never see the upper ones. What the levels need done above them
// they ask through the pure virtual methods below: the menus' controller answers them, the
// placement's through the placement.
struct MenuLevels {
    explicit MenuLevels(RunState& run_state) : run(run_state) {}
    MenuLevels(const MenuLevels&) = delete;
    MenuLevels& operator=(const MenuLevels&) = delete;
    virtual ~MenuLevels() = default;

    RunState& run;
    std::shared_ptr<MenuWindow> menu_window;
    std::shared_ptr<FolderCache> folder_cache;
    // Entry icons: loads on worker threads, the cache and its queues.
    std::shared_ptr<IconLoader> icons;
    std::shared_ptr<const NameMeasure> name_measure;  // none: the menu window's measuring row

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
    MeasuredNames measured_names;
    MenuSearchState search;
    // Loading, opening and selecting levels: timers, the hovered row.
    LevelActivity activity;

    // The menus' controller: timers and work posted from threads for the levels are bound to
    // it, so that they are dropped once it is gone.
    virtual QObject& post_target() = 0;

    // What the levels ask of the placement.
    // The columns of the open levels again (widths or levels changed).
    virtual void relayout_columns() = 0;
    // The window placed and sized again around the levels.
    virtual void refit_menu_window() = 0;

    // What the levels ask of the showing of the menu.
    virtual bool menu_is_shown() const = 0;
    // The preload ended with no menu shown: the first opening of the main menu is prepared.
    virtual void prepare_first_open() = 0;
    // A search text was typed into a level: a search hint still pending is settled.
    virtual void search_typed() = 0;
    // The count of a level's search hits for the window to announce; -1: none.
    virtual void show_search_count(std::int32_t count) = 0;

    // What the levels ask of the actions on entries and of the preview.
    virtual bool preview_shown() const = 0;
    virtual void follow_selection_preview(const std::filesystem::path& path) = 0;
    // Something dragged from outside hovers over the menu.
    virtual bool drag_over_menu() const = 0;
    // Commits the rename or new entry being edited in place.
    virtual void commit_rename() = 0;
    // A file of a level: unpacked first when it lies in an archive, then opened; its use is
    // counted.
    virtual void open_file(const MenuEntry& entry) = 0;
    virtual void record_entry_usage(const MenuEntry& entry) = 0;
    virtual void open_path(const std::filesystem::path& path) = 0;
    virtual void reveal_path(const std::filesystem::path& path) = 0;
    // A level was filled or closed: a selection waiting for its entry is tried again.
    virtual void restore_pending_selection() = 0;

    // What the levels ask of the menu window's own properties.
    virtual void set_window_active_level(std::int32_t level) = 0;
    virtual void set_window_notice_focus(std::int32_t button) = 0;
    // The window forgets a stored level index deeper than `level`.
    virtual void forget_window_levels_after(std::size_t level) = 0;
};

}  // namespace kvn
