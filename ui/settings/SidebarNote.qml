import QtQuick
import Korvelin.App

// A note at the foot of the settings window's sidebar: a coloured dot and a short text that
// wraps. It is as high as its text at its width plus 6 px above and below, 19 px at least.
Item {
    id: note
    LayoutMirroring.enabled: false
    LayoutMirroring.childrenInherit: true

    property string text: ""
    property color dot_colour: "#ff9f0a"
    readonly property bool rtl: Look.right_to_left

    implicitHeight: Math.max(note_text.implicitHeight, 7) + 12

    Rectangle {
        objectName: "dot"
        x: note.rtl ? note.width - 13 : 6
        y: 5
        width: 7
        height: 7
        radius: 3.5
        color: note.dot_colour
    }

    Text {
        id: note_text
        objectName: "text"
        x: note.rtl ? 6 : 19
        y: 6
        width: Math.max(note.width - 25, 0)
        text: note.text
        textFormat: Text.PlainText
        font.pixelSize: 11
        wrapMode: Text.WordWrap
        horizontalAlignment: note.rtl ? Text.AlignRight : Text.AlignLeft
        color: Look.dark ? "#8cffffff" : "#80000000"
        Accessible.role: Accessible.StaticText
        Accessible.name: note.text
    }
}
