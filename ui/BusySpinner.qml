import QtQuick

// A ring whose bright tail follows a dot once a second; the tail breathes over 1.7 s. Its
// geometry is a function of `clock` alone, so every busy row turns in step.
Canvas {
    id: spinner
    property real size: 16
    property color colour: "black"
    property real clock: 0

    width: size
    height: size
    readonly property real ring_width: Math.min(3, Math.max(2, size / 13))
    readonly property real ring_radius: (size - ring_width) / 2 - 0.5
    readonly property real angle: (clock / 1000 - Math.floor(clock / 1000)) * 360
    readonly property real tail: 170 + 40 * Math.sin(2 * Math.PI * clock / 1700)
    readonly property real dot_x: size / 2 + Math.sin(angle * Math.PI / 180) * ring_radius
    readonly property real dot_y: size / 2 - Math.cos(angle * Math.PI / 180) * ring_radius

    onClockChanged: requestPaint()
    onColourChanged: requestPaint()
    onSizeChanged: requestPaint()

    function with_alpha(alpha) {
        return Qt.rgba(colour.r, colour.g, colour.b, colour.a * alpha)
    }

    onPaint: {
        const ctx = getContext("2d")
        ctx.reset()
        const c = size / 2
        // Canvas angles start at three o'clock; ours at twelve.
        const rad = (deg) => (deg - 90) * Math.PI / 180
        ctx.lineWidth = ring_width
        ctx.lineCap = "butt"
        ctx.strokeStyle = with_alpha(0.14)
        ctx.beginPath()
        ctx.arc(c, c, ring_radius, 0, 2 * Math.PI, false)
        ctx.stroke()
        const steps = 24
        const start = angle - tail
        for (let i = 0; i < steps; ++i) {
            const f = (i + 0.5) / steps
            const alpha = f < 0.6 ? 0.14 + (0.4 - 0.14) * f / 0.6 : 0.4 + 0.6 * (f - 0.6) / 0.4
            ctx.strokeStyle = with_alpha(alpha)
            ctx.beginPath()
            ctx.arc(c, c, ring_radius, rad(start + tail * i / steps), rad(start + tail * (i + 1) / steps + 0.5), false)
            ctx.stroke()
        }
        ctx.shadowColor = with_alpha(0.6)
        ctx.shadowBlur = 2 * ring_width
        ctx.fillStyle = colour
        ctx.beginPath()
        ctx.arc(dot_x, dot_y, 0.7 * ring_width, 0, 2 * Math.PI, false)
        ctx.fill()
    }
}
