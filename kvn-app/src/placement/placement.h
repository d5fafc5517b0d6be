#pragma once

// Where the menu window stands: the cascade of the open levels, the window's place and size,
// the user's moves and size drags, and the saved positions and size limits.

#include <QPoint>
#include <QRect>
#include <QWindow>

#include <cstdint>
#include <filesystem>
#include <limits>
#include <optional>
#include <vector>

#include "config/config.h"
#include "placement/cascade.h"
#include "placement/placement_look.h"
#include "placement/placement_shape.h"
#include "placement/placement_state.h"
#include "menu_window/window_events.h"
#include "state/places.h"
#include "x11/x11_screen_hold.h"

namespace kvn {

class Levels;

class Placement final : public MenuWindowPlace {
public:
    explicit Placement(Levels& menu) : menu_(menu) {}
    Placement(const Placement&) = delete;
    Placement& operator=(const Placement&) = delete;

    // The look is built with the menu, after the placement: it is given once both exist.
    void answer_look_with(PlacementLook& look) { look_ = &look; }
    // The window's shape, kept above the placement, likewise.
    void answer_shape_with(PlacementShape& shape) { shape_ = &shape; }
    // The sizes and look settings of `config` taken into the metrics and the window's sizes;
    // true when the row metrics changed.
    bool apply_look_settings(const Config& config);

    // The columns (level_columns.cpp).
    // Writes the cascade into the levels (x shifted so none starts left of the window) and sets
    // the window width; refreshes the rows of the levels that changed.
    void apply_level_columns(const std::vector<CascadeEntry>& entries, const std::vector<float>& widths);
    // The cascade again inside the span the last placement kept; while the menu is dragged, the
    // drag layout with its frames.
    void relayout_level_columns();
    // Vertical places of the levels, written into them; (y, height) per level.
    std::vector<AnchorPlace> apply_level_anchors(bool bottom_anchored, float max_level_height, float window_height);
    void update_overlap_flags();

    // The frames of a drag (level_frames.cpp).
    // The menu's frames model, made on first use and handed to the menu window.
    LevelFramesModel& level_frames();
    // The drag layout: the cascade applied to the levels in the widened window and the frames
    // model filled. True when the frames or the first level's side changed, so the window needs
    // a redraw; false with no level open.
    bool layout_level_columns();
    // Ends a drag's layout: no margin, no frames, the columns in the span of the last placement.
    void end_drag_layout();

    // The window's place (menu_window_place.cpp).
    // The menu opening now appears at the pointer when `at_pointer` is on and the pointer can be
    // asked for (X11); otherwise it takes its corner or saved place.
    void take_open_point(bool at_pointer);
    // attempt is 0 except from the retry timer: a window or monitor not there yet is tried again
    // after 10 ms, at most five more times. False when the levels were laid out anew instead,
    // which placed and synced the window: the caller's sync is then done.
    bool place_menu_window(int attempt = 0);
    // Writes the levels model and the sizes the menu logic decided into the window's properties.
    void sync_menu_window();

    // Moving the menu (menu_move.cpp).
    // The user starts to drag the menu: the open delay stops; when the window can show
    // transparent areas it is widened so deeper levels can be shown as frames on either side
    // while the first level keeps its place on the screen; the move timer starts and the window
    // system is asked for an interactive move.
    void begin_user_move();
    // A move of the window to the physical (x, y): the position follows with the edge the menu
    // hangs from (the bottom one when the window's centre lies below its monitor's). The place
    // the placement itself asked for is no move.
    void take_menu_window_move(std::int32_t x, std::int32_t y);
    // Starts (or restarts) the 100 ms timer that ends a move once no mouse button is held.
    void start_move_timer();
    // The timer's body: nothing while a button is held; then the position is snapped, the menu
    // placed and the position stored.
    void finish_menu_move();
    // Forgets the saved position of the open menu (or of the main menu when none is shown) and
    // places the menu by its corner again.
    void reset_menu_position(bool menu_shown);
    // Stores (or, with none, removes) a menu's position in position.toml, in the background.
    void store_menu_position(const std::optional<std::filesystem::path>& menu_key,
                             const std::optional<MenuPosition>& position);

