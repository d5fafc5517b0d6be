/*
 * Turns drags, resets and sizes kept from earlier into width and height percentages, applies them
 * to the open menu and stores them. A drag step goes from resize_menu_by through resize_menu_live
 * and dragged_size_limits to apply_menu_size_limits, which installs a changed config and lays the
 * levels out again; nothing is saved until remember_menu_size ends the drag. The free functions
 * are pure arithmetic on their arguments, apart from the pair that copies limits out of and into a
 * Config. The Placement methods share state_, above all the drag's start, the pending size and the
 * menu's position.
 */
#include "placement/menu_size.h"

#include <QQuickWindow>

#include <algorithm>
#include <cmath>
#include <limits>

#include "levels/levels.h"
#include "placement/placement.h"
#include "run/run_state.h"
#include "config/menu_settings.h"
#include "menu_window/menu_window.h"
#include "level_ui/level_arithmetic.h"
#include "lib/path_key.h"
#include "log/log.h"
#include "levels/level_layout.h"
#include "levels/level_row.h"
#include "levels/relayout.h"
#include "placement/placement.h"
#include "placement/menu_place.h"
#include "run/own_config_save.h"
#include "state/places_file.h"

namespace kvn {

namespace {

// A negative result becomes 0 before the cast, since it would otherwise wrap to a huge unsigned
// percentage. For example, 270 over a base of 300 gives 90.
std::uint32_t size_percent_of(float value, float base) {
    return static_cast<std::uint32_t>(std::max(level_round(100.0 * value / base), 0));
}

// With no level open the defaults stay: one column, no offset and a content height of 0. The names
// are measured only when the widths follow them.
SizeDragFacts menu_size_facts(Levels& menu, PlacementState& placement) {
    const Config& config = menu_config(menu);
    const auto& metrics = menu.metrics();
    SizeDragFacts facts;
    facts.size_percent = config.size_percent;
    facts.follows_names = config.width_fit_names && !config.icon_only;
    facts.max_menu_height = placement.window_max_height;
    facts.workarea_height = metrics.workarea_height;
    if (!menu.empty()) {
        MenuLevel& level = menu.at(0);
        facts.columns = std::max<std::uint32_t>(level.columns, 1);
        facts.fit_width = facts.follows_names ? level_fit_width(menu, level) : 0;
        facts.level_offset = level.anchor_y;
        facts.content_height = level_content_height(menu, 0, level);
    }
    return facts;
}

// An open first level knows its own side; with none open, the side of the last placement stands
// in.
bool menu_size_cascades_left(const Levels& menu, const PlacementState& placement) {
    return menu.empty() ? placement.last_direction : menu.at(0).opens_left;
}

// Without a window the scale is 1, so logical and physical widths then count as equal.
double menu_size_scale(const Levels& menu) {
    const QQuickWindow* window = menu.menu_window() ? menu.menu_window()->window() : nullptr;
    return window ? window->devicePixelRatio() : 1.0;
}

}  // namespace

SizeLimits size_limits_of(const Config& config) {
    return {config.width_min_percent, config.width_max_percent, config.height_min_percent, config.height_max_percent};
}

void set_size_limits(Config& config, const SizeLimits& limits) {
    config.width_min_percent = limits.width_min;
    config.width_max_percent = limits.width_max;
    config.height_min_percent = limits.height_min;
    config.height_max_percent = limits.height_max;
}

// The percentage is clamped before it is used: 150 gives 450 px, while 20 counts as 50 and gives
// 150 px.
float size_limit_base(std::uint32_t size_percent) {
    return static_cast<float>(std::clamp<std::uint32_t>(size_percent, 50, 300)) / 100.0f * 300.0f;
}

// The dragged area is shared evenly among the columns, with 0 columns taken as 1. At 100 %, 700 px
// over two columns gives 350 px each, inside the range of 150 to 900.
float dragged_column_width(std::uint32_t size_percent, std::uint32_t columns, float width) {
    const float base = size_limit_base(size_percent);
    return std::clamp(width / static_cast<float>(std::max<std::uint32_t>(columns, 1)), 0.5f * base, 3.0f * base);
}

// Where widths follow the names, the stored width becomes the minimum and the maximum is only
// raised to hold it; otherwise it is the maximum alone. The height always becomes the minimum, and
// its maximum is raised if it lies lower, so neither pair ends up crossed by the new minimum.
SizeLimits stored_size_limits(SizeLimits limits, SizePair size, std::uint32_t size_percent, bool follows_names,
                              float workarea_height) {
    const SizePercents p = menu_size_percents(size.width, size.height, static_cast<std::int32_t>(std::min<std::uint32_t>(size_percent, 300)),
                                              workarea_height);
    const auto width = static_cast<std::uint32_t>(p.width);
    const auto height = static_cast<std::uint32_t>(std::max(p.height, 0));
    if (follows_names) {
        limits.width_min = width;
        limits.width_max = std::max(limits.width_max, width);
    } else {
        limits.width_max = width;
    }
    limits.height_min = height;
    limits.height_max = std::max(limits.height_max, height);
    return limits;
}

// True means the levels were laid out again, so place_menu_window must stop its own pass. False
// covers no pending size, a refused one and limits that did not change.
bool Placement::take_pending_menu_size(float workarea_height) {
    auto& pending = state_.pending_menu_size;
    if (!pending) return false;
    // The pending size is emptied before anything is applied, because the relayout below places
    // the window again and would otherwise come back here with the same size.
    const SizePair size = *std::exchange(pending, std::nullopt);
    if (!menu_.run().keys_mode && !menu_.run().test_mode && !menu_.run().places_path.empty())
        queue_places_update(menu_.run().places_path, [](Places& places) { places.menu_size.reset(); });
    // Written as a negated comparison so that a NaN height is refused along with zero and negative
    // ones.
    if (!menu_.run().size_drag_allowed || !(workarea_height > 0)) return false;
    const Config& current = menu_config(menu_);
    Config changed = clone_config(current);
    set_size_limits(changed, stored_size_limits(size_limits_of(current), size, current.size_percent,
                                                current.width_fit_names && !current.icon_only, workarea_height));
    const std::uint32_t columns = menu_.empty() ? 1 : std::max<std::uint32_t>(menu_.at(0).columns, 1);
    // A width change of 0 leaves the menu's saved position where it is.
    if (!apply_menu_size_limits(std::move(changed), 0, columns)) return false;
    save_menu_size_limits();
    return true;
}

// The side of the natural size on which the drag ends decides which limit it sets. With names
// needing 330 px at 100 %, a column dragged to 270 px sets the maximum to 90 and lowers a larger
// minimum to it; one dragged to 390 px sets the minimum to 130 and raises a smaller maximum.
SizeLimits dragged_size_limits(SizeLimits limits, const SizeDragFacts& facts, float width, float height) {
    if (width != 0) {
        const float column = dragged_column_width(facts.size_percent, facts.columns, width);
        const std::uint32_t p =
            std::clamp<std::uint32_t>(size_percent_of(column, size_limit_base(facts.size_percent)), 50, 300);
        if (!facts.follows_names) {
            limits.width_max = p;
        } else if (column < facts.fit_width) {
            limits.width_max = p;
            limits.width_min = std::min(limits.width_min, p);
        } else {
            limits.width_min = p;
            limits.width_max = std::max(limits.width_max, p);
        }
    }
    if (height != 0 && facts.workarea_height > 0) {
        const float tallest = std::max(facts.max_menu_height, 0.0f);
        // The first level's offset counts towards the height, and the sum cannot pass the tallest
        // menu. A level dragged to 460 px at offset 40 is measured as 500, which is 50 % of a work
        // area 1000 px high.
        const float shown = std::clamp(height + facts.level_offset, 0.0f, tallest);
        const std::uint32_t p = std::min<std::uint32_t>(size_percent_of(shown, facts.workarea_height), 100);
        // Only a single column that shows its whole content can ask for extra room, so only then
        // does the minimum rise. With several columns, or content cut short, the drag limits the
        // maximum instead.
        if (facts.columns == 1 && shown >= facts.content_height) {
            limits.height_min = p;
            limits.height_max = std::max(limits.height_max, p);
        } else {
            // The maximum stops at 20 %, the same floor place_menu_window applies when it reads
            // the setting, while the minimum may follow the drag lower.
            limits.height_max = std::max<std::uint32_t>(p, 20);
            limits.height_min = std::min(limits.height_min, p);
        }
    }
    return limits;
}

float limited_column_width(const SizeLimits& limits, std::uint32_t size_percent, bool follows_names,
                           std::optional<float> fit_width, float present_width) {
    const float base = size_limit_base(size_percent);
    const float widest = base * static_cast<float>(std::clamp<std::uint32_t>(limits.width_max, 50, 300)) / 100.0f;
    const float narrowest = base * static_cast<float>(std::clamp<std::uint32_t>(limits.width_min, 50, 300)) / 100.0f;
    if (!follows_names) return widest;
    if (!fit_width) return present_width;
    // A minimum above the maximum gives way to it; std::clamp is undefined when its lower bound
    // exceeds its upper one.
    return std::clamp(*fit_width, std::min(narrowest, widest), widest);
}

// Each end is rounded before subtracting. At scale 1.5, going from 300 to 301 gives 452 - 450 = 2
// and from 301 to 302 gives 453 - 452 = 1, together the 3 pixels of the whole step; rounding each
// difference alone would give 4.
std::int64_t physical_width_growth(double scale, double before, double after) {
    return std::llround(scale * after) - std::llround(scale * before);
}

// A negative growth moves the menu right. The subtraction runs in 64 bits and is clamped
// afterwards, so a position near the end of the 32-bit range cannot overflow.
MenuPosition keep_right_edge(MenuPosition position, std::int64_t growth) {
    const std::int64_t x = std::int64_t{position.x} - growth;
    position.x = static_cast<std::int32_t>(std::clamp<std::int64_t>(x, std::numeric_limits<std::int32_t>::min(),
                                                                    std::numeric_limits<std::int32_t>::max()));
    if (position.snap_x == SnapX::left) position.snap_x.reset();
    return position;
}

void Placement::resize_menu_live(float width, float height) {
    if (!menu_.run().size_drag_allowed || (width == 0 && height == 0)) return;
    const Config& current = menu_config(menu_);
    // The facts must be read before the new limits are applied, as they describe the layout the
    // drag is measured against.
    const SizeDragFacts facts = menu_size_facts(menu_, state_);
    Config changed = clone_config(current);
    const SizeLimits limits = dragged_size_limits(size_limits_of(current), facts, width, height);
    set_size_limits(changed, limits);
    // The growth is that of the column width the whole percentages give, not of the dragged
    // width: the difference would move a left-cascading menu_'s right edge with every step.
    float growth = 0;
    if (width != 0 && !menu_.empty()) {
        const float present = menu_.at(0).column_width;
        growth = limited_column_width(limits, facts.size_percent, facts.follows_names, facts.fit_width, present) -
                 present;
    }
    apply_menu_size_limits(std::move(changed), growth, facts.columns);
}

// dx and dy count from the start of the drag, not from the previous step: the start size is
// recorded on the first call and kept until remember_menu_size clears it.
void Placement::resize_menu_by(float dx, float dy) {
    auto& drag = state_.size_drag;
    if (!drag) {
        drag = SizeDragStart{menu_.metrics().base_level_width, 0};
        if (!menu_.empty()) {
            MenuLevel& level = menu_.at(0);
            // Columns times column width, the same measure dragged_column_width later divides by
            // the column count.
            drag->width = static_cast<float>(std::max<std::uint32_t>(level.columns, 1)) * level.column_width;
            drag->height = std::min(level_content_height(menu_, 0, level), state_.max_level_height);
        }
    }
    // A dimension without movement is passed as 0, meaning unchanged. A moved one is held at 1 or
    // more, so that dragging far inwards is not mistaken for that 0.
    resize_menu_live(dx != 0 ? std::max(drag->width + dx, 1.0f) : 0, dy != 0 ? std::max(drag->height + dy, 1.0f) : 0);
}

void Placement::remember_menu_size() {
    state_.size_drag.reset();
    save_menu_size_limits();
}

void Placement::apply_menu_width_setting(bool width) {
    // Limits the policy pins or the lock keeps are no one's to reset from the menu.
    if (menu_.run().size_drag_allowed) reset_menu_size_limits(width);
}

void Placement::reset_menu_size_limits(bool width) {
    const std::uint32_t columns = menu_.empty() ? 1 : std::max<std::uint32_t>(menu_.at(0).columns, 1);
    const float present = menu_.empty() ? menu_.metrics().base_level_width : menu_.at(0).column_width;
    const Config& current = menu_config(menu_);
    Config changed = clone_config(current);
    SizeLimits limits = size_limits_of(current);
    const SizeLimits defaults = size_limits_of(config_default_values());
    if (width) {
        limits.width_min = defaults.width_min;
        limits.width_max = defaults.width_max;
    } else {
        limits.height_min = defaults.height_min;
        limits.height_max = defaults.height_max;
    }
    set_size_limits(changed, limits);
    const bool follows_names = current.width_fit_names && !current.icon_only;
    std::optional<float> fit;
    // With no level open there is no fitted width, and limited_column_width then returns the
    // present one when widths follow the names, so the position does not shift.
    if (!menu_.empty()) fit = level_fit_width(menu_, menu_.at(0));
    const float target = limited_column_width(limits, current.size_percent, follows_names, fit, present);
    apply_menu_size_limits(std::move(changed), target - present, columns);
    save_menu_size_limits();
}

// width_change is the growth of one column in logical pixels and is multiplied by columns here.
// Returns false, with nothing installed or laid out, when the limits equal those in force.
bool Placement::apply_menu_size_limits(Config config, float width_change, std::uint32_t columns) {
    if (size_limits_of(config) == size_limits_of(menu_config(menu_))) return false;
    auto& placement = state_;
    // The position must move before the relayout, which places the window from it. Two columns
    // growing by 30 each take a 600 px level to 660; at scale 1.5 the menu moves 90 pixels left.
    if (width_change != 0 && menu_size_cascades_left(menu_, state_) && placement.menu_position) {
        const float before = menu_.empty() ? menu_.metrics().base_level_width : menu_.at(0).width;
        const double after = static_cast<double>(before) + static_cast<double>(width_change) * columns;
        placement.menu_position =
            keep_right_edge(*placement.menu_position, physical_width_growth(menu_size_scale(menu_), before, after));
    }
    // A menu with its own key gets the limits only in the effective config; without a key they go
    // into the raw config too, and the effective one is what that replacement returns.
    std::shared_ptr<const Config> installed = placement.position_key
                                                  ? std::make_shared<const Config>(std::move(config))
                                                  : menu_.run().replace_raw_config(std::move(config));
    apply_look_settings(*installed);
    menu_.run().effective_config = std::move(installed);
    relayout_levels(menu_);
    return true;
}

void Placement::save_menu_size_limits() {
    const auto& placement = state_;
    if (placement.menu_position) store_menu_position(placement.position_key, placement.menu_position);
    if (!menu_.run().raw_config || !menu_.run().effective_config) return;
    // Holds its own reference to the config, which is still needed after the raw config has been
    // replaced below.
    const auto effective = menu_.run().effective_config;
    const SizeLimits limits = size_limits_of(*effective);
    const auto& key = placement.position_key;
    Config raw = clone_config(*menu_.run().raw_config);
    if (!key)
        set_size_limits(raw, limits);
    else if (!set_menu_size_limits(raw, *key, *effective))
        return;
    menu_.run().replace_raw_config(std::move(raw));
    if (key) {
        // The list is read from the raw config just installed; menu_configs is indexed in step
        // with other_roots, so the matching root's entry takes the new limits.
        const auto& roots = menu_.run().raw_config->other_roots;
        for (std::size_t i = 0; i < roots.size(); ++i)
            if (same_path(roots[i].path, *key)) menu_.run().menu_configs[i] = effective;
    }

    const std::string message = fmt::format("würde Größe merken: Breite {} ({}) %, Höhe {} ({}) %", limits.width_max,
                                            limits.width_min, limits.height_max, limits.height_min);
    if (menu_.run().test_mode) {
        log_line("[test] {}", message);
        menu_.run().recorded_actions.push_back(message);
        return;
    }
    // Where they belong: the menu's own table, or the global record.
    save_own_config_change(menu_.run(), [key, limits](Config& c) {
        // The change is made to the config handed in, not to the raw copy above, so only the
        // limits are carried over to it.
        if (!key) {
            set_size_limits(c, limits);
            return;
        }
        Config values = clone_config(c);
        set_size_limits(values, limits);
        set_menu_size_limits(c, *key, values);
    });
}

}  // namespace kvn
