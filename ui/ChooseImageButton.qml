import QtQuick
import Korvelin.App

// The 48 × 48 plus button of the feedback window's picture zone that asks for a picture to be
// chosen: a click, Space or Return while it has the focus, or a screen reader's press; none of
// them while `active` is off, when it is drawn at half opacity.
Rectangle {
    id: button

    property bool active: true

    signal choose()

    readonly property bool dark: Look.dark
    readonly property color foreground: dark ? "#f2f2f7" : "#1c1c1e"

    implicitWidth: 48
    implicitHeight: 48
    radius: 8
    opacity: active ? 1 : 0.5
    color: pointer.pressed ? (dark ? "#33ffffff" : "#26000000")
        : pointer.containsMouse ? (dark ? "#26ffffff" : "#1a000000")
        : (dark ? "#14ffffff" : "#0d000000")
    border.color: Look.accent
    border.width: activeFocus ? 2 : 0
    activeFocusOnTab: active

    function press() {
        if (active) button.choose()
    }

    Image {
        readonly property real scale_factor: Screen.devicePixelRatio > 0 ? Screen.devicePixelRatio : 1
        x: 15
        y: 15
        width: 18
        height: 18
        // Strokes 2 units wide in a box of 24 units.
        source: RowPictures.path_box_source("M 12 5 L 12 19 M 5 12 L 19 12", 24, 24, button.foreground,
                                             2 * 18 / 24 * scale_factor, "transparent")
        sourceSize.width: Math.round(18 * scale_factor)
        sourceSize.height: Math.round(18 * scale_factor)
        smooth: true
    }

    MouseArea {
        id: pointer
        anchors.fill: parent
        enabled: button.active
        hoverEnabled: true
        cursorShape: Qt.PointingHandCursor
        onClicked: button.press()
    }

    Keys.onPressed: event => {
        if (!button.active) return
        if (event.text === " " || event.text === "\r" || event.text === "\n") {
            event.accepted = true
            if (!event.isAutoRepeat) button.press()
        }
    }

    Accessible.role: Accessible.Button
    Accessible.name: (Texts.cancel_label, Texts.feedback_label(19))
    Accessible.onPressAction: button.press()
}
