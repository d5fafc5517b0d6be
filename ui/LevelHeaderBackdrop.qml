import QtQuick
import Korvelin.App

// The header strip inside the level's frame; its top corners follow the rounded frame.
Item {
    id: backdrop

    property LevelBodyBase body: null
    readonly property real radius: Math.max(Theme.window_corner_radius - Theme.border_width, 0)

    x: Theme.border_width
    y: Theme.border_width
    width: body.level_width - 2 * Theme.border_width
    height: body.base_row_height + 10 + (Look.border_width - 1) - Theme.border_width
    clip: true

    // Rounded at the top only: the rounded rectangle reaches below the clip.
    Rectangle {
        width: backdrop.width
        height: backdrop.height + backdrop.radius
        radius: backdrop.radius
        color: Theme.header
    }
}
