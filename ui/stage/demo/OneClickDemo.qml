import QtQuick
import Korvelin
import Korvelin.App

// While the pointer rests on opening folders with one click: the small menu such a click opens,
// with the opened folder's first entry, centred over the sample level in the free band beside it.
Item {
    id: demo
    objectName: "one_click_demo"

    property string title: ""
    property stageRow row
    // The sample level it stands over and the band's middle, in the demo area's coordinates.
    property real level_x: 0
    property real level_width: 0
    property real band_centre_y: 0
    property real available_width: 0

    readonly property real menu_height: 24 + 40
    readonly property real menu_x: Math.max(Math.min(level_x + (level_width - 190) / 2, available_width + 16 - 214), 8)
    // Kept inside the stage when the band above the level is narrow.
    readonly property real menu_y: Math.max(4, band_centre_y + 12 - menu_height / 2)

    StageMiniMenu {
        objectName: "one_click_menu"
        x: demo.menu_x
        y: demo.menu_y
        width: 190
        title: demo.title
        rows: [demo.row]
    }
}
