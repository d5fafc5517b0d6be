import QtQuick
import Korvelin.App

// While the pointer rests on dragging entries out or on the drop action: the pointer takes the
// demo entry from the sample menu and drags it into the free space beside it, where, with
// dragging on, it then lies; a copy shows a "+" on the drag label. With reduced motion the
// pointer rests at the drop point and an arrow shows the way.
Item {
    id: demo

    property bool active: false
    property bool drag_items: true
    property bool copy: false
    property int demo_cycle: 0
    property real progress: 1
    property real demo_width: 0
    property real demo_height: 0
    property real sample_x: 0
    property real sample_width: 0
    property real row_y: 0
    property string entry_name: ""
    property var entry_icon: undefined
    property bool entry_is_folder: false
    property bool entry_has_icon: false
    property bool touch_seen: false

    readonly property bool rtl: Look.right_to_left
    readonly property real menu_centre_x: sample_x + sample_width / 2
    readonly property bool still: Look.reduce_motion || demo_cycle === 0
    readonly property real appear: smooth(progress / 0.18)
    readonly property real travel: still ? 1 : smooth((progress - 0.26) / 0.32)
    readonly property bool dragging: !still && progress >= 0.22 && progress < 0.62
    readonly property bool label_shown: active && drag_items && dragging
    readonly property bool dropped_shown: active && drag_items && (still || progress >= 0.62)
    // The sample menu shows the entry lifted while it is dragged, and gone once it was moved.
    readonly property bool row_lifted: label_shown
    readonly property bool entry_moved_away: dropped_shown && !copy
    readonly property real space_right: demo_width - sample_x - sample_width
    readonly property real drop_x: sample_x > space_right ? Math.max(sample_x / 2, 52)
        : Math.min(demo_width - 52, (sample_x + sample_width + demo_width) / 2)
    readonly property real drop_y: Math.max(Math.min(row_y, demo_height * 0.55), 40)
    readonly property bool way_in: !still && progress < 0.22
    readonly property real start_x: rtl ? 28 : demo_width - 28
    readonly property real start_y: demo_height - 24
    readonly property real pointer_x: way_in ? start_x + (menu_centre_x - start_x) * appear
        : menu_centre_x + (drop_x - menu_centre_x) * travel
    readonly property real pointer_y: way_in ? start_y + (row_y - start_y) * appear : row_y + (drop_y - row_y) * travel

    function smooth(t) {
        const c = Math.max(0, Math.min(1, t))
        return c * c * (3 - 2 * c)
    }

    visible: active
    width: demo_width
    height: demo_height

    Loader {
        active: demo.active && Look.reduce_motion
        // qmllint disable unqualified
        sourceComponent: StageArrow {
            width: demo.demo_width
            height: demo.demo_height
            from_x: demo.menu_centre_x
            from_y: demo.row_y
            to_x: demo.drop_x
            to_y: demo.drop_y
        }
        // qmllint enable unqualified
    }
    Loader {
        objectName: "dropped_entry"
        active: demo.dropped_shown
        // qmllint disable unqualified
        sourceComponent: StageDroppedEntry {
            x: demo.drop_x - 48
            y: demo.drop_y - 16
            opacity: demo.still ? 1 : Math.min((demo.progress - 0.62) / 0.08, 1)
            name: demo.entry_name
            icon: demo.entry_icon
            is_folder: demo.entry_is_folder
            has_icon: demo.entry_has_icon
        }
        // qmllint enable unqualified
    }
    Loader {
        active: demo.active
        // qmllint disable unqualified
        sourceComponent: StagePointer {
            x: demo.pointer_x
            y: demo.pointer_y
            drag_label: demo.label_shown ? demo.entry_name : ""
            copy_badge: demo.copy
            pressed: demo.dragging
            touch_style: demo.touch_seen
        }
        // qmllint enable unqualified
    }
}
