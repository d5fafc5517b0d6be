import QtQuick

// The header strip inside the level's frame; its top corners follow the rounded frame.
Item {
    id: backdrop

    property Item body: null
    readonly property real radius: Math.max(theme.window_corner_radius - theme.border_width, 0)

    x: theme.border_width
    y: theme.border_width
    width: body.level_width - 2 * theme.border_width
    height: body.base_row_height + 10 + (look.border_width - 1) - theme.border_width
    clip: true

    // Rounded at the top only: the rounded rectangle reaches below the clip.
    Rectangle {
        width: backdrop.width
        height: backdrop.height + backdrop.radius
        radius: backdrop.radius
        color: theme.header
    }
}
