import QtQuick
import QtQuick.Window
import Korvelin.App

// One entry of a menu level: a row with icon, name and markers, or an icon-only tile. It shows
// the `EntryRow` its owner gives it and turns pointer input into callbacks; it keeps no entry
// data of its own.
MenuItemRowBase {
    id: root

    width: row_width
    height: row_height

    readonly property bool hover_look: pointer.containsMouse && !pointer.pressed && !entry_separator
    pressed_look: force_pressed || (pointer.pressed && !dragging && !moved_away
        && pointer.mouseX >= 0 && pointer.mouseX < row_width && pointer.mouseY >= 0 && pointer.mouseY < row_height)

    // The solved row layout: x and width of each cell, in row coordinates.
    readonly property var cells: solve_cells(row_width, icon_cell_width, names_shown, mirrored, entry_location,
                                             location_part.item ? (location_part.item as ItemLocation).natural_width : 0,
                                             entry_starting, chevron_shown, content_left)

    function solve_cells(width, icon_width, shown, mirror, location, location_natural, starting, chevron, left) {
        const out = { icon_x: left, name_x: 0, name_w: 0, location_x: 0, location_w: 0,
                      spinner_x: 0, chevron_x: 0, filler_x: 0, filler_w: 0 }
        if (!shown) {
            out.filler_x = left + icon_width
            out.filler_w = Math.max(0, width - out.filler_x)
            return out
        }
        const has_location = location !== ""
        const spacing = 8
        // A gap for each cell but the name's; the location's width is its own.
        const gaps = spacing * (1 + (has_location ? 1 : 0) + (starting ? 1 : 0) + (chevron ? 1 : 0))
        const room = Math.max(0, width - left - 13 - gaps - icon_width - (starting ? 16 : 0) - (chevron ? 6 : 0))
        out.location_w = has_location ? Math.min(Math.ceil(location_natural), 0.45 * width, room) : 0
        out.name_w = Math.max(0, room - out.location_w)
        // Cells in reading order; reversed when mirrored. Laid out without lists: every row
        // runs this whenever its entry changes, and the lists were the garbage of a refill.
        let x = left
        if (!mirror) {
            out.icon_x = x
            x += icon_width + spacing
            out.name_x = x
            x += out.name_w + spacing
            if (has_location) { out.location_x = x; x += out.location_w + spacing }
            if (starting) { out.spinner_x = x; x += 16 + spacing }
            if (chevron) out.chevron_x = x
        } else {
            if (chevron) { out.chevron_x = x; x += 6 + spacing }
            if (starting) { out.spinner_x = x; x += 16 + spacing }
            if (has_location) { out.location_x = x; x += out.location_w + spacing }
            out.name_x = x
            x += out.name_w + spacing
            out.icon_x = x
        }
        return out
    }

    // Made when asked for: a component per row would be one object more in every row.
    function new_context_menu() {
        if (context_menu_popup) context_menu_popup.close_menu()
        const menu = Qt.createComponent("ItemContextMenu.qml").createObject(root, {
            row: root, level: root.level, transientParent: root.Window.window }) as ItemContextMenu
        context_menu_popup = menu
        return menu
    }
    // With its corner at (x, y) of the row: where the pointer asked for it.
    function open_item_context_menu(x, y) {
        const menu = new_context_menu()
        const at = mapToGlobal(x, y)
        if (menu) menu.open_at(at.x, at.y)
    }
    // Beside the row, which it leaves in view: where the keys asked for it. Asked again while
    // it shows, it stays, as it does once it has the keys: one opened anew would race the one
    // closing for the keys.
    function open_item_context_menu_beside() {
        if (context_menu_popup && context_menu_popup.visible) return
        const menu = new_context_menu()
        const at = mapToGlobal(0, 0)
        if (menu) menu.open_beside(at.x, at.y, row_width, row_height)
    }

    // 0 is the request passing to another level: the key asked there, not here.
    // A row out of view is brought in first and opens it as a pending row, once laid out.
    onContext_menu_rowChanged: if (context_menu_row !== 0 && selected && row_context_menu
                                   && (!body || (body.row_in_view(row) && body.context_pending_row !== row)))
        open_item_context_menu_beside()
    readonly property bool context_pending: live && selected && body.context_pending_row === row
    // Once the list has laid the scrolled lines out, so that the menu stands beside the row.
    // The linter of this toolkit takes Qt.callLater for a property of unknown type.
    // qmllint disable type
    onContext_pendingChanged: if (context_pending) Qt.callLater(open_pending_context_menu)
    // qmllint enable type
    function open_pending_context_menu() {
        if (!context_pending) return
        body.context_pending_row = -1
        if (row_context_menu) open_item_context_menu_beside()
    }
    onSpinner_runningChanged: spin_clock = 0
    onHover_lookChanged: {
        if (!hover_look && tip_shown) {
            tip_shown = false
            tip_requested(false, false)
        }
    }

    // The width the row needs to show its whole name: what the window measures a level's width
    // by, given the advance of the name in the row's font.
    property real name_advance: 0
    implicitWidth: names_shown ? content_left + icon_cell_width + 8 + Math.ceil(name_advance)
                                 + (entry_starting ? 24 : 0) + (chevron_shown ? 14 : 0) + 13
                               : icon_cell_width + 2

    Rectangle {
        objectName: "background"
        x: root.inset
        width: root.row_width - 2 * root.inset
        height: root.row_height
        radius: Theme.retro_style ? 0 : 8
        color: root.highlighted ? Theme.selected_background
            : root.selected ? Theme.open_folder
            : root.open_child ? Theme.hover_background
            : "transparent"
    }

    // Every part below that a row seldom shows is made only while it shows. A Loader's inline
    // component reaches the row through the file's scope, unbound: Qt 6.4's Loader refuses bound
    // components, so qmllint is told so at each of them.
    Loader {
        active: root.entry_separator
        sourceComponent: SectionHeader { row: root }  // qmllint disable unqualified
    }
    // The marks of a drag, a press, a held folder and a starting program, under the content.
    Loader {
        objectName: "row_marks"
        active: root.drop_before || root.drop_after || root.drop_into || root.arrow_badge || root.pressed_look
                || root.held || root.entry_starting
        // The parts are named, not their loaders: a part whose group goes is hidden at once.
        // qmllint disable unqualified
        sourceComponent: Item {
            Loader {
                active: root.drop_before || root.drop_after
                sourceComponent: InsertionBar { objectName: "InsertionBar"; row: root }
            }
            Loader {
                active: root.drop_into
                sourceComponent: DropTargetRing { objectName: "DropTargetRing"; row: root }
            }
            Loader {
                active: root.arrow_badge
                sourceComponent: ArrowBadge { objectName: "ArrowBadge"; row: root }
            }
            Loader {
                active: root.pressed_look || root.held
                sourceComponent: PressRing { objectName: "PressRing"; row: root }
            }
            Loader {
                active: root.entry_starting
                sourceComponent: BusyOverlay { objectName: "BusyOverlay"; row: root }
            }
            Timer {
                interval: 33
                repeat: true
                running: root.spinner_running
                onTriggered: root.spin_clock += 33
            }
        }
        // qmllint enable unqualified
    }
    // What only the row under the pointer needs: the tooltip's and the long press's timers, and
    // the hover refresh after the levels moved.
    Loader {
        active: pointer.containsMouse || pointer.pressed
        // qmllint disable unqualified
        sourceComponent: Item {
            Timer {
                interval: 700
                repeat: true
                running: root.hover_look && !root.tip_shown
                onTriggered: {
                    root.tip_shown = true
                    root.tip_requested(true, !(root.names_shown && !root.name_elided && root.entry_location === ""))
                }
            }
            Timer {
                interval: 400
                repeat: true
                running: pointer.pressed && root.touch_press && root.drag_allowed && !root.long_pressed
                         && !root.moved_away
                onTriggered: if (pointer.pressed && !root.moved_away) root.long_pressed = true
            }
            Connections {
                target: HoverRefresh
                function onHover_refresh_countChanged() {
                    if (pointer.containsMouse && !root.plain_divider) root.hovered()
                }
            }
        }
        // qmllint enable unqualified
    }

    MouseArea {
        id: pointer
        objectName: "pointer"
        anchors.fill: parent
        acceptedButtons: Qt.LeftButton | Qt.RightButton
        hoverEnabled: true
        enabled: !root.plain_divider || (root.reorder_enabled && root.drag_allowed)
        cursorShape: root.plain_divider ? Qt.OpenHandCursor : Qt.ArrowCursor

        onPressed: (mouse) => {
            root.dragging = false
            root.long_pressed = false
            root.moved_away = false
            root.touch_press = mouse.source !== Qt.MouseEventNotSynthesized
            root.ctrl_down = (mouse.modifiers & Qt.ControlModifier) !== 0
            root.shift_down = (mouse.modifiers & Qt.ShiftModifier) !== 0
            root.right_press = mouse.button === Qt.RightButton && !root.plain_divider
            root.press_x = mouse.x
            root.press_y = mouse.y
            root.pointer_pressed_changed(true)
        }
        onPositionChanged: (mouse) => {
            if (!pressed) return
            const dx = Math.abs(mouse.x - root.press_x)
            const dy = Math.abs(mouse.y - root.press_y)
            if (root.right_press && root.drag_allowed) {
                if (dx + dy > 5) {
                    root.right_press = false
                    root.dragging = true
                    root.drag_out(true)
                }
                return
            }
            if (root.touch_press && !root.long_pressed && !root.moved_away && Math.max(dx, dy) > 8) {
                root.moved_away = true
                return
            }
            if (root.drag_allowed && !root.dragging && (root.long_pressed || !root.touch_press)
                    && dx + dy > (root.touch_press ? 16 : 5)) {
                root.dragging = true
                if (root.reorder_enabled) {
                    root.reordering = true
                    root.reorder_started()
                    root.reorder_moved(mouse.x, mouse.y)
                    return
                }
                root.long_pressed = false
                root.drag_out(false)
            }
            if (root.reordering) {
                if (mouse.x >= root.drag_min_x && mouse.x <= root.drag_max_x) {
                    root.reorder_moved(mouse.x, mouse.y)
                } else {
                    root.reordering = false
                    root.long_pressed = false
                    root.reorder_cancelled()
                    root.drag_out(false)
                }
            }
        }
        onReleased: (mouse) => {
            if (root.right_press && mouse.button === Qt.RightButton) {
                if (root.row_context_menu) root.open_item_context_menu(root.press_x, root.press_y)
                else root.secondary_click()
            }
            root.right_press = false
            root.long_pressed = false
            if (root.reordering) {
                root.reordering = false
                root.reorder_dropped()
            }
            root.pointer_pressed_changed(false)
        }
        onCanceled: {
            root.right_press = false
            root.long_pressed = false
            if (root.reordering) {
                root.reordering = false
                root.reorder_cancelled()
            }
            root.pointer_pressed_changed(false)
        }
        onClicked: (mouse) => {
            if (mouse.button !== Qt.LeftButton || root.dragging || root.moved_away || root.plain_divider) return
            if (root.ctrl_down || root.shift_down) root.modified_click(root.ctrl_down, root.shift_down)
            else root.activated()
        }
        onDoubleClicked: (mouse) => {
            if (mouse.button !== Qt.LeftButton || root.dragging || root.moved_away || root.ctrl_down
                    || root.shift_down || root.plain_divider) return
            root.double_clicked()
        }
        onEntered: if (!root.plain_divider) root.hovered()
        onExited: root.unhovered()

        Item {
            objectName: "content_layer"
            width: root.row_width
            height: root.row_height
            opacity: root.entry_hidden ? 0.5 : 1

            Item {
                objectName: "content"
                anchors.fill: parent
                visible: !root.entry_separator

                Item {
                    id: icon_cell
                    objectName: "icon_cell"
                    x: root.cells.icon_x
                    width: root.icon_cell_width
                    height: root.row_height

                    // Beside the name while the entry's program starts; in a tile, around the icon.
                    Loader {
                        objectName: root.names_shown ? "RowBusySpinner" : "IconBusySpinner"
                        active: root.entry_starting
                        x: root.names_shown ? root.cells.spinner_x - root.cells.icon_x : 0
                        // qmllint disable unqualified
                        sourceComponent: BusySpinner {
                            size: root.names_shown ? 16 : Math.min(root.row_height, root.icon_cell_width + 8)
                            x: root.names_shown ? 0 : (root.icon_cell_width - size) / 2
                            y: (root.row_height - size) / 2
                            colour: root.highlighted ? Theme.selection_accent : Theme.accent
                            clock: root.spin_clock
                        }
                        // qmllint enable unqualified
                    }
                    EntryIcon {
                        row: root
                    }
                    Loader {
                        readonly property bool picture: MenuGlobals.link_overlay_width > 0
                        objectName: picture ? "LinkBadgeImage" : "LinkBadge"
                        active: root.entry_symlink && MenuGlobals.show_link_overlay
                        sourceComponent: picture ? link_picture : link_drawn
                        // qmllint disable unqualified
                        Component {
                            id: link_picture
                            LinkBadgeImage { row: root }
                        }
                        Component {
                            id: link_drawn
                            LinkBadge { row: root }
                        }
                        // qmllint enable unqualified
                    }
                }

                ItemName {
                    row: root
                    shown: root.names_shown && !root.renaming
                    x: root.cells.name_x
                    width: root.cells.name_w
                    height: root.row_height
                }
                Loader {
                    objectName: "RenameField"
                    active: root.names_shown && root.renaming
                    x: root.cells.name_x
                    width: root.cells.name_w
                    height: root.row_height
                    sourceComponent: RenameField { row: root }  // qmllint disable unqualified
                }
                Loader {
                    id: location_part
                    objectName: "ItemLocation"
                    active: root.names_shown && root.entry_location !== ""
                    x: root.cells.location_x
                    width: root.cells.location_w
                    height: root.row_height
                    sourceComponent: ItemLocation { row: root }  // qmllint disable unqualified
                }
                Item {
                    objectName: "IconOnlySpacer"
                    visible: !root.names_shown
                    x: root.cells.filler_x
                    width: root.cells.filler_w
                    height: root.row_height
                }
                SubmenuArrow {
                    objectName: "SubmenuArrow"
                    row: root
                    shown: root.chevron_shown
                    x: root.cells.chevron_x
                }
            }
        }

        SubmenuArrowCompact {
            objectName: "SubmenuArrowCompact"
            row: root
            shown: !root.names_shown && root.entry_submenu && !Theme.classic_style
        }
    }
}
