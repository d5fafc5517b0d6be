#pragma once

// What the menu window's own event filter keeps and decides before Qt handles an event: the
// scale of the window's pixels, the pointer in logical pixels, whether the pointer moves again
// after keyboard use, bare modifier keys for the chord tracker, and wheel steps in pixels.

#include <QPointF>

#include <chrono>
#include <cstdint>
#include <optional>

namespace kvn {

struct MenuWindowEventState {
    std::optional<std::uint64_t> touch_finger;
    QPointF last_pointer;  // logical pixels
    bool ctrl_held = false;
    double scale_factor = 1.0;  // always positive and finite
};

// Takes a new scale factor of the window; one that is not positive and finite is ignored and
// the last valid one kept. True when it was taken.
bool set_window_scale_factor(MenuWindowEventState& state, double factor);

// A physical position in logical pixels by the window's scale factor.
QPointF logical_position(const MenuWindowEventState& state, QPointF physical);

// Whether bursts of pointer motion mean the pointer is being moved again after keyboard use:
// more than six motion events, each less than 200 ms after the one before.
struct PointerMotionTracker {
    std::optional<std::chrono::steady_clock::time_point> last_motion;
    unsigned count = 0;

    void reset() {
        last_motion.reset();
        count = 0;
    }
    // True at the event that takes the count past six (the tracker then starts again).
    bool motion(std::chrono::steady_clock::time_point now);
};

// Whether the pointer at `pointer` still rests at the keyboard-selected row at `row`: within
// half a row height, straight-line distance.
bool pointer_rests_at_row(QPointF pointer, QPointF row, double row_height);

// The chord tracker's index of a bare modifier key (0 Control, 1 Alt, 2 Shift, 3 Super); none
// for every other key.
std::optional<unsigned> bare_modifier_index(int qt_key);

// Pixels a wheel turn given in lines scrolls: three rows a line.
double wheel_line_pixels(double lines, double row_height);

}  // namespace kvn
