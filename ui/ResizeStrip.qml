import QtQuick

// A strip along a level's far edge that resizes the menu; reports the distance from the press.
MouseArea {
    property bool horizontal: false
    property real pressed_at: 0

    signal dragged(real delta)
    signal double_clicked()

    cursorShape: horizontal ? Qt.SizeHorCursor : Qt.SizeVerCursor
    onPressed: (mouse) => pressed_at = horizontal ? mouse.x : mouse.y
    onPositionChanged: (mouse) => { if (pressed) dragged((horizontal ? mouse.x : mouse.y) - pressed_at) }
    onDoubleClicked: double_clicked()
}
