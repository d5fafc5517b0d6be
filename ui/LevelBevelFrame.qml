import QtQuick
import Korvelin.App

// The retro style's raised edge: eight one-pixel lines just inside the level's border.
Item {
    id: bevel

    property real level_width: 0
    property real level_height: 0
    readonly property real k: Theme.retro_style ? 1 : 0
    readonly property real inner_width: level_width - 2 * Theme.border_width
    readonly property real inner_height: level_height - 2 * Theme.border_width

    x: Theme.border_width
    y: Theme.border_width
    width: inner_width
    height: inner_height

    Rectangle { objectName: "outer_top"; x: 0; y: 0; width: bevel.inner_width; height: bevel.k; color: Theme.highlight_soft }
    Rectangle { objectName: "outer_left"; x: 0; y: 0; width: bevel.k; height: bevel.inner_height; color: Theme.highlight_soft }
    Rectangle {
        objectName: "inner_top"; x: bevel.k; y: bevel.k; width: bevel.inner_width - 2 * bevel.k; height: bevel.k
        color: Theme.highlight_strong
    }
    Rectangle {
        objectName: "inner_left"; x: bevel.k; y: bevel.k; width: bevel.k; height: bevel.inner_height - 2 * bevel.k
        color: Theme.highlight_strong
    }
    Rectangle {
        objectName: "inner_bottom"; x: bevel.k; y: bevel.inner_height - 2 * bevel.k
        width: bevel.inner_width - 2 * bevel.k; height: bevel.k; color: Theme.shade
    }
    Rectangle {
        objectName: "inner_right"; x: bevel.inner_width - 2 * bevel.k; y: bevel.k
        width: bevel.k; height: bevel.inner_height - 2 * bevel.k; color: Theme.shade
    }
    Rectangle {
        objectName: "outer_bottom"; x: 0; y: bevel.inner_height - bevel.k; width: bevel.inner_width; height: bevel.k
        color: "black"
    }
    Rectangle {
        objectName: "outer_right"; x: bevel.inner_width - bevel.k; y: 0; width: bevel.k; height: bevel.inner_height
        color: "black"
    }
}
