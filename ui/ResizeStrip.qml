import QtQuick

// A strip along a level's far edge that resizes the menu; reports the distance from the press.
// The distance is taken on the screen: the strip itself moves while the level grows.
MouseArea {
    property bool horizontal: false
    property real pressed_at: 0
    // The screen place the window system gave with the event at a window point, if it knows one:
    // the window's own place lags behind its refits while the window system carries them out.
    property var screen_point_at: null

    signal dragged(real delta)
    signal double_clicked()

    function screen_offset(mouse) {
        const given = screen_point_at ? screen_point_at(mapToItem(null, mouse.x, mouse.y)) : undefined
        const point = given !== undefined ? given : mapToGlobal(mouse.x, mouse.y)
        return horizontal ? point.x : point.y
    }

    cursorShape: horizontal ? Qt.SizeHorCursor : Qt.SizeVerCursor
    onPressed: (mouse) => pressed_at = screen_offset(mouse)
    onPositionChanged: (mouse) => { if (pressed) dragged(screen_offset(mouse) - pressed_at) }
    onDoubleClicked: double_clicked()
}
