import QtQuick
import Korvelin.App

// One page of a paged document: its picture 12 px from the top and left of its row, a faint
// outline while the picture is still missing. A double click or Control and the wheel zoom
// around the pointer, measured from the page view's visible corner.
Item {
    id: row

    required property string image_source
    required property real height_ratio
    required property int index
    property int page_count: 0
    property real display_width: 0
    property real view_width: 0
    property point view_position: Qt.point(0, 0)
    property PreviewModel preview: null

    readonly property real picture_height: display_width * height_ratio
    readonly property real row_height: display_width * height_ratio + 12
    readonly property real row_width: isNaN(display_width + 24) ? view_width : Math.max(view_width, display_width + 24)
    readonly property point window_origin: (x, y, mapToItem(null, 0, 0))
    readonly property string page_label: (Texts.preview_close, Texts.text_page_of(index + 1, page_count))

    width: row_width
    height: row_height

    function view_point(px: real, py: real): point {
        return Qt.point(window_origin.x + px - view_position.x, window_origin.y + py - view_position.y)
    }

    MouseArea {
        width: row.row_width
        height: row.row_height
        onDoubleClicked: (mouse) => {
            if (!row.preview)
                return
            const at = row.view_point(mouse.x, mouse.y)
            row.preview.zoom_toggle_requested(at.x, at.y)
        }
        onWheel: (wheel) => {
            if (!(wheel.modifiers & Qt.ControlModifier)) {
                wheel.accepted = false
                return
            }
            wheel.accepted = true
            if (!row.preview)
                return
            const at = row.view_point(wheel.x, wheel.y)
            // A notch is 120 eighths of a degree, the 60 px of one step.
            row.preview.zoom_wheel(wheel.angleDelta.y / 120, at.x, at.y)
        }
    }
    Rectangle {
        objectName: "frame"
        x: 12
        y: 12
        width: row.display_width
        height: row.picture_height
        color: "transparent"
        border.width: 1
        border.color: Look.dark ? "#1affffff" : "#1a000000"
        Image {
            objectName: "picture"
            width: parent.width
            height: parent.height
            source: row.image_source
            cache: false
            Accessible.role: Accessible.Graphic
            Accessible.name: row.page_label
        }
    }
}
