#pragma once

// What the menu window's own event filter keeps and decides before Qt handles an event: the
// scale of the window's pixels, the pointer in logical pixels, whether the pointer moves again
// after keyboard use, bare modifier keys for the chord tracker, and wheel steps in pixels.

#include <QPoint>
#include <QPointF>
#include <Qt>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "linux/clipboard_content.h"
#include "key_input/modifier_chord.h"

class QMimeData;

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

// What another program drops on the menu: files, or else one web address with its title.
using DroppedContent = PastedContent;

// The files of a drop (its URI list, or text naming them), or else its web address; none for
// anything else.
std::optional<DroppedContent> dropped_content(const QMimeData& data);

// The counters of the menu window that its bindings follow: the filter raises them as window
// properties of these names.
namespace window_counter {
inline constexpr const char* change = "changeCounter";         // after a pointer press ended
inline constexpr const char* hover = "hoverCounter";           // the pointer moves again: show hover
inline constexpr const char* wheel = "wheelCounter";           // wheeling: no hover meanwhile
inline constexpr const char* input_mode = "inputModeCounter";  // mouse or touch input changed
inline constexpr const char* frame = "frameCounter";           // a frame is being drawn
}  // namespace window_counter

// The parts of the menu, its placement and drag and drop that the window's events reach. Each
// is filled in by its owner; an empty one does nothing.
struct MenuEventHooks {
    // The position the program itself last gave the window (its echo is no user move).
    std::function<std::optional<QPoint>()> last_given_position;
    // The user or the window manager moved the shown menu: new anchor and open direction.
    std::function<void(QPoint)> follow_user_move;
    // Saves the position once the moving has stopped.
    std::function<void()> start_move_timer;
    // A drag from another program over the menu (none: it left or dropped).
    std::function<void(std::optional<QPointF>)> update_drag_hover;
    std::function<void(QPointF, const DroppedContent&)> handle_drop;
    std::function<void(bool focused)> on_focus_lost;
    // The input-method area of the active level's search field; forced when a composition starts.
    std::function<void(bool forced)> update_ime_area;
    std::function<void(bool inside)> set_pointer_inside;
    // Pointer motion while entries may be dragged out of the menu.
    std::function<void(QPointF)> drag_out_pointer_moved;
    // The position of the row the keyboard selected in the active level, if any.
    std::function<std::optional<QPointF>()> keyboard_row_position;
    std::function<double()> row_height;
    // The window's scale changed: icons of the open levels at the new size, window placed again.
    std::function<void()> rescale_levels;
    // Only the visible levels take input.
    std::function<void()> set_window_shape;
    // A frame is drawn: first-frame marks of the opening, fade-in, the opening's timing lines.
    std::function<void()> frame_drawn;
    // Drag and touch state of the menu after a press, a touch or a lost focus.
    std::function<void(bool)> touch_drag_state;
    // Clears the press record of the pointer.
    std::function<void()> clear_pointer_press;
    // Whether the mouse trigger is armed and `mouse_hotkey` is exactly this button, no modifier.
    std::function<bool(Qt::MouseButton)> mouse_trigger_button;
};

// What the menu window's events note for the menu to read.
struct MenuInputState {
    bool pointer_moved = false;  // the pointer moves again after keyboard use
    PointerMotionTracker motion;
    QPointF last_pointer;  // logical pixels
    bool bare_modifier_key = false;  // the key being dispatched is a modifier alone
    std::optional<ModifierChord> key_chord;  // with a modifier-only hot key
    bool touch_input = false;
    MenuEventHooks hooks;
};

}  // namespace kvn
