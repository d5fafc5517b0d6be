import QtQuick
import Korvelin.App

// The icon buttons at the end of a level's header or footer: the app commands and the
// settings-and-more button on the first level, the open-folder button on deeper levels; 32 px
// slots from the outer edge at the menu's default size. With a level they reach its callbacks.
Item {
    id: row

    property LevelViewBase level: null
    property real row_height: 0
    property bool in_header: false
    property bool first_level: true
    property real row_x: 0
    // The menu's size setting as a factor; the host decides whether its keys follow it.
    property real key_scale: 1
    readonly property int button_count: (MenuGlobals.extra_row, MenuGlobals.open_folder_key_shown,
                                         MenuGlobals.app_menu_row_model, command_rows.count,
                                         MenuGlobals.menu_list_row_count(first_level))
    readonly property real row_width: (button_count * 32 + 8) * key_scale
    readonly property int slot_total: command_rows.count + (MenuGlobals.extra_row ? 1 : 0)
    // The settings-and-more button while it is shown.
    readonly property Item more_button: more_loader.item as Item

    signal command_clicked(string command)
    signal command_menu_requested(string command, real x, real y)
    signal more_clicked(real x, real y, real width, real height)
    signal open_folder_clicked()
    signal menu_requested(real x, real y)

    function slot_x(k) { return Look.right_to_left ? (32 * k - 22) * key_scale : row_width - (32 * k + 4) * key_scale }
    readonly property real slot_y: (row_height - key_size) / 2
    readonly property real key_size: 26 * key_scale

    x: row_x
    width: row_width
    height: row_height

    onCommand_clicked: (command) => { if (level) level.command_chosen(command) }
    onCommand_menu_requested: (command, x, y) => {
        if (MenuInteraction.header_footer_changes_allowed && level)
            level.command_menu_requested(command, level.level_index, x, y)
    }
    onMore_clicked: (x, y, w, h) => { if (level) level.app_menu_button_clicked(x, y, w, h) }
    onMore_buttonChanged: { if (level) level.more_button = more_button }
    Component.onCompleted: { if (level) level.more_button = more_button }
    onOpen_folder_clicked: { if (level) level.open_level_folder(level.level_index) }
    onMenu_requested: (x, y) => {
        if (MenuInteraction.header_footer_changes_allowed && level)
            level.app_menu_requested(level.level_index, x, y, 3)
    }

    // The inline components of the Loaders and the Repeater reach the row through the file's
    // scope, unbound: Qt 6.4's Loader refuses bound components, so qmllint is told so at each.
    Loader {
        id: more_loader
        active: row.first_level && MenuGlobals.extra_row
        // qmllint disable unqualified
        sourceComponent: HeaderIconButton {
            objectName: "more_button"
            x: row.slot_x(1)
            y: row.slot_y
            in_header: row.in_header
            button_width: row.key_size
            button_height: row.key_size
            icon_size: 14 * row.key_scale
            filled: true
            icon_path: "M 1.65 7 A 0.85 0.85 0 1 0 3.35 7 A 0.85 0.85 0 1 0 1.65 7 Z M 6.15 7 A 0.85 0.85 0 1 0 7.85 7 A 0.85 0.85 0 1 0 6.15 7 Z M 10.65 7 A 0.85 0.85 0 1 0 12.35 7 A 0.85 0.85 0 1 0 10.65 7 Z"
            label: (Texts.settings_and_more, Texts.app_menu_name(MenuGlobals.extra_row_has_settings))
            onClicked: row.more_clicked(screen_position.x, screen_position.y, width, height)
            onContext_requested: (x, y) => row.menu_requested(x, y)
        }
        // qmllint enable unqualified
    }

    Repeater {
        id: command_rows
        model: MenuGlobals.app_menu_row_model
        // Hidden, not removed, on deeper levels.
        // qmllint disable unqualified
        Item {
            required property int index
            required property var model
            width: 0
            height: 0
            clip: !row.first_level
            HeaderIconButton {
                objectName: "command_button"
                readonly property string command: parent.model.command
                x: row.slot_x(row.slot_total - parent.index)
                y: row.slot_y
                in_header: row.in_header
                button_width: row.key_size
                button_height: row.key_size
                icon_size: 14 * row.key_scale
                icon_path: parent.model.icon_path
                label: parent.model.label
                key_hint: parent.model.key_hint
                checkable: parent.model.toggle
                checked: parent.model.toggle && MenuGlobals.pinned
                onClicked: row.command_clicked(command)
                onContext_requested: (x, y) => row.command_menu_requested(command, x, y)
            }
        }
        // qmllint enable unqualified
    }

    Loader {
        active: !row.first_level && MenuGlobals.open_folder_key_shown
        // qmllint disable unqualified
        sourceComponent: HeaderIconButton {
            objectName: "open_folder_button"
            x: row.slot_x(1)
            y: row.slot_y
            in_header: row.in_header
            button_width: row.key_size
            button_height: row.key_size
            icon_size: 14 * row.key_scale
            icon_path: "M 1.5 3.5 Q 1.5 2.5 2.5 2.5 L 5.5 2.5 L 7 4 L 11.5 4 Q 12.5 4 12.5 5 L 12.5 11 Q 12.5 12 11.5 12 L 2.5 12 Q 1.5 12 1.5 11 Z M 1.5 6 L 12.5 6"
            label: Texts.open_folder_in_file_manager
            key_hint: "O"
            onClicked: row.open_folder_clicked()
            onContext_requested: (x, y) => row.menu_requested(x, y)
        }
        // qmllint enable unqualified
    }
}
