import QtQuick
import Korvelin.App

// One member of a previewed archive: its name, cut with "…" when too long, and its size at
// the right; a folder's name ends with "/" and has no size. Placed by hand rather than by a
// row layout: a screenful of rows is made in one frame.
Item {
    id: row

    required property string name
    required property string size_text
    required property int index
    // The width of "…", which a cut name keeps at the least; the view measures it once.
    property real dots_width: 0

    height: 24

    Text {
        id: name_text
        objectName: "name"
        width: Math.max(Math.min(row.dots_width, implicitWidth), Math.max(row.width - 12, 0) - 12 - size.implicitWidth)
        height: 24
        font.pixelSize: 14
        verticalAlignment: Text.AlignVCenter
        elide: Text.ElideRight
        color: Look.dark ? "#ffffff" : "#1a1a1a"
        // A member's name from the archive: "<u>x" is no markup.
        textFormat: Text.PlainText
        text: row.name
        Accessible.role: Accessible.StaticText
        Accessible.name: row.name
    }
    Text {
        id: size
        objectName: "size"
        x: name_text.width + 12
        width: implicitWidth
        height: 24
        font.pixelSize: 14
        verticalAlignment: Text.AlignVCenter
        horizontalAlignment: Text.AlignRight
        color: Look.dark ? "#a0ffffff" : "#90000000"
        text: row.size_text
        textFormat: Text.PlainText
        Accessible.role: Accessible.StaticText
        Accessible.name: row.size_text
    }
}
