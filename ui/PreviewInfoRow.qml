import QtQuick

// One label and value row of the preview's information: the label one line in a 96 px column
// aligned to its right edge, the value wrapping at word boundaries in the rest.
Item {
    id: row

    property string label: ""
    property string value: ""
    property color label_color: "black"
    property color value_color: "black"

    implicitHeight: Math.max(label_text.implicitHeight, value_text.implicitHeight)
    height: implicitHeight

    Text {
        id: label_text
        objectName: "label"
        width: 96
        height: row.height
        font.pixelSize: 14
        horizontalAlignment: Text.AlignRight
        color: row.label_color
        text: row.label
        textFormat: Text.PlainText
        Accessible.role: Accessible.StaticText
        Accessible.name: text
    }
    Text {
        id: value_text
        objectName: "value"
        x: 108
        width: Math.max(row.width - 108, 0)
        height: row.height
        font.pixelSize: 14
        wrapMode: Text.WordWrap
        color: row.value_color
        text: row.value
        textFormat: Text.PlainText
        Accessible.role: Accessible.StaticText
        Accessible.name: text
    }
}
