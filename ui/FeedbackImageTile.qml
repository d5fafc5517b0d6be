import QtQuick
import Korvelin.App

// One attached picture of the feedback window, 48 × 48 (the picture comes with its corners
// rounded), with a round button that asks for its removal: a click, Space or Return while it
// has the focus, or a screen reader's press; none of them while `active` is off.
Item {
    id: tile

    property url picture
    property bool active: true

    signal remove()

    implicitWidth: 48
    implicitHeight: 48

    Image {
        objectName: "picture"
        anchors.fill: parent
        source: tile.picture
        fillMode: Image.PreserveAspectCrop
        smooth: true
        Accessible.role: Accessible.Graphic
        Accessible.name: (Texts.cancel_label, Texts.feedback_label(17))
    }

    Rectangle {
        id: removeButton
        objectName: "removeButton"
        x: 27
        y: 3
        width: 18
        height: 18
        radius: 9
        color: pointer.containsMouse ? "#cc000000" : "#80000000"
        border.color: Look.accent
        border.width: activeFocus ? 2 : 0
        activeFocusOnTab: tile.active

        function press() {
            if (tile.active) tile.remove()
        }

        Image {
            readonly property real scale_factor: Screen.devicePixelRatio > 0 ? Screen.devicePixelRatio : 1
            x: 5
            y: 5
            width: 8
            height: 8
            source: RowPictures.path_box_source("M 1 1 L 7 7 M 7 1 L 1 7", 8, 8, "white", 1.5 * scale_factor,
                                                 "transparent")
            sourceSize.width: Math.round(8 * scale_factor)
            sourceSize.height: Math.round(8 * scale_factor)
            smooth: true
        }

        MouseArea {
            id: pointer
            anchors.fill: parent
            enabled: tile.active
            hoverEnabled: true
            cursorShape: Qt.PointingHandCursor
            onClicked: removeButton.press()
        }

        Keys.onPressed: event => {
            if (!tile.active) return
            if (event.text === " " || event.text === "\r" || event.text === "\n") {
                event.accepted = true
                if (!event.isAutoRepeat) removeButton.press()
            }
        }

        Accessible.role: Accessible.Button
        Accessible.name: (Texts.cancel_label, Texts.feedback_label(18))
        Accessible.onPressAction: removeButton.press()
    }
}
