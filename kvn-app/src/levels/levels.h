#pragma once

// The open levels of the menu, the keyboard-active level, the in-place edit, the folded
// sections, the row metrics, the window's levels model, the services the levels read, and the
// questions and signals through which they ask the menu around them.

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
#include <utility>
#include <vector>

#include "levels/level_activity.h"
#include "levels/level_asks.h"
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
// row and title line (none set here); a test without a window gives
// `Levels::set_name_measure` a stand-in.
class NameMeasure {
public:
    virtual ~NameMeasure() = default;
    // Logical pixels; none when nothing can measure (the levels then estimate the width).
    virtual std::optional<float> name_width(std::string_view name, bool folder) const = 0;
    // Logical pixels; none when nothing can measure (the title then does not size the level).
    virtual std::optional<float> title_width(std::string_view) const { return std::nullopt; }
    // Logical pixels; none when nothing can measure (the status line then does not size the level).
    virtual std::optional<float> status_width(std::string_view) const { return std::nullopt; }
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

// The open menu's levels. What the levels need of the menu around them they ask through
// `questions()` and the signals of `level_signals()`.
class Levels {
public:
    // `post_target`: timers and work posted from threads for the levels are bound to it, so
    // that they are dropped once it is gone. `questions` is asked only once the menu is built.
    Levels(RunState& run_state, QObject& post_target, const LevelQuestions& questions)
        : run_(run_state), post_target_(post_target), questions_(questions) {}
    Levels(const Levels&) = delete;
    Levels& operator=(const Levels&) = delete;
    ~Levels() = default;

    // The services the levels read. The app sets each at most once, as it builds the menu (the
    // levels' model when first asked for); a test may put in its own.
    RunState& run() const { return run_; }
    const std::shared_ptr<MenuWindow>& menu_window() const { return menu_window_; }
    void set_menu_window(std::shared_ptr<MenuWindow> window) { menu_window_ = std::move(window); }
    const std::shared_ptr<FolderCache>& folder_cache() const { return folder_cache_; }
    void set_folder_cache(std::shared_ptr<FolderCache> cache) { folder_cache_ = std::move(cache); }
    const std::shared_ptr<IconLoader>& icons() const { return icons_; }
    void set_icons(std::shared_ptr<IconLoader> loader) { icons_ = std::move(loader); }
    const std::shared_ptr<const NameMeasure>& name_measure() const { return name_measure_; }
    void set_name_measure(std::shared_ptr<const NameMeasure> measure) { name_measure_ = std::move(measure); }
    const std::shared_ptr<LevelsModel>& levels_model() const { return levels_model_; }
    void set_levels_model(std::shared_ptr<LevelsModel> model) { levels_model_ = std::move(model); }

    // The open levels, level 0 first.
    const std::vector<MenuLevel>& shown() const { return levels_; }
    MenuLevel& at(std::size_t index) { return levels_.at(index); }
    const MenuLevel& at(std::size_t index) const { return levels_.at(index); }
    std::size_t count() const { return levels_.size(); }
    bool empty() const { return levels_.empty(); }
    // Only change the list: `push_level` and `close_levels_after` also update the window.
    void append_level(MenuLevel level) { levels_.push_back(std::move(level)); }
    void drop_levels_from(std::size_t first) {
        if (first >= levels_.size()) return;
        if (first == 0) spare_row_numbers_ = std::move(levels_.front().visible);
        levels_.erase(levels_.begin() + static_cast<std::ptrdiff_t>(first), levels_.end());
    }
    // The room of the row numbers of the first level last dropped, for the next one's: memory
    // already in place, where fresh room faults in page by page (400 KB for 100,000 entries).
    std::vector<std::uint32_t> take_spare_row_numbers() { return std::exchange(spare_row_numbers_, {}); }

    // The keyboard-active level; `set_active_level` also moves the selections.
    const std::optional<std::size_t>& active_level() const { return active_level_; }
    void record_active_level(std::size_t index) { active_level_ = index; }
    void clear_active_level() { active_level_.reset(); }

    const std::optional<EditState>& edit() const { return edit_; }
    void start_edit(EditState state) { edit_ = std::move(state); }
    // The edit that ended, if one was running.
    std::optional<EditState> end_edit() { return std::exchange(edit_, std::nullopt); }

    const PathSet& folded() const { return folded_; }
    void toggle_folded(const std::filesystem::path& separator) {
        if (!folded_.erase(separator)) folded_.insert(separator);
    }
    // The folds kept from the last run, before any level is open.
    void restore_folded(PathSet folded) { folded_ = std::move(folded); }

    const std::optional<std::filesystem::path>& pending_start() const { return pending_start_; }
    void set_pending_start(std::optional<std::filesystem::path> program) { pending_start_ = std::move(program); }

    std::uint64_t next_load_number() { return ++load_counter_; }
    std::uint64_t last_load_number() const { return load_counter_; }

    const std::vector<float>& top_offsets() const { return top_offsets_; }
    void add_top_offset(float offset) { top_offsets_.push_back(offset); }
    void set_top_offset(std::size_t index, float offset) { top_offsets_[index] = offset; }
    void keep_top_offsets(std::size_t kept) {
        if (kept < top_offsets_.size()) top_offsets_.resize(kept);
    }

    // Written field by field in many places.
    MenuMetrics& metrics() { return metrics_; }
    const MenuMetrics& metrics() const { return metrics_; }
    MenuSearchState& search() { return search_; }
    const MenuSearchState& search() const { return search_; }
    LevelActivity& activity() { return activity_; }
    const LevelActivity& activity() const { return activity_; }
    // The layout's memos of measured names.
    std::vector<NameWidthMemo>& name_widths() { return name_widths_; }
    MeasuredNames& measured_names() { return measured_names_; }

    QObject& post_target() const { return post_target_; }
    const LevelQuestions& questions() const { return questions_; }
    LevelSignals& level_signals() { return signals_; }

private:
    // Declared before the levels, so that they outlive them.
    RunState& run_;
    std::shared_ptr<MenuWindow> menu_window_;
    std::shared_ptr<FolderCache> folder_cache_;
    // Entry icons: loads on worker threads, the cache and its queues.
    std::shared_ptr<IconLoader> icons_;
    std::shared_ptr<const NameMeasure> name_measure_;  // none: the menu window's measuring row

    std::vector<MenuLevel> levels_;
    std::optional<std::size_t> active_level_;
    std::optional<EditState> edit_;
    PathSet folded_;  // paths of folded separators
    std::vector<std::uint32_t> spare_row_numbers_;
    std::optional<std::filesystem::path> pending_start_;  // program whose start is pending
    std::uint64_t load_counter_ = 0;  // app-wide load numbers
    MenuMetrics metrics_;
    std::vector<float> top_offsets_;  // per level, once known
    // Declared after the window, whose model points to it.
    std::shared_ptr<LevelsModel> levels_model_;
    std::vector<NameWidthMemo> name_widths_;  // newest last, a few kept
    MeasuredNames measured_names_;
    MenuSearchState search_;
    // Loading, opening and selecting levels: timers, the hovered row.
    LevelActivity activity_;
    QObject& post_target_;
    const LevelQuestions& questions_;
    LevelSignals signals_;
};

}  // namespace kvn
