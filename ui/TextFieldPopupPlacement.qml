import QtQml
import Korvelin.App

// Where a text-field row opens its popup. While the row's popup flag is off the request goes to
// the row's own handler unchanged; while it is on the popup opens below the row's anchor, at
// the middle of the row less its margins.
QtObject {
    // The row's popup flag.
    property bool textFieldFlag: false
    // The element the popup hangs from, and the width of the row.
    property var anchor: null
    property real rowWidth: 0
    // The popup to place; its coordinates are window coordinates.
    property var popup: null
    // The row's own handler, called with the request's arguments while the flag is off.
    property var handler: null

    function request(...args) {
        if (!textFieldFlag) {
            if (handler) handler(...args)
            return
        }
        if (!anchor || !popup) return
        const origin = anchor.mapToItem(null, 0, 0)
        const position = SharedBindings.text_field_popup_position(origin.x, origin.y, rowWidth)
        popup.x = position.x
        popup.y = position.y
    }
}
