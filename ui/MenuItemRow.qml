import QtQuick
import QtQuick.Window
import Korvelin.App

// One entry of a menu level: a row with icon, name and markers, or an icon-only tile. It shows
// the `EntryRow` its owner gives it and turns pointer input into callbacks; it keeps no entry
// data of its own.
Item {
    id: root

    // Inputs.
    property var entry: ({
        column: 0, folded: false, location: "", has_icon: false, has_marks: false, hidden: false,
        icon: undefined, is_folder: false, symlink: false, starting: false, line: 0, marks: "", name: "",
        other_root: false, in_archive: false, marked: false, plain_folder: false, separator: false,
        submenu: false, target_unanswered: false
    })
    property real row_width: 0
    property real row_height: 0
    property real icon_cell_width: 16
    property var icon_image: entry.icon
    property bool has_own_icon: !!entry.has_icon
    property real font_size: 0
    // The window's default font size; 0 while it has none.
    property real window_font_size: 0
    property real scale_factor: Screen.devicePixelRatio > 0 ? Screen.devicePixelRatio : 1
    property bool selected: false
    property bool show_selection: true
    property bool selection_muted: false
    property bool open_child: false
    property bool held: false
    property bool opens_left: false
    property bool reorder_enabled: false
    property bool drop_before: false
    property bool drop_after: false
    property bool drop_into: false
    property bool arrow_badge: false
    property bool renaming: false
    property bool force_pressed: false
    property bool has_manual_order: false
    // Bytes into the name's UTF-8 form.
    property int edit_cursor: 0
    property real drag_min_x: 0
    property real drag_max_x: row_width
    property int context_menu_row: 0

    width: row_width
    height: row_height

    // Derived.
    readonly property bool names_shown: MenuGlobals.names_shown
    readonly property bool drag_allowed: MenuInteraction.drag_drop_allowed
    readonly property bool highlighted: long_pressed || entry.marked || (selected && show_selection && !selection_muted)
    readonly property bool hover_look: pointer.containsMouse && !pointer.pressed && !entry.separator
    readonly property bool plain_divider: entry.separator && entry.name === ""
    readonly property bool pressed_look: force_pressed || (pointer.pressed && !dragging && !moved_away
        && pointer.mouseX >= 0 && pointer.mouseX < row_width && pointer.mouseY >= 0 && pointer.mouseY < row_height)
    readonly property bool row_context_menu: !entry.separator && MenuInteraction.own_context_menu
    readonly property color name_colour: highlighted ? Theme.selected_text : Theme.text
    readonly property color dim_colour: highlighted
        ? Qt.rgba(Theme.selected_text.r, Theme.selected_text.g, Theme.selected_text.b, Theme.selected_text.a * 0.65)
        : Qt.rgba(Theme.secondary_text.r, Theme.secondary_text.g, Theme.secondary_text.b, Theme.secondary_text.a * 0.7)
    readonly property real text_size: font_size > 0 ? font_size : window_font_size > 0 ? window_font_size : 12
    readonly property real small_font_size: 0.85 * text_size
    readonly property real inset: names_shown ? (Theme.retro_style ? 3 : 6) : 1
    readonly property real content_left: names_shown ? 13 : Math.max(0, (row_width - icon_cell_width) / 2)
    readonly property bool mirrored: Look.right_to_left && names_shown
    readonly property bool spinner_running: entry.starting && !Look.reduce_motion
    readonly property bool chevron_shown: names_shown && entry.submenu && !entry.starting && !Theme.classic_style

    // State.
    property bool long_pressed: false
    property bool dragging: false
    property bool moved_away: false
    property bool touch_press: false
    property bool ctrl_down: false
    property bool shift_down: false
    property bool right_press: false
    property real press_x: 0
    property real press_y: 0
    property bool reordering: false
    property bool tip_shown: false
    property bool name_elided: false
    property real spin_clock: 0
    property var context_menu_popup: null

    signal activated()
    signal double_clicked()
    signal modified_click(bool control, bool shift)
    signal hovered()
    signal unhovered()
    signal tip_requested(bool show, bool forced)
    signal secondary_click()
    signal drag_out(bool right_button)
    signal reorder_started()
    signal reorder_moved(real x, real y)
    signal reorder_dropped()
    signal reorder_cancelled()
    signal show_in_file_manager()
    signal rename_committed()
    signal rename_cancelled()
    signal separate_menu_requested()
    signal order_reset_requested()
    signal pointer_pressed_changed(bool pressed)

    // The solved row layout: x and width of each cell, in row coordinates.
    readonly property var cells: solve_cells(row_width, icon_cell_width, names_shown, mirrored, entry.location,
                                             location_metrics.advanceWidth, entry.starting, chevron_shown,
                                             content_left)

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
        const fixed = [icon_width]
        if (has_location) fixed.push(0)
        if (starting) fixed.push(16)
        if (chevron) fixed.push(6)
        const gaps = spacing * fixed.length  // the name cell always exists
        const room = Math.max(0, width - left - 13 - gaps - fixed.reduce((a, b) => a + b, 0))
        out.location_w = has_location ? Math.min(Math.ceil(location_natural), 0.45 * width, room) : 0
        out.name_w = Math.max(0, room - out.location_w)
        // Cells in reading order; reversed when mirrored.
        const order = [["icon", icon_width], ["name", out.name_w]]
        if (has_location) order.push(["location", out.location_w])
        if (starting) order.push(["spinner", 16])
        if (chevron) order.push(["chevron", 6])
        if (mirror) order.reverse()
        let x = left
        for (const [name, w] of order) {
            out[name + "_x"] = x
            x += w + spacing
        }
        return out
    }

    function open_item_context_menu(x, y) {
        if (context_menu_popup) context_menu_popup.close()
        const menu = context_menu.createObject(root, { row: root })
        context_menu_popup = menu
        menu.popup(root, x, y)
    }

    onContext_menu_rowChanged: if (selected && row_context_menu) open_item_context_menu(row_height, row_height)
    onSpinner_runningChanged: spin_clock = 0
    onHover_lookChanged: {
        if (!hover_look && tip_shown) {
            tip_shown = false
            tip_requested(false, false)
        }
    }

    // The width the row needs to show its whole name: what the window measures a level's width by.
    implicitWidth: names_shown ? content_left + icon_cell_width + 8 + Math.ceil(name_metrics.advanceWidth)
                                 + (entry.starting ? 24 : 0) + (chevron_shown ? 14 : 0) + 13
                               : icon_cell_width + 2
    TextMetrics {
        id: name_metrics
        font.pixelSize: root.text_size
        text: root.names_shown ? root.entry.name : ""
    }
    TextMetrics {
        id: location_metrics
        font.pixelSize: root.small_font_size
        text: root.names_shown ? root.entry.location : ""
    }

    Timer {
        interval: 700
        repeat: true
        running: root.hover_look && !root.tip_shown
        onTriggered: {
            root.tip_shown = true
            root.tip_requested(true, !(root.names_shown && !root.name_elided && root.entry.location === ""))
        }
    }
    Timer {
        interval: 400
        repeat: true
        running: pointer.pressed && root.touch_press && root.drag_allowed && !root.long_pressed && !root.moved_away
        onTriggered: if (pointer.pressed && !root.moved_away) root.long_pressed = true
    }
    Timer {
        interval: 33
        repeat: true
        running: root.spinner_running
        onTriggered: root.spin_clock += 33
    }
    Connections {
        target: HoverRefresh
        function onHover_refresh_countChanged() {
            if (pointer.containsMouse && !root.plain_divider) root.hovered()
        }
    }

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

    Loader {
        objectName: "SeparatorLine"
        active: root.entry.separator && root.entry.name === ""
        sourceComponent: SeparatorLine { row: root }
    }
    Loader {
        objectName: "SectionHeader"
        active: root.entry.separator && root.entry.name !== ""
        sourceComponent: SectionHeader { row: root }
    }
    Loader {
        objectName: "InsertionBar"
        active: root.drop_before || root.drop_after
        sourceComponent: InsertionBar { row: root }
    }
    Loader {
        objectName: "DropTargetRing"
        active: root.drop_into
        sourceComponent: DropTargetRing { row: root }
    }
    Loader {
        objectName: "ArrowBadge"
        active: root.arrow_badge
        sourceComponent: ArrowBadge { row: root }
    }
    Loader {
        objectName: "PressRing"
        active: root.pressed_look || root.held
        sourceComponent: PressRing { row: root }
    }
    Loader {
        objectName: "BusyOverlay"
        active: root.entry.starting
        sourceComponent: BusyOverlay { row: root }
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
            opacity: root.entry.hidden ? 0.5 : 1

            Item {
                objectName: "content"
                anchors.fill: parent
                visible: !root.entry.separator

                Item {
                    id: icon_cell
                    objectName: "icon_cell"
                    x: root.cells.icon_x
                    width: root.icon_cell_width
                    height: root.row_height

                    Loader {
                        objectName: "IconBusySpinner"
                        active: !root.names_shown && root.entry.starting
                        sourceComponent: BusySpinner {
                            size: Math.min(root.row_height, root.icon_cell_width + 8)
                            x: (root.icon_cell_width - size) / 2
                            y: (root.row_height - size) / 2
                            colour: root.highlighted ? Theme.selection_accent : Theme.accent
                            clock: root.spin_clock
                        }
                    }
                    Loader {
                        objectName: "ItemIcon"
                        active: root.has_own_icon
                        sourceComponent: ItemIcon { row: root }
                    }
                    Loader {
                        objectName: "FolderPlaceholderIcon"
                        active: !root.has_own_icon && root.entry.is_folder
                        sourceComponent: FolderPlaceholderIcon { row: root }
                    }
                    Loader {
                        objectName: "FilePlaceholderIcon"
                        active: !root.has_own_icon && !root.entry.is_folder
                        sourceComponent: FilePlaceholderIcon { row: root }
                    }
                    Loader {
                        objectName: "LinkBadgeImage"
                        active: root.entry.symlink && MenuGlobals.show_link_overlay && MenuGlobals.link_overlay_width > 0
                        sourceComponent: LinkBadgeImage { row: root }
                    }
                    Loader {
                        objectName: "LinkBadge"
                        active: root.entry.symlink && MenuGlobals.show_link_overlay && MenuGlobals.link_overlay_width <= 0
                        sourceComponent: LinkBadge { row: root }
                    }
                }

                Loader {
                    objectName: "ItemName"
                    active: root.names_shown && !root.renaming && !root.entry.has_marks
                    x: root.cells.name_x
                    width: root.cells.name_w
                    height: root.row_height
                    sourceComponent: ItemName { row: root }
                }
                Loader {
                    objectName: "ItemNameHighlighted"
                    active: root.names_shown && !root.renaming && root.entry.has_marks
                    x: root.cells.name_x
                    width: root.cells.name_w
                    height: root.row_height
                    sourceComponent: ItemNameHighlighted { row: root }
                }
                Loader {
                    objectName: "RenameField"
                    active: root.names_shown && root.renaming
                    x: root.cells.name_x
                    width: root.cells.name_w
                    height: root.row_height
                    sourceComponent: RenameField { row: root }
                }
                Loader {
                    objectName: "ItemLocation"
                    active: root.names_shown && root.entry.location !== ""
                    x: root.cells.location_x
                    width: root.cells.location_w
                    height: root.row_height
                    sourceComponent: ItemLocation { row: root }
                }
                Item {
                    objectName: "IconOnlySpacer"
                    visible: !root.names_shown
                    x: root.cells.filler_x
                    width: root.cells.filler_w
                    height: root.row_height
                }
                Loader {
                    objectName: "RowBusySpinner"
                    active: root.names_shown && root.entry.starting
                    x: root.cells.spinner_x
                    y: (root.row_height - 16) / 2
                    sourceComponent: BusySpinner {
                        size: 16
                        colour: root.highlighted ? Theme.selection_accent : Theme.accent
                        clock: root.spin_clock
                    }
                }
                Loader {
                    objectName: "SubmenuArrow"
                    active: root.chevron_shown
                    x: root.cells.chevron_x
                    sourceComponent: SubmenuArrow { row: root }
                }
            }
        }

        Loader {
            objectName: "SubmenuArrowCompact"
            active: !root.names_shown && root.entry.submenu && !Theme.classic_style
            sourceComponent: SubmenuArrowCompact { row: root }
        }
    }

    Component {
        id: context_menu
        ItemContextMenu {}
    }
}
