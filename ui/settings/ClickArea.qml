import QtQuick

// A focus target that a pointer press focuses and that reports every focus gain; Tab passes
// it by. A press on it while it holds the focus reports nothing.
Item {
    id: area

    signal focused()

    activeFocusOnTab: false
    onActiveFocusChanged: if (activeFocus) area.focused()

    MouseArea {
        anchors.fill: parent
        onPressed: mouse => {
            if (!area.activeFocus) area.forceActiveFocus(Qt.MouseFocusReason)
            mouse.accepted = false
        }
    }
}
