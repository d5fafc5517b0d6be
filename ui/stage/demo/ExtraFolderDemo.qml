import QtQuick
import Korvelin.App

// While the pointer rests on the settings of additional folders: a small menu beside the
// sample menu with the folder's entries, copies of which fly to their places in the sample
// menu, then arrows from each row to its place. With reduced motion only the arrows show.
Item {
    id: demo

    property bool active: false
    property int demo_cycle: 0
    property real progress: 1
    property real demo_width: 0
    property real demo_height: 0
    property real sample_x: 0
    property real sample_width: 0
    property var folder_rows: null
    property string folder_name: ""
    // x of the icon and middle of the sample-menu row at a position.
    property var row_target_x: function (position) { return 0 }
    property var row_target_y: function (position) { return 0 }

    readonly property bool rtl: Look.right_to_left
    readonly property string folder_title: folder_name !== "" ? folder_name : "Downloads"
    readonly property int row_count: folder_rows ? folder_rows.length || folder_rows.count || 0 : 0
    readonly property bool still: Look.reduce_motion || demo_cycle === 0
    readonly property real eased: smooth((progress - 0.18) / 0.44)
    readonly property real space_right: demo_width - sample_x - sample_width
    readonly property bool panel_left: sample_x > space_right
    readonly property real panel_width: Math.max(120, Math.min(190, Math.max(sample_x, space_right) - 70))
    readonly property real panel_x: panel_left ? Math.max(sample_x - 56 - panel_width, 14)
        : Math.min(demo_width - 14 - panel_width, sample_x + sample_width + 56)
    readonly property real panel_y: demo_height / 2 - (Math.max(row_count, 1) * 24 + 40) / 2 - 12
    readonly property real gap: panel_left ? sample_x - panel_x - panel_width : panel_x - sample_x - sample_width
    readonly property bool landed: active && (still || progress >= 0.62)
    readonly property bool arrows_shown: active && (still || progress >= 0.72) && gap >= 24
    readonly property bool rows_flying: active && !still && progress >= 0.18 && progress < 0.72

    function smooth(t) {
        const c = Math.max(0, Math.min(1, t))
        return c * c * (3 - 2 * c)
    }
    function record_at(i) {
        if (!folder_rows) return {}
        return folder_rows.at ? folder_rows.at(i) : folder_rows[i]
    }

    visible: active
    width: demo_width
    height: demo_height

    StageMiniMenu {
        objectName: "extra_folder_menu"
        x: demo.panel_x
        y: demo.panel_y
        width: demo.panel_width
        title: demo.folder_title
        rows: demo.folder_rows
        lifted: demo.still || demo.progress >= 0.06
    }
    // qmllint disable unqualified
    Repeater {
        model: demo.active ? demo.row_count : 0
        Item {
            id: pair
            required property int index
            readonly property var record: demo.record_at(index)
            readonly property real start_x: demo.panel_x + (demo.rtl ? demo.panel_width - 14 : 14)
            readonly property real start_y: demo.panel_y + 44 + index * 24
            readonly property real end_x: demo.row_target_x(record.position)
            readonly property real end_y: demo.row_target_y(record.position)

            StageArrow {
                objectName: "row_arrow"
                visible: demo.arrows_shown
                width: demo.demo_width
                height: demo.demo_height
                opacity: demo.still ? 1 : Math.min((demo.progress - 0.72) / 0.1, 1)
                from_x: demo.panel_left ? demo.panel_x + demo.panel_width + 6 : demo.panel_x - 6
                from_y: pair.start_y
                to_x: demo.panel_left ? demo.sample_x - 6 : demo.sample_x + demo.sample_width + 6
                to_y: pair.end_y
            }
            StageFlyingRow {
                objectName: "flying_row"
                visible: demo.rows_flying
                opacity: demo.progress < 0.62 ? 1 : 1 - (demo.progress - 0.62) / 0.1
                record: pair.record
                anchor_x: pair.start_x + (pair.end_x - pair.start_x) * demo.eased
                anchor_y: pair.start_y + (pair.end_y - pair.start_y) * demo.eased
            }
        }
    }
    // qmllint enable unqualified
}