    // The window's move and scale events (move_events.cpp).
    // The position the program itself last gave the menu window, in the window's own pixels
    // (its echo is no user move).
    std::optional<QPoint> given_window_position() const override;
    // The user or the window manager moved the shown menu's window: new anchor and open
    // direction. Without a drag of the user's and no button held, the report is a late one of
    // the program's own placing and is dropped.
    void follow_user_window_move(QPoint position);
    // Saves the position once the moving has stopped. Only a move that was taken keeps the
    // timer going: a late report of the program's own place starts none.
    void keep_move_timer_going();
    // The window's scale changed: the open levels' icons at the new size, the window placed
    // again.
    void rescale_menu_levels();

    // The size limits (menu_size.cpp).
    // Takes over a pending stored menu size once: removed from position.toml and, when the size
    // may be changed, made the open menu's limits. True when that changed the limits (the menu
    // was laid out and placed again).
    bool take_pending_menu_size(float workarea_height);
    // The size-dragged handler: `width` is the first level's column area, `height` its shown
    // height; 0 keeps a dimension. The limits change at once; they are stored when the drag ends.
    void resize_menu_live(float width, float height);
    // The same for distances from where the drag began (the menu window reports those).
    void resize_menu_by(float dx, float dy);
    // The size-drag-finished handler: the dragged limits are stored for the open menu.
    void remember_menu_size();
    // The size-limits-reset handler: the width (true) or height limits back to their defaults,
    // applied and stored.
    void apply_menu_width_setting(bool width);
    void reset_menu_size_limits(bool width);
    // Installs `config` (the open menu's with other limits) and lays the menu out again; the
    // saved place follows a left-cascading menu's growth of `width_change` per column. False
    // when the limits are those in force.
    bool apply_menu_size_limits(Config config, float width_change, std::uint32_t columns);
    // The limits in force written into the running configuration and, in the background, into
    // config.toml (the main menu's keys, or the open menu's own settings). Test mode only logs
    // what it would store.
    void save_menu_size_limits();

    // What the showing reads and sets.
    const std::optional<std::filesystem::path>& position_key() const { return state_.position_key; }
    const std::optional<MenuPosition>& menu_position() const { return state_.menu_position; }
    // The menu opening now is `key`'s, from `saved` (none: its corner); its edge is found anew.
    void take_menu_position(const std::optional<std::filesystem::path>& key, const std::optional<MenuPosition>& saved);
    // A new showing: the window system is told its place and size again.
    void forget_told_place();
    // The opening menu finds its edge and greatest height anew.
    void forget_anchor();
    // The menu closes: a move or size drag of the user's ends with it.
    void end_user_drags();
    // The menu size an older position.toml held, turned into size limits at the first placement.
    void set_pending_menu_size(std::optional<SizePair> size) { state_.pending_menu_size = size; }
    float max_level_height() const { return state_.max_level_height; }
    bool menu_moving() const { return state_.menu_moving; }
    const LevelFramesModel* frames() const { return state_.frames.get(); }

    // The placements that reached the window, and the syncs of its view-model, so far.
    std::uint32_t placements() const { return state_.placements; }
    std::uint32_t window_syncs() const { return state_.window_syncs; }

private:
    friend struct PlacementProbe;  // tests look into and set up the state

    // The shown window's picture held on screen while it moves one edge and resizes.
    void hold_screen_while_placed(const QWindow& window, const QRect& to, const X11ShapeRect& to_pixels);

    Levels& menu_;
    PlacementState state_;
    PlacementLook* look_ = nullptr;
    PlacementShape* shape_ = nullptr;
    X11ScreenHold screen_hold_;
};

}  // namespace kvn
