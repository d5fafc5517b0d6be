#pragma once

// What the placement asks of the menu window's shape, which is kept above it.

namespace kvn {

class PlacementShape {
public:
    // The window's shape for the levels where the placement just put them, sent with the
    // window's new place and size: the window system shows it there shaped from the start.
    virtual void shape_menu_window() = 0;

protected:
    ~PlacementShape() = default;
};

}  // namespace kvn
