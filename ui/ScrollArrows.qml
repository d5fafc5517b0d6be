import QtQuick
import Korvelin.App

// The arrow at one end of the classic scroll bar; it fades with the bar.
Item {
    id: arrows

    property LevelBodyBase body: null
    property bool pointing_down: false
    readonly property real side: Math.max(body.arrowbar_cell - 4, 0)
    readonly property bool arrow_pressed: Math.abs(Math.max(body.arrow_press_mode, 0) - (pointing_down ? 2 : 1)) < 1e-6

    x: 0
    y: pointing_down ? body.list_area_height - side : 0
    width: side
    height: side
    opacity: body.arrowbar_reveal
    visible: MenuGlobals.scroll_bar_arrows && body.arrowbar_reveal > 0

    Rectangle {
        anchors.fill: parent
        color: arrows.arrow_pressed ? Theme.scroll_arrow_cell_pressed : "transparent"
    }
    Canvas {
        x: 4 * arrows.side / 15
        y: (arrows.side - 4 * arrows.side / 15) / 2
        width: 7 * arrows.side / 15
        height: 4 * arrows.side / 15
        renderStrategy: Canvas.Immediate
        readonly property color fill: arrows.arrow_pressed ? Theme.scroll_arrow_pressed : Theme.scroll_arrow
        onFillChanged: requestPaint()
        onWidthChanged: requestPaint()
        onPaint: {
            const ctx = getContext("2d")
            ctx.reset()
            ctx.scale(width / 7, height / 4)
            ctx.beginPath()
            if (arrows.pointing_down) { ctx.moveTo(0, 0); ctx.lineTo(7, 0); ctx.lineTo(3.5, 4) }
            else { ctx.moveTo(0, 4); ctx.lineTo(3.5, 0); ctx.lineTo(7, 4) }
            ctx.closePath()
            ctx.fillStyle = fill
            ctx.fill()
        }
    }
}
