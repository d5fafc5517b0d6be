import QtQuick
import QtQuick.Templates as T
import Korvelin.App

// The keyboard side of a settings control, laid over its clickable surface: it takes the focus,
// turns Space and Return into `activated` (auto-repeats swallowed), hands other keys to the
// control, shows the focus only after keyboard use, and tells the settings window where the
// focused control is. A pointer click focuses it through `take_focus`, without the halo.
KeyFocusItem {
    id: area

    // The focus was reached or used by keyboard.
    property bool focus_visible: false
    readonly property bool has_focus: activeFocus
    readonly property bool show_focus: has_focus && focus_visible && enabled

    signal activated()
    // Any other key press; a handler that takes the key leaves `event.accepted` true.
    signal key_pressed(var event)

    activeFocusOnTab: enabled

    // Gives the area the keyboard focus without showing it.
    function take_focus() {
        focus_visible = false
        forceActiveFocus(Qt.OtherFocusReason)
    }

    // Inside a popup: the page beneath is not where the focus is, so no setting of it claims the
    // focus through the probe point.
    function in_popup() {
        const overlay = T.Overlay.overlay
        for (let item = area.parent; item; item = item.parent) {
            if (item === overlay) return true
        }
        return false
    }

    onFocus_gained: reason => {
        const centre = in_popup() ? Qt.point(-1, -1) : mapToItem(null, width * 0.5, height * 0.5)
        HoverState.probe_x = centre.x
        HoverState.probe_y = centre.y
        if (reason === Qt.TabFocusReason || reason === Qt.BacktabFocusReason) focus_visible = true
        else if (reason === Qt.MouseFocusReason) focus_visible = false
    }

    Keys.onPressed: event => handle_key(event)

    // A key press: Space and Return activate, anything else goes to the control.
    function handle_key(event) {
        if (!enabled) {
            event.accepted = false
            return
        }
        if (event.key === Qt.Key_Space || event.key === Qt.Key_Return || event.key === Qt.Key_Enter) {
            focus_visible = true
            event.accepted = true
            if (!event.isAutoRepeat) area.activated()
            return
        }
        event.accepted = false
        area.key_pressed(event)
        if (event.accepted) focus_visible = true
    }
}
