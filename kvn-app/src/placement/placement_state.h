#pragma once

// What the menu placement keeps between placements of the open menu.

#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <limits>
#include <memory>
#include <optional>
#include <utility>

#include "x11/x11_workarea.h"
#include "state/places.h"

class QTimer;

namespace kvn {

class LevelFramesModel;

// Where a size drag began: level 0's column area and shown height, logical.
struct SizeDragStart {
    float width = 0;
    float height = 0;
};

enum class AnchorKind : std::uint8_t { top = 0, bottom = 1, unset = 2 };

struct PlacementState {
    bool last_direction = false;  // the side chosen last (true = left)
    // The horizontal room of the cascade, logical, relative to level 0; no limit before the
    // first placement.
    float span_left = -std::numeric_limits<float>::infinity();
    float span_right = std::numeric_limits<float>::infinity();
    float drag_margin = 0;  // above 0 while the menu is dragged
    float window_width = 0;  // logical
    float max_level_height = std::numeric_limits<float>::infinity();
    std::int32_t anchor_edge_y = 0;
    AnchorKind anchor_edge_kind = AnchorKind::unset;
    std::optional<MenuPosition> menu_position;  // of the open menu; none until moved
    // The pointer the open menu appeared at, physical; none when it opened in its corner or
    // at its saved place, or once the user moved it.
    std::optional<std::pair<std::int32_t, std::int32_t>> open_point;
    float content_height = 0;                   // logical; 0 before the first placement
    float window_max_height = std::numeric_limits<float>::infinity();
    // Where the last placement put the window; a moved report at exactly this place is its own.
    std::optional<std::pair<std::int32_t, std::int32_t>> requested_window_place;
    // The given place the toolkit was told again after a report of another place that no move of
    // the user's made; once per place, so a window manager that keeps the window elsewhere wins.
    std::optional<std::pair<std::int32_t, std::int32_t>> retold_window_place;
    // The places given lately: the window system may report one after a newer one was given.
    std::array<std::optional<std::pair<std::int32_t, std::int32_t>>, 8> given_window_places;
    std::size_t next_given_place = 0;
    // What the window system was last told of the shown window, physical: a refit that
    // changes nothing tells it nothing. Forgotten at each showing.
    struct ConfiguredPlace {
        std::uint64_t window = 0;
        std::int32_t x = 0;
        std::int32_t y = 0;
        double scale = 1;
        float width = 0;
        float height = 0;
        bool operator==(const ConfiguredPlace&) const = default;
    };
    std::optional<ConfiguredPlace> configured_place;
    // The size hints last written with a place: the next telling builds on them.
    WrittenSizeHints written_hints;
    // The key of the open menu's saved position: none for the main menu, else its folder.
    std::optional<std::filesystem::path> position_key;
    bool menu_moving = false;
    bool user_dragging = false;  // the user moved the open menu; cleared when it closes
    std::shared_ptr<QTimer> move_timer;  // 100 ms, repeating, while a move may still run
    // The levels after the first as frames while the menu is dragged; empty otherwise.
    std::shared_ptr<LevelFramesModel> frames;
    std::optional<SizeDragStart> size_drag;  // while the menu's size is dragged
    // The menu size an older position.toml held; turned into size limits at the first placement.
    std::optional<SizePair> pending_menu_size;
    // The placements that reached the window so far; tests count those of an opening.
    std::uint32_t placements = 0;
    // The syncs of the window's view-model so far; tests count those of an opening.
    std::uint32_t window_syncs = 0;
};

}  // namespace kvn
