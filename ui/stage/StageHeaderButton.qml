import QtQuick
import Korvelin
import Korvelin.App

// One app command among a sample level's function keys, in model order from the leading side
// towards the more key. Only the first level shows them; elsewhere the instance stays hidden.
Item {
    id: holder

    required property int index
    required property var model
    property StageMenuLevelBase level: null
    readonly property bool is_pin: !!model.toggle
    readonly property int slot: (MenuGlobals.extra_row ? 1 : 0) + level.head_count - 1 - index

    // Counted once by the level, so that its own pin gives way.
    property bool counted: false
    property bool completed: false
    function recount() {
        const wanted = is_pin && completed && level !== null
        if (wanted === counted) return
        level.pin_rows += wanted ? 1 : -1
        counted = wanted
    }
    onIs_pinChanged: recount()
    Component.onCompleted: { completed = true; recount() }
    Component.onDestruction: if (counted && level) level.pin_rows -= 1

    x: level.slot_x(slot)
    y: level.buttons_y
    width: level.first_level && level.buttons_shown ? level.k * 26 : 0
    height: width
    clip: true

    HeaderIconButton {
        objectName: "stage_header_button"
        accessible_control: false
        button_width: holder.level.k * 26
        button_height: holder.level.k * 26
        icon_size: holder.level.k * 14
        in_header: holder.level.buttons_in_header
        icon_path: holder.model.icon_path || ""
        label: holder.model.label || ""
        checkable: holder.is_pin
        checked: holder.is_pin && holder.level.pinned
    }
}
