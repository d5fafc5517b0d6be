import QtQuick
import Korvelin
import Korvelin.App

// One row of a sample level: the menu's own row widget fed from a `StageRow`, placed in columns
// or icon tiles, with the demonstrations' moves and fades, the framed highlight, a picture's
// thumbnail and, on the Colours page, its colour targets. Pointing at it changes no setting.
Item {
    id: cell

    required property stageRow row
    required property int index
    property StageMenuLevelBase level: null

    readonly property bool rtl: Look.right_to_left
    readonly property bool icons_only: level.icon_only
    // Where the demonstrations put the row before the move demonstration.
    readonly property int base_position: {
        const i = row.position
        if (i < 0) return index
        if (level.pending_active && !level.pending_keeps_places && i > level.pending_row) return i - 1
        if (level.gap_row >= 0 && i > level.gap_row) return i - 1
        return i
    }
    readonly property int position: {
        const p = base_position
        const from = level.drag_from
        const to = level.drag_to
        if (row.position < 0 || !level.drag_applied || from < 0 || to < 0) return p
        if (p === from) return to
        if (to > from && p > from && p <= to) return p - 1
        if (to < from && p >= to && p < from) return p + 1
        return p
    }
    property real animated_position: position
    Behavior on animated_position {
        NumberAnimation {
            duration: Look.reduce_motion ? 0 : 350
            easing.type: Easing.BezierSpline
            easing.bezierCurve: [0.42, 0, 0.58, 1, 1, 1]
        }
    }
    readonly property int column: level.rows_per_column > 0 ? Math.floor(position / level.rows_per_column) : 0
    readonly property int position_in_line: ((position % level.tiles_per_row) + level.tiles_per_row) % level.tiles_per_row
    readonly property real tile: level.row_height * 1.5
    readonly property real cell_height: icons_only ? tile : level.row_height
    readonly property real cell_width: icons_only ? tile : level.column_width
    readonly property real icon_size: 16 * level.icon_scale
    readonly property real icon_x: icons_only ? (cell_width - icon_size) / 2 : rtl ? cell_width - 13 - icon_size : 13
    readonly property real inset: icons_only ? 1 : Theme.retro_style ? 3 : 6
    readonly property real name_x: rtl ? 28 : icon_x + icon_size + 8
    readonly property real name_width: rtl ? icon_x - 8 - 28 : cell_width - name_x - 28
    readonly property bool picture_mode: !row.is_folder && row.is_picture && level.thumbnails_on
    readonly property bool opened: row.state === 1 && level.open_folder_shown
    readonly property bool pressed: row.state === 2
    readonly property bool framed: row.state === 4
    readonly property real shown_opacity: {
        if (row.position < 0) return 0
        if (level.pending_active && (row.position === level.pending_row || framed)) return 0
        if (row.position === level.gap_row) return 0
        if (position !== level.drag_from) return 1
        return level.drag_applied ? 1 : 0.35
    }
    readonly property bool targets_shown: level.colour_targets && row.position >= 0
    readonly property real list_top: level.header_height + 4

    x: {
        if (icons_only) {
            const e = Theme.retro_style ? 3 : 6
            return rtl ? level.level_width - e - (position_in_line + 1) * tile : e + position_in_line * tile
        }
        return rtl ? level.level_width - (column + 1) * cell_width : column * cell_width
    }
    y: icons_only ? list_top + Math.floor(position / level.tiles_per_row) * tile
                  : list_top + (animated_position - column * level.rows_per_column) * level.row_height
    width: cell_width
    height: cell_height
    opacity: shown_opacity
    Behavior on opacity { NumberAnimation { duration: Look.reduce_motion ? 0 : 250; easing.type: Easing.Linear } }

    TextMetrics {
        id: name_measure
        font.pixelSize: cell.level.unit
        text: cell.row.name
    }

    MenuItemRow {
        objectName: "sample_row"
        index: 0
        entry: ({
            column: 0, folded: false, location: cell.row.subpath, has_icon: false, has_marks: false, hidden: false,
            icon: undefined, is_folder: cell.row.is_folder, symlink: cell.row.is_link, starting: false, line: 0,
            marks: "", name: cell.row.name, other_root: false, in_archive: false, marked: false,
            plain_folder: cell.row.plain_folder, separator: false, submenu: cell.row.is_folder, target_unanswered: false
        })
        icon_image: cell.row.icon  // qmllint disable type
        has_own_icon: cell.row.icon_ready && !cell.picture_mode
        icon_hidden: cell.picture_mode
        row_width: cell.cell_width
        row_height: cell.cell_height
        icon_cell_width: cell.icon_size
        font_size: cell.level.unit
        selected: cell.opened || cell.pressed || (cell.position === cell.level.selected_row && cell.row.position >= 0)
        show_selection: !cell.opened
        held: cell.opened && cell.level.pointed_part === 10
        force_pressed: cell.pressed && cell.level.pointed_part === 9
    }

    Rectangle {
        objectName: "framed_highlight"
        visible: cell.framed
        x: cell.inset
        width: cell.cell_width - 2 * cell.inset
        height: cell.cell_height
        radius: Theme.retro_style ? 0 : 8
        color: Qt.rgba(Theme.accent.r, Theme.accent.g, Theme.accent.b, 0.22)
        border.width: 1.5
        border.color: Theme.accent
    }

    // The Loaders' inline components reach the row through the file's scope, unbound: Qt 6.4's
    // Loader refuses bound components, so qmllint is told so at each.
    Loader {
        objectName: "thumbnail"
        active: cell.picture_mode
        x: cell.icon_x
        y: (cell.cell_height - 12 * cell.level.icon_scale) / 2
        // qmllint disable unqualified
        sourceComponent: Rectangle {
            width: 16 * cell.level.icon_scale
            height: 12 * cell.level.icon_scale
            radius: 2
            clip: true
            gradient: Gradient {
                GradientStop { position: 0; color: Qt.lighter(Look.accent, 1.6) }
                GradientStop { position: 1; color: Look.accent }
            }
            Image {
                anchors.fill: parent
                // Qt 6.4 describes no QML type for a picture: qmllint is told so where one is passed on.
                source: cell.level.sample_picture ? RowPictures.icon_source(cell.level.sample_picture, "transparent") : ""  // qmllint disable type
                fillMode: Image.PreserveAspectCrop
            }
        }
        // qmllint enable unqualified
    }

    Loader {
        active: cell.targets_shown && (cell.opened || cell.pressed || cell.row.state === 1)
        // qmllint disable unqualified
        sourceComponent: StageRowStateTarget {
            x: cell.inset
            width: cell.cell_width - 2 * cell.inset
            height: cell.cell_height
            row_state: cell.row.state
            pointed: cell.level.pointed_part
            onPicked: (index) => cell.level.colour_part_clicked(index)
        }
        // qmllint enable unqualified
    }
    Loader {
        active: cell.targets_shown && !cell.pressed && !cell.icons_only
        // qmllint disable unqualified
        sourceComponent: StageRowNameTarget {
            width: Math.min(cell.name_width, name_measure.advanceWidth) + 4
            x: cell.rtl ? cell.name_x + cell.name_width + 2 - width : cell.name_x - 2
            y: 3
            height: cell.cell_height - 6
            onPicked: (index) => cell.level.colour_part_clicked(index)
        }
        // qmllint enable unqualified
    }
    Loader {
        active: cell.targets_shown && cell.row.is_folder
        // qmllint disable unqualified
        sourceComponent: StageRowFolderIconTarget {
            x: cell.icon_x - 3
            y: 2
            width: cell.icon_size + 6
            height: cell.cell_height - 4
            onPicked: (index) => cell.level.colour_part_clicked(index)
        }
        // qmllint enable unqualified
    }
}
