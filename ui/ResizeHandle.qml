import QtQuick

// An invisible strip of the preview window that reports moves (edge 0, under the header) and
// resizes from an edge or, within 16 px of its ends, a corner. It moves nothing itself: the
// window's answers do.
MouseArea {
    id: strip

    // 0 moves the window; 1 left, 2 right, 4 top, 8 bottom.
    property int edge: 0
    readonly property bool upright: edge === 1 || edge === 2
    readonly property int zone: {
        if (edge === 0)
            return 0
        const along = upright ? mouseY : mouseX
        const length = upright ? height : width
        if (along < 16)
            return edge + (upright ? 4 : 1)
        if (along > length - 16)
            return edge + (upright ? 8 : 2)
        return edge
    }
    readonly property point window_position: (x, y, mapToItem(null, 0, 0))

    signal pressed_at(int zone, real x, real y)
    signal moved_to(real x, real y)
    signal released_now()

    acceptedButtons: Qt.AllButtons
    hoverEnabled: edge !== 0
    cursorShape: {
        if (edge === 0)
            return Qt.ArrowCursor
        if (zone === 5 || zone === 10)
            return Qt.SizeFDiagCursor
        if (zone === 6 || zone === 9)
            return Qt.SizeBDiagCursor
        return upright ? Qt.SizeHorCursor : Qt.SizeVerCursor
    }

    onPressed: (mouse) => {
        if (mouse.button !== Qt.LeftButton)
            return
        const at = mapToItem(null, mouse.x, mouse.y)
        strip.pressed_at(strip.zone, at.x, at.y)
    }
    onPositionChanged: (mouse) => {
        if (!(strip.pressedButtons & Qt.LeftButton))
            return
        const at = mapToItem(null, mouse.x, mouse.y)
        strip.moved_to(at.x, at.y)
    }
    onReleased: strip.released_now()
    onCanceled: strip.released_now()
}
