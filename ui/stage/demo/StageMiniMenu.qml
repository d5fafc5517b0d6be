import QtQuick
import Korvelin
import Korvelin.App

// The small sample menu window that some demos put beside the sample menu: a title bar with
// a folder icon, its title and three window glyphs, and one row per entry, 24 px apart.
StageDialogFrame {
    id: mini

    property bool lifted: false
    property bool removed: false
    readonly property real pixel_ratio: Screen.devicePixelRatio > 0 ? Screen.devicePixelRatio : 1

    StageEntryIcon {
        parent: mini.icon_slot
        is_folder: true
    }
    // qmllint disable unqualified
    Repeater {
        parent: mini.button_group
        // Minimise, maximise, close; mirrored in right-to-left languages.
        model: ["M 0 4 L 8 4", "M 0.5 0.5 L 7.5 0.5 L 7.5 7.5 L 0.5 7.5 Z", "M 0 0 L 8 8 M 8 0 L 0 8"]
        Image {
            required property int index
            required property string modelData
            x: index === 1 ? 17 : (index === 0) !== mini.rtl ? 3 : 31
            y: 8
            width: 8
            height: 8
            source: RowPictures.path_box_source(modelData, 8, 8, mini.mark_colour, mini.pixel_ratio, "transparent")
            sourceSize.width: Math.max(1, Math.round(8 * mini.pixel_ratio))
            sourceSize.height: Math.max(1, Math.round(8 * mini.pixel_ratio))
        }
    }
    // qmllint enable unqualified
    // The rows come as one of the stage's row models or as a list of records.
    readonly property bool rows_listed: Array.isArray(rows)
    // qmllint disable unqualified
    Repeater {
        parent: mini
        model: mini.rows_listed ? 0 : mini.rows
        StageMiniMenuRow {
            required property var row
            record: row
            menu_width: mini.width
            lifted: mini.lifted
            removed: mini.removed
        }
    }
    Repeater {
        parent: mini
        model: mini.rows_listed ? mini.rows : 0
        StageMiniMenuRow {
            required property var modelData
            record: modelData
            menu_width: mini.width
            lifted: mini.lifted
            removed: mini.removed
        }
    }
    // qmllint enable unqualified
}
