import QtQuick
import Korvelin
import Korvelin.App

// The small mock window that the settings stage draws when it shows one of the program's
// dialogs: a body with shadow and border, a title bar with an icon slot, the title and a
// slot for window buttons, and the dialog's rows under it, 24 px each.
Item {
    id: frame
    // Mirrored by itself in right-to-left languages, not by the window.
    LayoutMirroring.enabled: false
    LayoutMirroring.childrenInherit: true

    property string title: ""
    // The demonstrated rows; only their number counts here.
    property var rows: []
    readonly property int row_count: rows ? rows.length || rows.count || 0 : 0
    readonly property bool rtl: Look.right_to_left
    readonly property color window_colour: Look.dark ? "#2c2c2e" : "#ffffff"
    readonly property color border_colour: Look.dark ? "#26ffffff" : "#1f000000"
    readonly property color title_bar_colour: Look.dark ? "#3a3a3c" : "#f2f2f7"
    readonly property color title_colour: Look.dark ? "#ffffff" : "#1d1d1f"
    // For the demonstrated parts' marks.
    readonly property color mark_colour: Look.dark ? Qt.rgba(1, 1, 1, 0.7) : Qt.rgba(0x1d / 255, 0x1d / 255, 0x1f / 255, 0.7)
    // Where the rows start: from the left edge, or from the right edge in right-to-left languages.
    readonly property real content_start: rtl ? width - 14 : 14
    // The slots the demo fills.
    property alias button_group: button_group
    property alias icon_slot: icon_slot
    default property alias content: content_area.data

    width: 190
    height: 40 + 24 * Math.max(row_count, 1)

    RowShadow {
        x: -reach
        y: 3 - reach
        width: frame.width + 2 * reach
        height: frame.height + 2 * reach
        radius: 8
        blur: 5
        colour: "#59000000"
    }

    Rectangle {
        objectName: "body"
        anchors.fill: parent
        radius: 8
        color: frame.window_colour
        border.width: 1
        border.color: frame.border_colour
    }

    Item {
        objectName: "title_bar"
        x: 1
        y: 1
        width: frame.width - 2
        height: 24
        clip: true

        // Rounded at the top only: the lower half is square.
        Rectangle {
            width: parent.width
            height: 24
            radius: 7
            color: frame.title_bar_colour
        }
        Rectangle {
            y: 12
            width: parent.width
            height: 12
            color: frame.title_bar_colour
        }
    }

    Item {
        id: button_group
        objectName: "button_group"
        x: frame.rtl ? 4 : frame.width - 48
        y: 1
        width: 42
        height: 24
    }

    Item {
        id: icon_slot
        objectName: "icon_slot"
        x: frame.rtl ? frame.width - 25 : 9
        y: 5
        width: 14
        height: 14
    }

    Text {
        objectName: "title"
        x: frame.rtl ? 48 : 29
        y: 1 + (24 - implicitHeight) / 2
        width: Math.max(frame.width - 79, 0)
        text: frame.title
        textFormat: Text.PlainText
        font.pixelSize: 11
        font.weight: Font.DemiBold
        color: frame.title_colour
        elide: Text.ElideRight
        maximumLineCount: 1
        horizontalAlignment: frame.rtl ? Text.AlignRight : Text.AlignLeft
    }

    Item {
        id: content_area
        objectName: "content"
        y: 25
        width: frame.width
        height: 24 * Math.max(frame.row_count, 1)
    }
}
