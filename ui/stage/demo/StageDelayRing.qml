import QtQuick
import Korvelin.App

// How much of a delay has passed: a ring whose elapsed part is drawn in the accent colour and
// the rest faint, and beside it the delay in milliseconds on a chip.
Item {
    id: ring
    objectName: "stage_delay_ring"

    // How much of the delay has run out, from none (0) to all (1): the ring fills with it.
    property real fraction: 0
    property double delay_ms: 0
    readonly property bool dark: Theme.dark
    readonly property real shown_fraction: Math.min(Math.max(fraction, 0), 1)

    width: 34
    height: 34
    onShown_fractionChanged: circle.requestPaint()

    Canvas {
        id: circle
        objectName: "delay_circle"
        width: 34
        height: 34
        renderStrategy: Canvas.Immediate
        onPaint: {
            const ctx = getContext("2d")
            ctx.reset()
            ctx.lineWidth = 4
            const start = -Math.PI / 2
            const end = start + ring.shown_fraction * 2 * Math.PI
            ctx.strokeStyle = Qt.rgba(Look.accent.r, Look.accent.g, Look.accent.b, 0.2)
            ctx.beginPath()
            ctx.arc(17, 17, 15, end, start + 2 * Math.PI, false)
            ctx.stroke()
            if (ring.shown_fraction > 0) {
                ctx.strokeStyle = Look.accent
                ctx.beginPath()
                ctx.arc(17, 17, 15, start, end, false)
                ctx.stroke()
            }
        }
        Connections {
            target: Look
            function onChanged() { circle.requestPaint() }
        }
    }
    Rectangle {
        objectName: "delay_chip"
        x: Look.right_to_left ? -width - 6 : 40
        y: (34 - height) / 2
        width: chip_text.implicitWidth + 16
        height: 28
        radius: 14
        color: ring.dark ? Qt.rgba(0, 0, 0, 166 / 255) : Qt.rgba(1, 1, 1, 217 / 255)
        Text {
            id: chip_text
            anchors.centerIn: parent
            text: Number(Math.round(ring.delay_ms)).toLocaleString(Qt.locale(), "f", 0) + " ms"
            textFormat: Text.PlainText
            font.pixelSize: 11
            color: ring.dark ? "white" : "black"
        }
    }
}
