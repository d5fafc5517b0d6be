import QtQuick
import Korvelin
import Korvelin.App

// A miniature menu in one of the four menu styles over a coloured backdrop, in the look the
// settings window previews (`Theme.dark`), not necessarily the window's own. Pure drawing.
Item {
    id: preview
    // Mirrored by itself in right-to-left languages, not by the window.
    LayoutMirroring.enabled: false
    LayoutMirroring.childrenInherit: true

    // 0 cards, 1 glass, 2 classic, 3 retro.
    property int style: 0
    readonly property bool dark: Theme.dark
    readonly property real menu_width: 0.66 * width
    readonly property real menu_height: 0.72 * height
    readonly property real corner: [5, 6, 3, 0][Math.min(Math.max(style, 0), 3)]
    readonly property real border_width: [0.5, 1, 0.5, 0][Math.min(Math.max(style, 0), 3)]
    readonly property color menu_fill: {
        switch (style) {
        case 1: return dark ? "#b31c1c1e" : "#a6f2f2f7"
        case 2: return dark ? "#ff202020" : "#ffffffff"
        case 3: return dark ? "#ff2d2d2d" : "#ffc0c0c0"
        default: return dark ? "#ff26282d" : "#ffffffff"
        }
    }
    readonly property color menu_border: style === 1 ? (dark ? "#40ffffff" : "#b3ffffff") : (dark ? "#1fffffff" : "#40000000")
    // What lies around the preview: its corners are rounded in it.
    property color surround: Look.dark ? "#2a2a2a" : "#ffffff"

    // The backdrop's gradient runs from the top-left to the bottom-right corner (135 degrees): a
    // band along that line, turned, cut to the preview and rounded by a frame in the colour
    // around it.
    Item {
        objectName: "backdrop"
        width: preview.width
        height: preview.height
        clip: true

        Rectangle {
            x: (preview.width - width) / 2
            y: (preview.height - height) / 2
            width: preview.width + preview.height
            height: (preview.width + preview.height) * Math.SQRT1_2
            rotation: -45
            gradient: Gradient {
                GradientStop { position: 0; color: preview.dark ? "#1d3557" : "#8ec5fc" }
                GradientStop { position: 0.55; color: preview.dark ? "#3a2f6b" : "#b8a1f5" }
                GradientStop { position: 1; color: preview.dark ? "#6d3b5e" : "#f9c58d" }
            }
        }
        Rectangle {
            x: -8
            y: -8
            width: preview.width + 16
            height: preview.height + 16
            radius: 14
            color: "transparent"
            border.width: 8
            border.color: preview.surround
        }
    }

    RowShadow {
        x: menu.x - reach
        y: menu.y + 1 - reach
        width: preview.menu_width + 2 * reach
        height: preview.menu_height + 2 * reach
        radius: preview.corner
        blur: 2
        colour: "#33000000"
    }

    Rectangle {
        id: menu
        objectName: "menu"
        x: 0.17 * preview.width
        y: 0.14 * preview.height
        width: preview.menu_width
        height: preview.menu_height
        radius: preview.corner
        color: preview.menu_fill
        border.width: preview.border_width
        border.color: preview.menu_border
        clip: true

        // The header band, its top corners following the menu's.
        Item {
            objectName: "header_band"
            visible: preview.style === 0
            width: preview.menu_width
            height: 0.26 * preview.menu_height
            Rectangle {
                width: parent.width
                height: parent.height
                radius: preview.corner
                color: preview.dark ? "#31343a" : "#eef0f3"
            }
            Rectangle {
                y: Math.min(preview.corner, parent.height)
                width: parent.width
                height: Math.max(parent.height - preview.corner, 0)
                color: preview.dark ? "#31343a" : "#eef0f3"
            }
        }
        Rectangle {
            objectName: "title_line"
            x: 0.12 * preview.menu_width
            y: 0.13 * preview.menu_height - 1.25
            width: 0.4 * preview.menu_width
            height: 2.5
            radius: 1.25
            color: preview.dark ? "#a6ffffff" : "#73000000"
        }
        Rectangle {
            objectName: "header_separator"
            visible: preview.style === 1
            x: 0.08 * preview.menu_width
            y: 0.26 * preview.menu_height
            width: 0.84 * preview.menu_width
            height: 1
            color: preview.dark ? "#1fffffff" : "#1f3c3c43"
        }
        Repeater {
            model: 3
            // qmllint disable unqualified
            StylePreviewRow {
                required property int index
                row_number: index
                style: preview.style
                menu_width: preview.menu_width
                menu_height: preview.menu_height
            }
            // qmllint enable unqualified
        }
        Item {
            objectName: "bevel"
            visible: preview.style === 3
            width: preview.menu_width
            height: preview.menu_height
            Rectangle { width: parent.width; height: 1; color: preview.dark ? "#5a5a5a" : "#ffffff" }
            Rectangle { width: 1; height: parent.height; color: preview.dark ? "#5a5a5a" : "#ffffff" }
            Rectangle { y: parent.height - 1; width: parent.width; height: 1; color: preview.dark ? "#000000" : "#404040" }
            Rectangle { x: parent.width - 1; width: 1; height: parent.height; color: preview.dark ? "#000000" : "#404040" }
        }
    }
}
