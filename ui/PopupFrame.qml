import QtQuick
import Korvelin.App

// The one-line box of every hover tooltip: the label and, when given, its key.
Rectangle {
    id: frame

    property string label: ""
    property string key_hint: ""
    property bool with_modifier: true
    readonly property string text: {
        if (key_hint === "") return label
        const names = Texts.modifier_key_names
        return label + " (" + (with_modifier ? (names.length > 0 ? names[0] : "") + "+" : "") + key_hint + ")"
    }
    readonly property real preferred_width: line.implicitWidth + 14
    readonly property real preferred_height: Math.max(line.implicitHeight, 0) + 6

    implicitWidth: preferred_width
    implicitHeight: preferred_height
    color: Theme.dark ? "#2c2c2e" : "#f9f9f9"
    border.width: 1
    border.color: Theme.separator
    radius: 4

    Text {
        id: line
        objectName: "popup_text"
        x: 7
        y: 3
        width: Math.max(frame.width - 14, 0)
        height: Math.max(frame.height - 6, 0)
        text: frame.text
        textFormat: Text.PlainText
        font.pixelSize: 11
        color: Theme.text
        verticalAlignment: Text.AlignVCenter
        // What a screen reader reads of the tooltip.
        Accessible.role: Accessible.ToolTip
        Accessible.name: Texts.spoken(text)
    }
}
