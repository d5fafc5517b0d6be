import QtQuick
import Korvelin.App

// One row of the stage's small sample menu: highlight, icon and name. The demo that uses the
// small menu lifts or removes all its rows at once.
Item {
    id: row

    required property int index
    property var record: ({})
    property real menu_width: 190
    property bool lifted: false
    property bool removed: false
    readonly property bool rtl: Look.right_to_left
    readonly property string prefix: record.subpath || ""

    x: 6
    y: 32 + index * 24
    width: menu_width - 12
    height: 24
    opacity: removed ? 0 : 1
    Behavior on opacity {
        enabled: !Look.reduce_motion
        NumberAnimation { duration: 250 }
    }

    Rectangle {
        objectName: "row_highlight"
        anchors.fill: parent
        radius: 5
        color: row.lifted ? Qt.rgba(Look.accent.r, Look.accent.g, Look.accent.b, 0.35) : "transparent"
    }
    StageEntryIcon {
        x: row.rtl ? row.menu_width - 12 - 8 - 14 : 8
        y: 5
        icon: row.record.icon
        has_icon: !!row.record.icon_ready
        is_folder: !!row.record.is_folder
    }
    Text {
        objectName: "row_name"
        x: row.rtl ? 8 : 28
        width: Math.max(row.menu_width - 48, 0)
        height: 24
        verticalAlignment: Text.AlignVCenter
        horizontalAlignment: row.rtl ? Text.AlignRight : Text.AlignLeft
        text: row.prefix !== "" ? row.prefix + " \u203a " + (row.record.name || "") : (row.record.name || "")
        textFormat: Text.PlainText
        font.pixelSize: 11
        color: Theme.dark ? "#ffffff" : "#1d1d1f"
        elide: Text.ElideRight
        maximumLineCount: 1
    }
}
