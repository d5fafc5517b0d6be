import QtQuick

// A round 28 × 28 button of the preview's header that draws an icon of SVG path commands
// (14 × 14 box); hover and press tint its circle with the icon's colour.
Item {
    id: button

    property string icon_commands: ""
    property color icon_color: "black"
    property string accessible_label: ""

    signal clicked()

    width: 28
    height: 28
    implicitWidth: 28
    implicitHeight: 28

    Rectangle {
        objectName: "face"
        width: 28
        height: 28
        radius: 14
        color: area.pressed ? Qt.rgba(button.icon_color.r, button.icon_color.g, button.icon_color.b, 0.16)
             : area.containsMouse ? Qt.rgba(button.icon_color.r, button.icon_color.g, button.icon_color.b, 0.08)
             : "transparent"
    }
    PathIcon {
        objectName: "icon"
        x: 7
        y: 7
        width: 14
        height: 14
        commands: button.icon_commands
        stroke_colour: button.icon_color
        stroke: 1.4
    }
    MouseArea {
        id: area
        width: 28
        height: 28
        hoverEnabled: true
        onClicked: button.clicked()
    }

    Accessible.role: Accessible.Button
    Accessible.name: accessible_label
    Accessible.onPressAction: button.clicked()
}
