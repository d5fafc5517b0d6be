import QtQuick
import Korvelin
import Korvelin.App

// While the pointer rests on asking at a file drop: a small "Downloads" menu beside the sample
// menu, the pointer dragging its file onto the sample menu, with asking on the copy/move
// question answered by Return, and with a move the file gone from the small menu. With
// reduced motion an arrow shows the file's way. Everything follows the demo clock's progress.
Item {
    id: demo

    property bool active: false
    property bool ask: false
    property bool moves: true
    property int demo_cycle: 0
    property real progress: 1
    property real demo_width: 0
    property real demo_height: 0
    property real sample_x: 0
    property real sample_width: 0
    property real target_y: 0
    property string target_name: ""
    property var file_rows: null
    property string file_name: ""
    property bool touch_seen: false
    readonly property string folder_title: "Downloads"

    readonly property bool rtl: Look.right_to_left
    readonly property bool still: Look.reduce_motion || demo_cycle === 0
    readonly property bool dropped: active && (still || progress >= (ask ? 0.78 : 0.42))
    readonly property bool dialog_shown: active && ask && !still && progress >= 0.42 && progress < 0.78
    readonly property real travel: still ? 1 : smooth((progress - 0.14) / 0.24)
    readonly property bool dragging: !still && progress >= 0.12 && progress < 0.4
    readonly property bool row_lifted: !still && progress >= 0.1 && progress < 0.4
    readonly property bool row_removed: moves && dropped
    readonly property real appear: smooth(progress / 0.12)
    readonly property real space_right: demo_width - sample_x - sample_width
    readonly property real menu_width: Math.max(120, Math.min(190, Math.max(sample_x, space_right) - 28))
    readonly property real menu_x: sample_x > space_right ? Math.max(sample_x - 14 - menu_width, 14)
        : Math.min(demo_width - 14 - menu_width, sample_x + sample_width + 14)
    readonly property int row_count: file_rows ? file_rows.length || file_rows.count || 0 : 0
    readonly property real menu_y: demo_height / 2 - (file_rows ? Math.max(row_count, 1) * 24 + 40 : 64) / 2 - 12
    readonly property real source_x: menu_x + (rtl ? menu_width - 14 - 24 : 14 + 24)
    readonly property real source_y: menu_y + 44
    readonly property real drop_x: sample_x + sample_width / 2
    readonly property real drop_y: target_y
    readonly property bool way_in: !still && progress < 0.12
    readonly property real start_x: rtl ? 28 : demo_width - 28
    readonly property real start_y: demo_height - 24
    readonly property real pointer_x: way_in ? start_x + (source_x - start_x) * appear : source_x + (drop_x - source_x) * travel
    readonly property real pointer_y: way_in ? start_y + (source_y - start_y) * appear : source_y + (drop_y - source_y) * travel

    function smooth(t) {
        const c = Math.max(0, Math.min(1, t))
        return c * c * (3 - 2 * c)
    }

    visible: active
    width: demo_width
    height: demo_height

    StageMiniMenu {
        objectName: "file_drop_menu"
        x: demo.menu_x
        y: demo.menu_y
        width: demo.menu_width
        title: demo.folder_title
        rows: demo.file_rows
        lifted: demo.row_lifted
        removed: demo.row_removed
    }
    Loader {
        active: demo.active && Look.reduce_motion
        // qmllint disable unqualified
        sourceComponent: StageArrow {
            width: demo.demo_width
            height: demo.demo_height
            from_x: demo.source_x
            from_y: demo.source_y
            to_x: demo.drop_x
            to_y: demo.drop_y
        }
        // qmllint enable unqualified
    }
    StageCardLoader {
        objectName: "copy_move_card"
        demo_item: demo
        card_url: Qt.resolvedUrl("StageCopyMoveCard.qml")
        possible: demo.active && demo.ask
        active: demo.dialog_shown
    }
    Loader {
        objectName: "return_key"
        active: demo.dialog_shown && demo.progress >= 0.66
        // qmllint disable unqualified
        sourceComponent: KeyHintRow {
            y: demo.demo_height - 64
            width: demo.demo_width
            keys: ["↩"]
            pressed_count: demo.progress < 0.75 ? 1 : 0
        }
        // qmllint enable unqualified
    }
    Loader {
        active: demo.active
        // qmllint disable unqualified
        sourceComponent: StagePointer {
            x: demo.pointer_x
            y: demo.pointer_y
            drag_label: demo.dragging ? demo.file_name : ""
            pressed: demo.dragging
            touch_style: demo.touch_seen
        }
        // qmllint enable unqualified
    }
}
