import QtQuick
import Korvelin
import Korvelin.App

// The sample desktop's taskbar along the stage's bottom: three placeholder tiles, the
// program's button while it shows in the taskbar (with its label while labels are on), one
// button per separate menu that asks for one, and the clock's date and time at the far end.
Item {
    id: bar

    property real stage_width: 0
    property real stage_height: 0
    property bool show_in_taskbar: false
    property bool show_taskbar_label: false
    property var app_picture: undefined
    property string app_label: ""
    property var folder_rows: null
    property string clock_line1_text: ""
    property string clock_line2_text: ""
    property color foreground: "white"
    readonly property bool rtl: Look.right_to_left
    readonly property real tile_y: stage_height - 51
    // On a narrow stage (a large scale on a small screen) what does not fit is left out, never
    // drawn under the clock or cut at the stage's edge: the clock first, then the tiles.
    readonly property bool clock_fits: clock.width + 24 <= stage_width
    readonly property real tiles_end: clock_fits ? stage_width - 12 - clock.width - 8 : stage_width - 12

    function mirrored(x, w) { return rtl ? stage_width - x - w : x }

    Repeater {
        model: 3
        // qmllint disable unqualified
        Rectangle {
            required property int index
            visible: 12 + 44 * index + 40 <= bar.tiles_end
            x: bar.mirrored(12 + 44 * index, 40)
            y: bar.tile_y
            width: 40
            height: 40
            radius: 10
            color: Qt.rgba(bar.foreground.r, bar.foreground.g, bar.foreground.b, 0.3)
        }
        // qmllint enable unqualified
    }

    // The buttons end 8 px before the clock: on a narrow stage (a small screen) the last ones
    // are cut rather than drawn under it.
    Item {
        x: bar.mirrored(148, width)
        y: bar.tile_y
        width: Math.max(bar.tiles_end - 148, 0)
        height: 40
        clip: true

        Row {
            objectName: "task_buttons"
            x: bar.rtl ? parent.width - width : 0
            spacing: 8
            layoutDirection: bar.rtl ? Qt.RightToLeft : Qt.LeftToRight

            StageTaskButton {
                objectName: "program_task_button"
                visible: bar.show_in_taskbar
                task_icon: bar.app_picture
                task_colour: bar.foreground
                task_label: bar.app_label
                show_task_label: bar.show_taskbar_label
            }
            Repeater {
                model: bar.folder_rows
                // qmllint disable unqualified
                StageTaskButton {
                    required property var model
                    // A row of a list of records, or of a list model.
                    readonly property var row: model.modelData !== undefined && model.modelData !== null
                        && typeof model.modelData === "object" ? model.modelData : model
                    visible: !!row.taskbar_button
                    task_icon: row.icon_kind === 2 && row.icon_loaded ? row.icon
                        : row.icon_kind === 1 && row.folder_icon_loaded ? row.folder_icon : bar.app_picture
                    task_colour: bar.foreground
                    task_label: row.title || ""
                    show_task_label: bar.show_taskbar_label
                }
                // qmllint enable unqualified
            }
        }
    }

    Rectangle {
        id: clock
        objectName: "stage_clock"
        visible: bar.clock_fits
        x: bar.mirrored(bar.stage_width - 12 - width, width)
        y: bar.tile_y
        width: Math.max(line1.implicitWidth, line2.implicitWidth) + 16
        height: 40
        radius: 10
        color: "#59000000"
        Column {
            anchors.centerIn: parent
            Text {
                id: line1
                anchors.horizontalCenter: parent.horizontalCenter
                text: bar.clock_line1_text
                textFormat: Text.PlainText
                font.pixelSize: 11
                font.weight: 700
                color: bar.foreground
            }
            Text {
                id: line2
                anchors.horizontalCenter: parent.horizontalCenter
                text: bar.clock_line2_text
                textFormat: Text.PlainText
                font.pixelSize: 11
                font.weight: 700
                color: bar.foreground
            }
        }
    }
}
