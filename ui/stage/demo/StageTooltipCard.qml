import QtQuick
import Korvelin
import Korvelin.App

// The sample tooltip the tooltip demonstration shows once the opening delay has run out: one
// elided line on a small card with a soft shadow.
Item {
    id: card
    objectName: "stage_tooltip_card"

    property string text: ""
    readonly property bool dark: Theme.dark
    readonly property real text_width: tip_text.implicitWidth
    readonly property real text_height: Math.max(tip_text.implicitHeight, 1)

    height: text_height + 8

    RowShadow {
        x: -reach
        y: 2 - reach
        width: card.width + 2 * reach
        height: card.height + 2 * reach
        radius: 4
        blur: 3
        colour: "#33000000"
    }
    Rectangle {
        anchors.fill: parent
        radius: 4
        color: card.dark ? "#2c2c2e" : "#fbfbfb"
        border.width: 0.5
        border.color: card.dark ? "#545458" : "#c6c6c8"
    }
    Text {
        id: tip_text
        objectName: "tooltip_text"
        x: 7
        y: (card.height - height) / 2
        width: Math.max(card.width - 14, 0)
        text: card.text
        textFormat: Text.PlainText
        font.pixelSize: 11
        color: card.dark ? "#ffffff" : "#1c1c1e"
        horizontalAlignment: Look.right_to_left ? Text.AlignRight : Text.AlignLeft
        verticalAlignment: Text.AlignVCenter
        elide: Text.ElideRight
        maximumLineCount: 1
    }
}
