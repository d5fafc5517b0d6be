import QtQuick
import Korvelin.App

// For a setting the sample menu cannot show: a tinted circle with the setting's symbol, or the
// file manager's own icon, hopping once during each play.
Item {
    id: badge
    objectName: "stage_symbol_badge"

    property string symbol: ""
    property var picture: undefined
    property real hop: 0

    width: 96
    height: 96

    Rectangle {
        anchors.fill: parent
        radius: 48
        color: Qt.rgba(Look.accent.r, Look.accent.g, Look.accent.b, 0.18)
        border.width: 2
        border.color: Qt.rgba(Look.accent.r, Look.accent.g, Look.accent.b, 0.5)
    }
    Item {
        objectName: "symbol_content"
        y: badge.hop
        width: 96
        height: 96
        Image {
            objectName: "symbol_picture"
            visible: badge.picture !== undefined
            x: 24
            y: 24
            width: 48
            height: 48
            // Qt 6.4 describes no QML type for a picture: qmllint is told so where one is passed on.
            source: badge.picture ? RowPictures.icon_source(badge.picture, "transparent") : ""  // qmllint disable type
            fillMode: Image.PreserveAspectFit
        }
        Text {
            objectName: "symbol_text"
            visible: badge.picture === undefined
            anchors.centerIn: parent
            text: badge.symbol
            textFormat: Text.PlainText
            font.pixelSize: 44
            color: Look.accent
        }
    }
}
