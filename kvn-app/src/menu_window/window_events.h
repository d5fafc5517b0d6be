#pragma once

// What the menu window's own event filter keeps and decides before Qt handles an event: the
// scale of the window's pixels, the pointer in logical pixels, whether the pointer moves again
// after keyboard use, bare modifier keys for the chord tracker, and wheel steps in pixels; and
// what the events ask of the menu (MenuWindowInput, MenuWindowPlace) and tell it
// (MenuWindowEvents).

#include <QObject>
#include <QPoint>
#include <QPointF>
#include <Qt>

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

#include "x11/clipboard_content.h"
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

// The files of a drop (its URI list, or text naming them), or else its web address with the
// page's title when the drag offers one; none for anything else.
std::optional<DroppedContent> dropped_content(const QMimeData& data);

// Whether two of a drag's types name the same web address: Qt passes a browser's address on in
// its URI list encoded (Punycode host, "%XX"), beside the raw text the browser gave.
bool same_dropped_address(const std::optional<std::string>& a, const std::optional<std::string>& b);

// What the menu window's events note for the menu to read.
struct MenuInputState {
    bool pointer_moved = false;  // the pointer moves again after keyboard use
    PointerMotionTracker motion;
    QPointF last_pointer;  // logical pixels
    bool bare_modifier_key = false;  // the key being dispatched is a modifier alone
    std::uint32_t key_time = 0;      // the window system's time of the key being dispatched
    std::optional<ModifierChord> key_chord;  // with a modifier-only hot key
    bool touch_input = false;
    bool mouse_trigger_armed = false;  // the mouse trigger's listener runs
    bool pointer_pressed = false;      // a button is down on a row of the menu window
    bool reorder_drag = false;         // an entry is being dragged inside its level
    bool moved_while_pressed = false;
    // A press of the menu window ended: the drop tick after the release still counts it,
    // though the row has reported the release by then.
    bool press_released = false;
};

// What the menu window's events ask of the keys of the open menu: what the events note, the
// showing, the mouse trigger and the row the keyboard selected.
class MenuWindowInput {
public:
    virtual MenuInputState& input_state() = 0;
    virtual bool menu_shown() const = 0;
    // Whether the mouse trigger is armed and `mouse_hotkey` is exactly this button, no modifier.
    virtual bool mouse_trigger_button(Qt::MouseButton button) const = 0;
    // The position of the row the keyboard selected in the active level, if any.
    virtual std::optional<QPointF> keyboard_row_position() const = 0;
    virtual double row_height() const = 0;
    // Whether a drop at the point would land where nothing is stored (inside an archive): it
    // is refused on its way in, so that the program dragging from sees it not taken.
    virtual bool drop_refused_at(QPointF point) const = 0;

protected:
    ~MenuWindowInput() = default;
};

// What they ask of the placement.
class MenuWindowPlace {
public:
    // The position the program itself last gave the window (its echo is no user move).
    virtual std::optional<QPoint> given_window_position() const = 0;

protected:
    ~MenuWindowPlace() = default;
};

// What the menu window's events tell the menu and the parts it reaches (placement, drag and
// drop, the keys, the showing): each a signal, connected by the menus' controller to the part
// that answers. Gone, it drops the events' later steps, and the events reach nothing from then on.
class MenuWindowEvents : public QObject {
    Q_OBJECT

public:
    MenuWindowEvents(MenuWindowInput& input, MenuWindowPlace& place) : input_(input), place_(place) {}

    MenuWindowInput& input() const { return input_; }
    const MenuWindowPlace& place() const { return place_; }

Q_SIGNALS:
    void close_requested();
    void main_menu_requested(std::chrono::steady_clock::time_point requested);

    // The user or the window manager moved the shown menu: new anchor and open direction.
    void user_moved(QPoint position);
    // Saves the position once the moving has stopped.
    void move_timer_requested();
    // The window's scale changed: icons of the open levels at the new size, window placed again.
    void scale_changed();

    // A drag from another program over the menu (none: it left or dropped).
    void drag_hovered(std::optional<QPointF> position);
    void dropped(QPointF position, const DroppedContent& content);
    // Pointer motion while entries may be dragged out of the menu.
    void drag_out_pointer_moved(QPointF position);
    // Drag and touch state of the menu after a press, a touch or a lost focus.
    void touch_drag_changed(bool on);
    // The press record of the pointer is to be cleared.
    void pointer_press_ended();

    void focus_changed(bool focused);
    void pointer_inside_changed(bool inside);
    // The input-method area of the active level's search field; forced when a composition starts.
    void ime_area_requested(bool forced);

    // Only the visible levels take input.
    void window_shape_requested();
    // A frame is drawn: first-frame marks of the opening, fade-in, the opening's timing lines.
    void frame_drawn();
    // The window was exposed or drew a frame: the first time, the configuration is applied.
    void window_framed();

private:
    MenuWindowInput& input_;
    MenuWindowPlace& place_;
};

}  // namespace kvn
