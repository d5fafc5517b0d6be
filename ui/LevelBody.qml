import QtQuick
import QtQuick.Window
import Korvelin.App

// The column of one level: header cell, empty-folder line, the scrolled lines beside the
// classic scroll bar, bottom search cell and footer, with the level's reorder drag target.
LevelBodyBase {
    id: body
    readonly property LevelBodyBase body_item: body
    footer_keys_width: footer_keys.item ? (footer_keys.item as HeaderButtons).row_width : 0
    // Where the footer's text shows, for the feedback beetle to keep off it.
    footer_text_width: footer.footer_text === "" ? 0 : Math.min(footer.implicitWidth, footer_width)
    footer_text_x: footer_x + (b - 1) + (!footer_buttons_shown ? (footer_width - footer_text_width) / 2
                                         : Look.right_to_left ? footer_width - footer_text_width : 0)

    Behavior on arrowbar_reveal {
        NumberAnimation {
            duration: Look.reduce_motion ? 0 : (body.arrowbar_state === 1 ? 250 : 600)
            easing.type: Easing.Bezier
            easing.bezierCurve: body.arrowbar_state === 1 ? [0.42, 0, 0.58, 1, 1, 1] : [0, 0, 0.58, 1, 1, 1]
        }
    }

    onSelected_rowChanged: {
        context_pending_row = -1
        if (selected_row === ensure_skip_row) { ensure_skip_row = -1; return }
        if (selected_row < 0) return
        scroll_row_into_view(selected_row)
    }
    // A wheel may have scrolled the keys' row away: it comes back into view for its menu. Marked
    // first: the scroll makes the row's part, which must not open it before the list is laid out.
    onContext_menu_rowChanged: {
        if (context_menu_row === 0 || selected_row < 0 || row_in_view(selected_row)) return
        context_pending_row = selected_row
        scroll_row_into_view(selected_row)
    }
    onMin_viewport_yChanged: if (viewport_y < min_viewport_y) viewport_y = min_viewport_y
    onScrollableChanged: arrow_press_mode = 0
    onFocus_epochChanged: arrow_press_mode = 0
    onDrop_folder_rowChanged: if (level) level.hover_cancelled(level.level_index)

    Connections {
        target: body.level
        function onDrag_move_seqChanged() {
            if (body.drag_source_row < 0) return
            const x = body.level.drag_x - body.list_area_window_x - 2
            if (x >= 0 && x <= body.visible_width) {
                body.reorder_drag_move(body.drag_source_row, x,
                                       body.level.drag_y - body.list_area_window_y - 2 - body.viewport_y)
                return
            }
            const row = body.drag_source_row
            body.reorder_drag_cancel()
            body.level.drag_left_list(body.level.level_index, row)
        }
        function onDrag_end_seqChanged() { if (body.drag_source_row >= 0) body.reorder_drag_cancel() }
        function onDrop_seqChanged() { if (body.drag_source_row >= 0) body.reorder_drag_end() }
        function onRowsChanged() { body.entries_replaced() }
        function onSearch_textChanged() { body.hide_tooltip() }
    }

    Timer {
        interval: 30
        repeat: true
        running: body.autoscroll_active
        onTriggered: {
            const step = body.row_height / 3
            if (body.drag_y < body.row_height) {
                const a = Math.min(step, -body.viewport_y)
                body.viewport_y += isNaN(a) ? step : a
            } else {
                const a = Math.min(step, body.viewport_y + body.v_overflow)
                body.viewport_y -= isNaN(a) ? step : a
            }
            body.reorder_drag_move(body.drag_source_row, body.drag_x, body.drag_y - body.viewport_y)
        }
    }

    Timer {
        interval: 30
        repeat: true
        running: body.arrow_repeating
        onTriggered: {
            body.arrow_repeat_count = Math.min(body.arrow_repeat_count + 1, 2147483647)
            if (body.arrow_repeat_count < 6) return
            const y = body.arrow_pointer_y
            switch (body.arrow_press_mode) {
            case 1: body.level_scroll_by(-body.row_height); break
            case 2: body.level_scroll_by(body.row_height); break
            case 3: if (y < body.arrowbar.thumb_y) body.level_scroll_by(-3 * body.row_height); break
            case 4: if (y >= body.arrowbar.thumb_y + body.arrowbar.thumb_length) body.level_scroll_by(3 * body.row_height); break
            }
        }
    }

    onFirst_visible_rowChanged: report_visible_rows()
    onRendered_row_countChanged: report_visible_rows()
    onContent_heightChanged: report_visible_rows()
    onViewport_yChanged: place_view()
    onAnchor_xChanged: if (level) level.anchor_changed(level.level_index, anchor_x, anchor_y)
    onAnchor_yChanged: if (level) level.anchor_changed(level.level_index, anchor_x, anchor_y)
    onList_origin_yChanged: {
        if (level) level.list_origin_changed(level.level_index, list_origin_y)
        hide_tooltip()
    }
    // A row that moves on the screen, as when the window grows upward, leaves the resting
    // pointer: its box would cover what moved in under it.
    readonly property real list_screen_x: (Window.window ? Window.window.x : 0) + list_area_window_x
    readonly property real list_screen_y: (Window.window ? Window.window.y : 0) + list_area_window_y
    onList_screen_xChanged: hide_tooltip()
    onList_screen_yChanged: hide_tooltip()
    Component.onCompleted: {
        place_view()
        if (!level) return
        level.anchor_changed(level.level_index, anchor_x, anchor_y)
        level.list_origin_changed(level.level_index, list_origin_y)
    }

    // How much higher than one line the footer's notice shows, for the menu to grow the level by;
    // told once the values of a change have settled, so that a passing width grows nothing.
    Timer {
        id: notice_report
        interval: 0
        onTriggered: if (body.level && body.level_width > 0)
            body.level.notice_height_changed(body.level.level_index, footer.extra_height)
    }

    // --- the lines ---
    // The list view lays its lines end to end from its own estimate of where the first one it
    // makes lies; the lines' own y counts. The shift between the two is taken from the first
    // line in view, so the level scrolls by its lines' y alone.
    property real view_shift: 0
    function place_view() {
        const top = -viewport_y
        viewport.contentY = top + view_shift
        const first = first_visible_row
        let item = viewport.itemAtIndex(first) as LevelLineSlot
        if (!item && first < line_count) {
            viewport.forceLayout()
            item = viewport.itemAtIndex(first) as LevelLineSlot
        }
        // Lines put into a list emptied under a far scroll are laid out from where it stood, out
        // of view: with no line at its top, the view is sent to the first line in view and lays
        // them out anew.
        const stray = !item && first < line_count && !viewport.itemAt(1, viewport.contentY + 1)
        if (stray) {
            viewport.positionViewAtIndex(first, ListView.Beginning)
            item = viewport.itemAtIndex(first) as LevelLineSlot
        }
        if (!item) return
        const shift = item.y - item.line.y
        if (!stray && Math.abs(shift - view_shift) < 1e-6) return
        view_shift = shift
        viewport.contentY = top + shift
    }
    Connections {
        target: body.level ? body.level.lines : null
        ignoreUnknownSignals: true
        function onModelReset() {
            body.place_view()
            place_later.restart()
        }
    }
    // Once more after the view has taken new lines in.
    Timer {
        id: place_later
        interval: 0
        onTriggered: body.place_view()
    }

    // The level's background menu at (x, y) of the body, which is the level's own place; the
    // clipboard's answer is asked just before.
    function request_background_menu(x, y) {
        if (!level || !MenuInteraction.own_context_menu) return
        const answer = level.window_answer("can_paste", [], false)
        const window = level.menu_window
        empty_menu_flag = window && window.paste_offered !== undefined ? Qt.binding(() => window.paste_offered) : answer
        level.background_menu_requested(level.level_index, x, y)
    }
    // Whether a row widget of the list lies under (x, y) of the body.
    function row_at(x, y) {
        const p = mapToItem(viewport, x, y)
        if (p.x < 0 || p.y < 0 || p.x >= viewport.width || p.y >= viewport.height) return false
        const line = viewport.itemAt(p.x + viewport.contentX, p.y + viewport.contentY)
        if (!line) return false
        const q = mapToItem(line, x, y)
        return line.childAt(q.x, q.y) !== null
    }

    // --- element tree ---
    // The inline components of the Loaders and Repeaters reach the body through the file's scope,
    // unbound: Qt 6.4's Loader refuses bound components, so qmllint is told so at each.

    // Under every part: a secondary press that no part above takes (the empty-folder line, the
    // padding, the scroll bar, beside a short line of columns) asks for the background menu. A
    // row without a menu of its own (a divider) stays a row.
    MouseArea {
        objectName: "background_press"
        width: body.level_width
        height: body.body_height
        acceptedButtons: Qt.RightButton
        onPressed: (mouse) => { if (!body.row_at(mouse.x, mouse.y)) body.request_background_menu(mouse.x, mouse.y) }
    }
    Loader {
        active: body.header_shown
        sourceComponent: LevelHeaderBackdrop { body: body_item }  // qmllint disable unqualified
    }
    Item {
        objectName: "header_cell"
        x: body.b - 1
        y: body.header_y
        width: body.inner_width
        height: body.header_cell_height
        Loader {
            active: body.header_shown
            sourceComponent: HeaderBar { objectName: "header_bar"; body: body_item }  // qmllint disable unqualified
        }
    }
    Loader {
        active: body.entry_count === 0
        sourceComponent: LevelNoticeLine { body: body_item }  // qmllint disable unqualified
    }

    Item {
        id: list_row
        objectName: "list_row"
        x: body.b - 1
        y: body.list_y
        width: body.inner_width
        height: Math.max(body.list_area_height, 0)

        ScrollBarColumn {
            visible: Look.right_to_left
            x: 0
            width: body.bar_column_width
            height: body.list_area_height
        }
        Item {
            id: list_area
            objectName: "list_area"
            x: body.list_cell_x
            width: body.list_cell_width
            height: Math.max(body.list_area_height, 0)

            ListView {
                id: viewport
                objectName: "viewport"
                x: 2
                y: 2
                width: body.visible_width
                height: Math.max(body.visible_height, 0)
                clip: true
                // One model for the level's life: another folder's lines rebind the rows in view.
                model: ShownLines {
                    id: shown_lines
                    source: body.level ? body.level.lines : null
                    view_end: body.first_visible_row + body.rendered_row_count
                    // A hidden level made ahead: its rows are made now, not at its first showing.
                    onTaken_ahead: viewport.forceLayout()
                }
                reuseItems: true
                // Only the lines in view, plus the one coming in: a made row costs more than the rest.
                cacheBuffer: 0
                // Spare lines, of no height, lie at the lines' end, which a level's border may
                // hide from the view by a pixel.
                displayMarginEnd: shown_lines.spare_lines > 0 ? body.row_height : 0
                interactive: false
                boundsBehavior: Flickable.StopAtBounds
                highlightFollowsCurrentItem: false
                keyNavigationEnabled: false
                currentIndex: -1
                delegate: LevelLineSlot { body: body_item }  // qmllint disable unqualified
                onCountChanged: place_later.restart()
            }
            // The wheel over the list scrolls by the wheel's own distance.
            WheelHandler {
                target: null
                onWheel: (event) => {
                    const d = event.pixelDelta.y !== 0 ? -event.pixelDelta.y : -event.angleDelta.y / 120 * body.row_height * 3
                    body.level_scroll_by(d)
                }
            }
        }
        ScrollBarColumn {
            visible: !Look.right_to_left
            x: body.list_cell_x + body.list_cell_width
            width: body.bar_column_width
            height: body.list_area_height
        }
    }

    Loader {
        objectName: "search_cell"
        active: body.search_at_bottom
        sourceComponent: LevelSearchField { body: body_item }  // qmllint disable unqualified
    }

    Item {
        id: footer_cell
        objectName: "footer_cell"
        x: body.b - 1
        y: body.footer_y
        width: body.inner_width
        height: body.footer_height

        LevelPressArea {
            id: footer_area
            objectName: "footer_area_press"
            width: body.inner_width
            height: body.footer_height
            drag_enabled: body.window_drag_enabled
            onDrag_started: body.level.window_dragged()
            onContext_requested: (x, y) => {
                // The menu opening here is not to be covered by the notice's tip.
                footer.dismiss_tooltip()
                // A footer that shows nothing is the level's padding.
                if (footer.footer_text === "" && !body.footer_buttons_shown) {
                    body.request_background_menu(footer_cell.x + x, footer_cell.y + y)
                    return
                }
                if (!MenuInteraction.header_footer_changes_allowed) return
                const kind = MenuGlobals.show_count_of_elements_below && body.level.notice_text === "" ? 2 : 4
                body.level.app_menu_requested(body.level.level_index, body.level.x + footer_cell.x + x,
                                              body.level.y + footer_cell.y + y, kind)
            }
        }
        MenuFooter {
            id: footer
            objectName: "footer"
            x: body.footer_x
            width: body.footer_width
            height: body.footer_height
            level: body.level
            has_focus: body.focus_row === 1
            alignment: !body.footer_buttons_shown ? 3 : (Look.right_to_left ? 4 : 2)
            whole_notice: true
            onActivated: body.level.notice_action(body.level.level_index)
            onExtra_heightChanged: notice_report.restart()
            onNotice_textChanged: notice_report.restart()
            // At another width the menu takes the room anew, even for lines that stayed.
            onWidthChanged: notice_report.restart()
        }
        Loader {
            active: body.badge_width > 0
            sourceComponent: NoteDismissButton { body: body_item }  // qmllint disable unqualified
        }
        Loader {
            id: footer_keys
            active: body.footer_buttons_shown
            // qmllint disable unqualified
            sourceComponent: HeaderButtons {
                objectName: "footer_buttons"
                level: body.level
                row_height: body.footer_height
                key_scale: MenuGlobals.size_factor
                first_level: body.level.is_root
                row_x: Look.right_to_left ? 0 : body.inner_width - row_width
            }
            // qmllint enable unqualified
        }
    }

    // Kept while the menu hides, so that showing it makes nothing; it rests in a hidden window.
    Loader {
        active: body.feedback_button_shown
        sourceComponent: FeedbackButton { body: body_item }  // qmllint disable unqualified
    }

    Item {
        objectName: "empty_area"
        y: body.empty_area_top
        width: body.level_width
        height: body.empty_area_height

        LevelPressArea {
            objectName: "empty_area_press"
            width: body.level_width
            height: body.empty_area_height
            drag_enabled: body.window_drag_enabled
            hoverEnabled: true
            onDrag_started: body.level.window_dragged()
            onContainsMouseChanged: body.level.empty_area_hover_changed(containsMouse && height > 0)
            onContext_requested: (x, y) => body.request_background_menu(x, body.empty_area_top + y)
        }
    }

    // The classic scroll bar, hidden while nothing scrolls.
    Item {
        visible: body.scrollable
        Rectangle {
            id: classic_bar
            objectName: "classic_bar"
            readonly property real w: Math.max(body.arrowbar_cell - 4, 0)
            x: Look.right_to_left ? body.b + 3 : body.b - 1 + body.inner_width - w - 4
            y: body.list_y
            width: w
            height: Math.max(body.list_area_height, 0)
            color: Theme.scroll_track

            ScrollArrows { body: body.body_item; pointing_down: false }
            ScrollArrows { body: body.body_item; pointing_down: true }
            Rectangle {
                objectName: "thumb"
                x: body.arrowbar.thumb_x
                y: body.arrowbar.thumb_y
                width: body.arrowbar.width
                height: body.arrowbar.thumb_length
                radius: Theme.retro_style ? 0 : width * 0.5
                color: body.arrow_press_mode === 5 ? Theme.scroll_thumb_dragged : Theme.scroll_thumb
            }
            MouseArea {
                width: classic_bar.w
                height: body.list_area_height
                hoverEnabled: true
                onContainsMouseChanged: body.arrowbar_hovered = containsMouse
                onPressed: (mouse) => {
                    if (mouse.button !== Qt.LeftButton) return
                    const mode = body.geometry.press_mode(mouse.y)
                    body.arrow_press_mode = mode
                    body.arrow_repeat_count = 0
                    body.arrow_pointer_y = mouse.y
                    switch (mode) {
                    case 1: body.level_scroll_by(-body.row_height); break
                    case 2: body.level_scroll_by(body.row_height); break
                    case 3: body.level_scroll_by(-body.visible_height); break
                    case 4: body.level_scroll_by(body.visible_height); break
                    case 5: body.start_arrowbar_drag(mouse.y); break
                    }
                }
                onPositionChanged: (mouse) => {
                    body.arrow_pointer_y = mouse.y
                    if (body.arrow_press_mode !== 5) return
                    if (Math.abs(body.v_overflow - body.drag_start_overflow) >= 1e-6) body.start_arrowbar_drag(mouse.y)
                    let s = body.v_overflow * (mouse.y - body.drag_start_pointer)
                            / Math.max(body.arrowbar.track - body.arrowbar.thumb_length, 1) + body.drag_start_scroll
                    if (isNaN(s)) s = body.v_overflow
                    body.viewport_y = -Math.max(Math.min(body.v_overflow, s), 0)
                }
                onReleased: body.arrow_press_mode = 0
                onCanceled: body.arrow_press_mode = 0
                onWheel: (wheel) => body.level_scroll_by(-(wheel.pixelDelta.y !== 0 ? wheel.pixelDelta.y
                                                                                     : wheel.angleDelta.y / 120 * body.row_height * 3))
            }
        }
    }

    Loader {
        active: body.tooltip_row >= 0 && body.tooltip_row < body.entry_count
        sourceComponent: LevelTooltip { body: body_item }  // qmllint disable unqualified
    }
}
