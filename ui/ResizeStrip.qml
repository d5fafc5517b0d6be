import QtQuick

// A strip along a level's far edge that resizes the menu; reports the distance from the press.
// The distance is taken on the screen: the strip itself moves while the level grows.
MouseArea {
    property bool horizontal: false
    property real pressed_at: 0

    signal dragged(real delta)
    signal double_clicked()

    function screen_offset(mouse) {
        const point = mapToGlobal(mouse.x, mouse.y)
        return horizontal ? point.x : point.y
    }

    cursorShape: horizontal ? Qt.SizeHorCursor : Qt.SizeVerCursor
    onPressed: (mouse) => pressed_at = screen_offset(mouse)
    onPositionChanged: (mouse) => { if (pressed) dragged(screen_offset(mouse) - pressed_at) }
    onDoubleClicked: double_clicked()
}
