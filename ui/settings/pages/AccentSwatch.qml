import QtQuick
import Korvelin
import Korvelin.App

// One preset accent: a 14 px circle in the accent of the edited appearance, a white dot while it
// is the chosen one, the chooser's focus ring while it is the keyboard's current swatch.
Item {
    id: swatch

    property int swatch_index: 0
    // {light, dark}
    property var colours: ({})
    property string name: ""
    property bool chosen: false
    property bool keyboard_current: false

    signal pointed(bool inside)
    signal picked()
    signal pressed_by_reader()

    x: swatch_index * 20
    width: 14
    height: parent ? parent.height : 14

    Rectangle {
        objectName: "circle"
        y: Math.max(swatch.height - 14, 0) / 2
        width: 14
        height: 14
        radius: 7
        border.width: 0.5
        border.color: "#26000000"
        color: (Theme.dark ? swatch.colours.dark : swatch.colours.light) || "transparent"
        // Which swatch the chooser hands a screen reader's focus to.
        readonly property int item_index: swatch.swatch_index
        Accessible.role: Accessible.RadioButton
        Accessible.name: swatch.name
        Accessible.checkable: true
        Accessible.checked: swatch.chosen
        Accessible.onPressAction: swatch.pressed_by_reader()

        Rectangle {
            objectName: "dot"
            visible: swatch.chosen
            x: 4.5
            y: 4.5
            width: 5
            height: 5
            radius: 2.5
            color: "#ffffff"
        }
        FocusHalo {
            width: 14
            height: 14
            radius: 7
            shown: swatch.keyboard_current
        }
        MouseArea {
            width: 14
            height: 14
            hoverEnabled: true
            onContainsMouseChanged: swatch.pointed(containsMouse)
            onClicked: swatch.picked()
        }
    }
}
