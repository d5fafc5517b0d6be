import QtQuick
import QtQuick.Layouts
import Korvelin.App

// One member of a previewed archive: its name, cut with "…" when too long, and its size at
// the right; a folder's name ends with "/" and has no size.
Item {
    id: row

    required property string name
    required property string size_text
    required property int index

    height: 24

    RowLayout {
        x: 0
        width: Math.max(row.width - 12, 0)
        height: 24
        spacing: 12
        Text {
            objectName: "name"
            Layout.fillWidth: true
            Layout.minimumWidth: Math.min(dots.implicitWidth, implicitWidth)
            Layout.preferredHeight: 24
            font.pixelSize: 14
            verticalAlignment: Text.AlignVCenter
            elide: Text.ElideRight
            color: Look.dark ? "#ffffff" : "#1a1a1a"
            text: row.name
            Accessible.role: Accessible.StaticText
            Accessible.name: row.name
        }
        Text {
            objectName: "size"
            Layout.preferredHeight: 24
            Layout.minimumWidth: implicitWidth
            font.pixelSize: 14
            verticalAlignment: Text.AlignVCenter
            horizontalAlignment: Text.AlignRight
            color: Look.dark ? "#a0ffffff" : "#90000000"
            text: row.size_text
            Accessible.role: Accessible.StaticText
            Accessible.name: row.size_text
        }
    }
    Text {
        id: dots
        visible: false
        font.pixelSize: 14
        text: "…"
    }
}
