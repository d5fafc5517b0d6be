import QtQuick
import Korvelin
import Korvelin.App

// A copy of a small-menu row on its way into the sample menu: icon and name in an accent
// outlined box whose anchor (the icon's outer edge, the row's middle) is at (anchor_x, anchor_y).
Item {
    id: flying

    property real anchor_x: 0
    property real anchor_y: 0
    property var record: ({})
    readonly property bool rtl: Look.right_to_left

    width: Math.ceil(name_text.implicitWidth) + 34
    height: 24
    x: rtl ? anchor_x + 6 - width : anchor_x - 6
    y: anchor_y - 12

    RowShadow {
        x: -reach
        y: -reach
        width: flying.width + 2 * reach
        height: flying.height + 2 * reach
        radius: 5
        blur: 3
        colour: "#40000000"
    }
    Rectangle {
        anchors.fill: parent
        radius: 5
        color: Theme.dark ? "#e62c2c2e" : "#e6ffffff"
        border.width: 1.5
        border.color: Look.accent
    }
    StageEntryIcon {
        x: flying.rtl ? flying.width - 20 : 6
        y: 5
        icon: flying.record.icon
        has_icon: !!flying.record.icon_ready
        is_folder: !!flying.record.is_folder
    }
    Text {
        id: name_text
        x: flying.rtl ? 8 : 26
        height: 24
        verticalAlignment: Text.AlignVCenter
        text: flying.record.name || ""
        textFormat: Text.PlainText
        font.pixelSize: 11
        color: Theme.dark ? "#ffffff" : "#1d1d1f"
    }
}
