import QtQuick
import Korvelin.App

// Opens the previewed entry: with its application's name when known, in the browser for a
// web address. Light on the dark look, dark on the light one.
Rectangle {
    id: button

    required property PreviewModel preview
    readonly property color base: Look.dark ? "#f3f3f3" : "#111111"
    readonly property color ink: Look.dark ? "#111111" : "#ffffff"

    function mix(a: color, b: color, share: real): color {
        return Qt.rgba(a.r * (1 - share) + b.r * share, a.g * (1 - share) + b.g * share,
                       a.b * (1 - share) + b.b * share, 1)
    }

    implicitWidth: label.implicitWidth + 28
    implicitHeight: 28
    width: implicitWidth
    height: 28
    radius: 14
    color: area.pressed ? mix(base, ink, 0.22) : area.containsMouse ? mix(base, ink, 0.12) : base

    Text {
        id: label
        objectName: "label"
        x: (button.width - width) / 2
        y: (28 - height) / 2
        // A long application name is cut where the header gives the button less than its width.
        width: Math.min(implicitWidth, Math.max(button.width - 28, 0))
        elide: Text.ElideRight
        font.pixelSize: 13
        font.weight: 600
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        color: button.ink
        text: (Texts.preview_open, Texts.text_open_label(button.preview.target_is_address, button.preview.open_with_text))
        textFormat: Text.PlainText
        Accessible.role: Accessible.StaticText
        Accessible.name: text
    }
    MouseArea {
        id: area
        width: button.width
        height: 28
        hoverEnabled: true
        onClicked: button.preview.open_requested()
    }

    Accessible.role: Accessible.Button
    Accessible.name: label.text
    Accessible.onPressAction: button.preview.open_requested()
}
