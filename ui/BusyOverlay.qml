import QtQuick
import Korvelin.App

// While the entry's program is starting: a white band sweeps the row every 1.1 s, or a still
// veil lies over it when reduced motion is asked for. Both keep to the row's rounded frame.
Item {
    id: part
    property MenuItemRowBase row
    readonly property real frame_width: row ? row.row_width - 2 * row.inset : 0
    readonly property real clock: row ? row.spin_clock : 0
    readonly property real band_width: 0.6 * frame_width
    readonly property real band_x: ((clock / 1100) - Math.floor(clock / 1100)) * 1.6 * frame_width - 0.6 * frame_width
    x: row ? row.inset : 0
    width: frame_width
    height: row ? row.row_height : 0

    Rectangle {
        objectName: "BusyVeil"
        visible: Look.reduce_motion
        anchors.fill: parent
        radius: 8
        color: "#33ffffff"
    }
    Canvas {
        id: shimmer
        objectName: "BusyShimmer"
        visible: !Look.reduce_motion
        anchors.fill: parent
        readonly property real band_x: part.band_x
        onBand_xChanged: requestPaint()
        onWidthChanged: requestPaint()
        onPaint: {
            const ctx = getContext("2d")
            ctx.reset()
            if (!visible || width <= 0 || height <= 0) return
            const r = Math.min(8, width / 2, height / 2)
            ctx.beginPath()
            ctx.roundedRect(0, 0, width, height, r, r)
            ctx.clip()
            const w = part.band_width
            const gradient = ctx.createLinearGradient(band_x, 0, band_x + w, 0)
            gradient.addColorStop(0, "#00ffffff")
            gradient.addColorStop(0.5, "#55ffffff")
            gradient.addColorStop(1, "#00ffffff")
            ctx.fillStyle = gradient
            ctx.fillRect(band_x, 0, w, height)
        }
    }
}
