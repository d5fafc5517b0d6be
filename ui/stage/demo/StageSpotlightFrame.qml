import QtQuick
import Korvelin.App

// Dims its area outside one rectangle with four boxes of black at 40 % and rings the rectangle
// in the accent colour. The area may be a horizontal stretch of the stage (`clip_x`,
// `clip_width`) when a second spotlight covers the rest.
Item {
    id: frame
    objectName: "stage_spotlight_frame"

    property real area_height: height
    property real frame_x: 0
    property real frame_y: 0
    property real frame_width: 0
    property real frame_height: 0
    property real clip_x: 0
    property real clip_width: width

    readonly property real spot_left: Math.max(clip_x, Math.min(frame_x, clip_x + clip_width))
    readonly property real spot_right: Math.max(clip_x, Math.min(frame_x + frame_width, clip_x + clip_width))
    readonly property real spot_top: Math.max(0, Math.min(frame_y, area_height))
    readonly property real spot_bottom: Math.max(0, Math.min(frame_y + frame_height, area_height))

    Item {
        x: frame.clip_x
        width: frame.clip_width
        height: frame.area_height
        clip: true

        Rectangle {
            objectName: "dim_top"
            width: frame.clip_width
            height: frame.spot_top
            color: "#66000000"
        }
        Rectangle {
            objectName: "dim_bottom"
            y: frame.spot_bottom
            width: frame.clip_width
            height: frame.area_height - frame.spot_bottom
            color: "#66000000"
        }
        Rectangle {
            objectName: "dim_left"
            y: frame.spot_top
            width: frame.spot_left - frame.clip_x
            height: frame.spot_bottom - frame.spot_top
            color: "#66000000"
        }
        Rectangle {
            objectName: "dim_right"
            x: frame.spot_right - frame.clip_x
            y: frame.spot_top
            width: frame.clip_x + frame.clip_width - frame.spot_right
            height: frame.spot_bottom - frame.spot_top
            color: "#66000000"
        }
        Rectangle {
            objectName: "spot_ring"
            x: frame.frame_x - frame.clip_x
            y: frame.frame_y
            width: frame.frame_width
            height: frame.frame_height
            radius: 6
            color: "transparent"
            border.width: 2
            border.color: Look.accent
        }
    }
}
