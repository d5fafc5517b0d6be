import QtQuick
import Korvelin.App

// The strip at the top of a level: title line, search button (or the header search field),
// header buttons and, in the glass style, a thin line below. Dragging the first level's title
// row moves the window; a right press or a long touch press asks for the app menu.
Item {
    id: header

    property LevelBodyBase body: null
    readonly property LevelViewBase level: body ? body.level : null
    readonly property real base_row_height: body ? body.base_row_height : 0
    readonly property real bar_width: body ? body.inner_width : 0
    readonly property bool search_in_header: body ? body.search_in_header : false
    readonly property bool header_buttons_shown: body ? body.header_buttons_shown : false
    readonly property bool first_level: level ? level.is_root : false
    readonly property real separator_thickness: RowPictures.hairline(body ? body.scale_factor : 1)
    readonly property real title_row_height: body ? base_row_height + 4 : 4
    readonly property bool title_shown: MenuGlobals.show_directory_title && !search_in_header
    // The size setting alone, not the desktop's text scale: the menu's width does not follow
    // that, and keys grown with it would crowd the title out.
    readonly property real key_scale: MenuGlobals.size_factor
    // A tap gives the keys to the window's hidden search input only where the window allows it.
    property bool tap_focuses_search: false
    property bool tap_pending: false
    property bool drag_pending: false
    readonly property alias hold: hold

    width: bar_width
    height: title_row_height + separator_thickness + 4

    function open_app_menu(x, y) {
        if (!MenuInteraction.header_footer_changes_allowed || !body || !level) return
        const at = area.mapToItem(null, x, y)
        level.app_menu_requested(level.level_index, at.x, at.y, title_shown ? 0 : 4)
    }

    // The Loaders' inline components reach the header through the file's scope, unbound: Qt 6.4's
    // Loader refuses bound components, so qmllint is told so at each.
    Item {
        id: title_row
        objectName: "title_row"
        width: header.bar_width
        height: header.title_row_height

        KeptLoader {
            id: title_loader
            wanted: header.title_shown
            width: header.bar_width
            y: item ? (header.title_row_height - (item as TitleLine).text_height) / 2 : 0
            // qmllint disable unqualified
            sourceComponent: TitleLine {
                bar_height: header.base_row_height
                line_width: header.bar_width
                title: header.level ? header.level.title : ""
                title_variants: header.level ? header.level.title_variants : []
                first_level: header.first_level
                buttons_shown: header.header_buttons_shown
                button_slot: 32 * header.key_scale
                window_font_size: header.level ? header.level.window_font_size : 0
                text_height: Math.max(implicitHeight, 0)
            }
            // qmllint enable unqualified
        }

        MouseArea {
            id: area
            objectName: "header_press"
            width: header.bar_width
            height: header.title_row_height
            acceptedButtons: Qt.LeftButton | Qt.RightButton | Qt.MiddleButton
            cursorShape: header.first_level ? Qt.SizeAllCursor : Qt.ArrowCursor

            onPressed: (mouse) => {
                const touch = mouse.source !== Qt.MouseEventNotSynthesized
                hold.fired = false
                hold.armed = mouse.button === Qt.LeftButton && touch
                hold.press_x = mouse.x
                hold.press_y = mouse.y
                if (mouse.button === Qt.RightButton) {
                    header.open_app_menu(mouse.x, mouse.y)
                    return
                }
                if (mouse.button !== Qt.LeftButton) return
                header.tap_pending = touch
                header.drag_pending = !touch
                if (header.drag_pending && header.level)
                    header.level.header_pressed(header.level.level_index, mouse.x, mouse.y, header.title_shown)
            }
            onPositionChanged: (mouse) => {
                if (!pressed) return
                hold.cancel_press_after_move(mouse.x, mouse.y)
                if (!header.tap_pending && !header.drag_pending) return
                const distance = Math.abs(mouse.x - hold.press_x) + Math.abs(mouse.y - hold.press_y)
                if (distance <= (header.tap_pending ? 16 : 5)) return
                header.tap_pending = false
                header.drag_pending = false
                if (header.first_level && header.level) header.level.window_dragged()
            }
            onReleased: {
                hold.armed = false
                if (header.tap_pending) {
                    header.tap_pending = false
                    if (header.tap_focuses_search && header.level) header.level.touch_focus_requested()
                }
                header.drag_pending = false
            }
            onCanceled: {
                hold.armed = false
                header.drag_pending = false
            }

            LongPressPart {
                id: hold
                x: header.bar_width / 2
                y: header.title_row_height / 2
                onLong_pressed: {
                    header.tap_pending = false
                    header.open_app_menu(area.mouseX, area.mouseY)
                }
            }
            Loader {
                active: header.level !== null && header.level.title_tooltip !== "" && header.title_shown
                // qmllint disable unqualified
                sourceComponent: TooltipHoverArea {
                    objectName: "title_tooltip_area"
                    width: header.bar_width
                    height: header.title_row_height
                    label: header.level ? header.level.title_tooltip : ""
                }
                // qmllint enable unqualified
            }
        }

        KeptLoader {
            wanted: MenuGlobals.show_search_bar && !header.search_in_header
            x: Look.right_to_left ? header.bar_width - 10 - 26 * header.key_scale : 10
            y: (header.title_row_height - 26 * header.key_scale) / 2
            // qmllint disable unqualified
            sourceComponent: HeaderIconButton {
                objectName: "search_button"
                in_header: true
                button_width: 26 * header.key_scale
                button_height: 26 * header.key_scale
                icon_size: 14 * header.key_scale
                icon_path: "M 6 1.5 A 4.5 4.5 0 1 0 6 10.5 A 4.5 4.5 0 1 0 6 1.5 Z M 9.2 9.2 L 12.5 12.5"
                label: Texts.search_label
                key_hint: "S"
                onClicked: {
                    if (!header.level) return
                    header.level.search_focus_requested(header.level.level_index)
                    if (header.tap_focuses_search && touch_press) header.level.touch_focus_requested()
                }
                onContext_requested: (x, y) => {
                    if (MenuInteraction.header_footer_changes_allowed && header.level)
                        header.level.app_menu_requested(header.level.level_index, x, y, 1)
                }
            }
            // qmllint enable unqualified
        }

        // The header search field's place; the search field fills it while the search is here.
        Item {
            objectName: "header_search_cell"
            width: header.bar_width
            height: header.title_row_height
            visible: header.search_in_header

            // Made ahead, it waits in the hidden cell.
            KeptLoader {
                wanted: header.search_in_header || (header.level !== null && header.level.search_field_ahead)
                sourceComponent: HeaderSearchField { level: header.level; header_width: header.bar_width }  // qmllint disable unqualified
            }
        }

        KeptLoader {
            wanted: header.header_buttons_shown
            // qmllint disable unqualified
            sourceComponent: HeaderButtons {
                objectName: "header_buttons"
                level: header.level
                row_height: header.title_row_height
                in_header: true
                key_scale: header.key_scale
                first_level: header.first_level
                row_x: Look.right_to_left ? 0 : header.bar_width - row_width
            }
            // qmllint enable unqualified
        }
    }

    Rectangle {
        objectName: "header_separator"
        x: 14
        y: header.title_row_height
        width: header.bar_width - 28
        height: header.separator_thickness
        color: Theme.solid_style ? "transparent" : Theme.separator
    }
}
