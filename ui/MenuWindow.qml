// Bound: inner components reach this file's ids typed. It holds no Loader, which in Qt 6.4
// refuses bound components.
pragma ComponentBehavior: Bound
import QtQuick
import Korvelin.App
import QtQuick.Window

// The one window a menu shows in: its levels side by side, frames above them, and hidden
// machinery for keys, pasted and composed text, screen-reader announcements and measuring.
// It shows its `window_model`; every user action inside a level leaves as a signal of the model,
// with the level's number.
Window {
    id: win

    required property MenuWindowModel window_model

    // --- the window's own state ---
    property int hovered_level: -1
    property int context_menu_level: -1
    property int context_menu_request: 0
    property int focus_epoch: 0
    property bool resize_enabled: MenuInteraction.size_changes_allowed
    property bool search_input_active: false

    // --- what the model shows, as the levels read it ---
    readonly property var levels: window_model.levels
    readonly property var level_frames: window_model.level_frames
    readonly property real window_width: window_model.window_width
    readonly property real window_height: window_model.window_height
    readonly property bool from_bottom: window_model.from_bottom
    readonly property real max_level_height: window_model.max_level_height
    readonly property real font_size: window_model.font_size
    readonly property real row_height: window_model.row_height
    readonly property real measure_row_height: window_model.measure_row_height
    readonly property string measure_entry_text: window_model.measure_entry_text
    readonly property bool measure_entry_flag: window_model.measure_entry_flag
    readonly property bool measure_title_first_level: window_model.measure_title_first_level
    readonly property var measure_title_variants: window_model.measure_title_variants
    readonly property string measure_status_text: window_model.measure_status_text
    readonly property real icon_size: window_model.icon_size
    readonly property int active_level: window_model.active_level
    readonly property int header_focus: window_model.header_focus
    readonly property bool levels_faded: window_model.levels_faded
    readonly property bool menu_shown: window_model.menu_shown
    readonly property int match_count: window_model.match_count
    readonly property string preview_title: window_model.preview_title
    // The answer of the last clipboard read behind can_paste; it may arrive after the question.
    readonly property bool paste_offered: window_model.paste_offered
    readonly property int drop_level: window_model.drop_level
    readonly property int drop_row: window_model.drop_row
    readonly property int dragged_level: window_model.dragged_level
    readonly property int dragged_row: window_model.dragged_row

    // --- derived ---
    readonly property int level_count: levels_revision, levels ? levels.rowCount() : 0
    readonly property LevelViewBase active_level_view: (levels_revision, level_repeater.count, level_view(active_level))
    readonly property string active_title: active_level_view ? active_level_view.title : ""
    readonly property string active_search_text: active_level_view ? active_level_view.search_text : ""
    readonly property int active_entry_count: active_level_view && active_level_view.level_body ? active_level_view.level_body.entry_count : 0
    readonly property int active_selected_row: active_level_view ? active_level_view.selected_row : -1
    readonly property string search_label: Texts.search_label, Texts.text_search_input_label(active_search_text)
    readonly property string preview_announcement: Texts.search_label, Texts.text_preview_announcement(preview_title)
    readonly property string match_announcement: Texts.search_label, Texts.text_match_announcement(match_count)
    readonly property int accessible_focus: {
        if (header_focus < 1)
            return active_selected_row >= 0 && active_selected_row < active_entry_count ? active_selected_row : -1
        return header_focus + active_entry_count - 1
    }
    readonly property real border_term: (Look.border_width - 1) * 2
    readonly property real measured_entry_width: border_term + Math.max(entry_measure.implicitWidth, 0) + 4
    readonly property real measured_title_width: border_term + Math.max(title_measure.implicitWidth, 0)
    readonly property real measured_status_width: border_term + Math.max(status_measure.implicitWidth, 0) + 12
    property int levels_revision: 0
    readonly property int level_frame_count: frame_repeater.count

    // Every key the window passes on, before the model's answer.
    signal key_pressed(var event)

    // The levels' questions, answered by the model: whether the clipboard offers files, and
    // (level, row, with comment) → the tooltip question's number, 0 for none; the answer comes
    // later through row_tooltip_arrived.
    function can_paste() { return window_model.can_paste() }
    function screen_point_at(point) { return window_model.screen_point_at(point) }
    function screen_area_at(point) { return window_model.screen_area_at(point) }
    function request_row_tooltip(level, row, comment) { return window_model.request_row_tooltip(level, row, comment) }

    // The answer to a request_row_tooltip question, for the level that asked.
    function row_tooltip_arrived(request, level, row, comment, path, wanted) {
        const view = level_view(level)
        if (view && view.level_body) view.level_body.tooltip_arrived(request, row, comment, path, wanted)
    }

    // The view of level `level` once it is made, else null. Untyped: Qt 6.4's compiled form of the
    // typed function answered null for a made view.
    function level_view(level) {
        const slot = level >= 0 && level < level_repeater.count ? level_repeater.itemAt(level) as LevelSlot : null
        return slot ? slot.item as LevelViewBase : null
    }

    // Passes a key to the model; true when it was consumed.
    function route_key(event) {
        key_pressed(event)
        return window_model.key(event.key, event.text, event.modifiers)
    }
    // To the input item itself: the scope alone would give the keys back to whatever inside it
    // had them last, such as the place of a rename field that has gone.
    function focus_menu_keys() {
        menu_input.forceActiveFocus()
        search_input_active = false
    }
    // A closing popup leaves the focus on no item: the keys come back, unless a click beside
    // the popup gave them to another item.
    function keys_back_after_popup() {
        if (!activeFocusItem || activeFocusItem === contentItem) focus_menu_keys()
    }
    function paste_clipboard_text() {
        paste_input.text = ""
        paste_input.paste()
        return paste_input.text
    }
    // Counted while no level is asked: a level asked anew would take the last count, meant for
    // another level, as a request and open a menu that the new count closes at once, whose
    // hand-back of the keys then races the menu that stays.
    function request_context_menu(level) {
        context_menu_level = -1
        context_menu_request = Math.min(context_menu_request + 1, 2147483647)
        context_menu_level = level
    }
    // A touch tap on a level header: typed and composed text then reaches the hidden input.
    function focus_search_input(level) {
        search_input_active = true
        search_input.forceActiveFocus()
        window_model.level_tapped(level)
    }

    title: "Korvelin"
    width: window_width
    height: window_height
    minimumWidth: window_width
    maximumWidth: window_width
    minimumHeight: window_height
    maximumHeight: window_height
    flags: Qt.Window | Qt.FramelessWindowHint | Qt.WindowStaysOnTopHint
    color: Theme.transparent_window ? "transparent" : Theme.window_background
    onActiveFocusItemChanged: focus_epoch = Math.min(focus_epoch + 1, 2147483647)

    Connections {
        target: win.window_model
        function onMenu_keys_focus_requested() { win.focus_menu_keys() }
        function onContext_menu_requested(level: int) { win.request_context_menu(level) }
        function onClipboard_text_requested() { win.window_model.take_clipboard_text(win.paste_clipboard_text()) }
        function onRow_tooltip_arrived(request: int, level: int, row: int, comment: string, path: string,
                                       wanted: bool) {
            win.row_tooltip_arrived(request, level, row, comment, path, wanted)
        }
    }

    Connections {
        target: win.levels
        ignoreUnknownSignals: true
        function onModelReset() { win.levels_revision++ }
        function onRowsInserted() { win.levels_revision++ }
        function onRowsRemoved() { win.levels_revision++ }
        function onDataChanged() { win.levels_revision++ }
    }

    // 1, 1a: receives the clipboard's text.
    Item {
        width: 0
        height: 0
        clip: true
        TextEdit {
            id: paste_input
            objectName: "paste_input"
            x: win.window_width / 2
            y: win.window_height / 2
            width: 0
            height: 0
            cursorDelegate: Item { width: 1 }
            color: DesktopPalette.text
            selectionColor: DesktopPalette.accent
            selectedTextColor: DesktopPalette.accent_text
            Accessible.role: Accessible.EditableText
        }
    }

    // 2, 3: announcements for screen readers.
    LiveAnnouncement {
        objectName: "preview_announcement"
        text: win.preview_announcement
    }
    LiveAnnouncement {
        objectName: "match_announcement"
        text: win.match_announcement
    }

    // 4: the hidden search input that takes the keys after a touch tap on a level header.
    FocusScope {
        id: search_keys
        objectName: "search_keys"
        x: win.window_width / 2
        y: win.window_height / 2
        width: 0
        height: 0
        Keys.onPressed: (event) => {
            if (event.text === "\u001b") {
                win.focus_menu_keys()
                event.accepted = true
                return
            }
            event.accepted = win.route_key(event)
        }
        Item {
            width: 0
            height: 0
            clip: !win.search_input_active
            TextInput {
                id: search_input
                objectName: "search_input"
                width: 0
                height: 0
                focus: true
                color: "transparent"
                cursorDelegate: Item { width: 0 }
                selectionColor: DesktopPalette.accent
                selectedTextColor: DesktopPalette.accent_text
                Accessible.role: Accessible.EditableText
                Accessible.name: win.search_label
                // Every edit reaches the key handling as one key of the whole text; emptying
                // the input afterwards raises nothing.
                onTextChanged: {
                    if (text === "") return
                    const typed = text.replace(/[\r\n]/g, " ")
                    win.route_key({ text: typed, key: 0, modifiers: Qt.NoModifier, accepted: false })
                    text = ""
                }
            }
        }
    }

    // 5a, 6a: measuring instances, never visible. The widths go back to the model, which sizes
    // the levels by them.
    Binding {
        target: win.window_model
        property: "measured_entry_width"
        value: win.measured_entry_width
    }
    Binding {
        target: win.window_model
        property: "measured_title_width"
        value: win.measured_title_width
    }
    Binding {
        target: win.window_model
        property: "measured_status_width"
        value: win.measured_status_width
    }
    Item {
        width: 0
        height: 0
        clip: true
        MenuItemRow {
            id: entry_measure
            objectName: "entry_measure"
            index: 0
            name_advance: entry_name_metrics.advanceWidth
            entry: ({ column: 0, folded: false, location: "", has_icon: false, has_marks: false, hidden: false,
                      icon: undefined, is_folder: win.measure_entry_flag, symlink: false, starting: false,
                      line: 0, marks: "", name: win.measure_entry_text, other_root: false,
                      in_archive: false, marked: false, plain_folder: false, separator: false,
                      submenu: win.measure_entry_flag, target_unanswered: false })
            icon_cell_width: win.icon_size
            row_height: win.measure_row_height
            row_width: win.window_width
            window_font_size: win.font_size
        }
        TextMetrics {
            id: entry_name_metrics
            font.pixelSize: entry_measure.name_pixel_size
            text: entry_measure.names_shown ? entry_measure.entry.name : ""
        }
    }
    Item {
        width: 0
        height: 0
        clip: true
        TitleLine {
            id: title_measure
            objectName: "title_measure"
            bar_height: win.row_height
            first_level: win.measure_title_first_level
            buttons_shown: (MenuGlobals.extra_row, MenuGlobals.open_folder_key_shown, MenuGlobals.app_menu_row_model,
                            MenuGlobals.menu_list_row_count(win.measure_title_first_level) >= 1)
                           && !MenuGlobals.function_keys_at_bottom
            title_variants: win.measure_title_variants
            button_slot: 32 * MenuGlobals.size_factor
            line_width: 0
            text_height: Math.max(implicitHeight, 0)
            window_font_size: win.font_size
        }
    }

    // In the font of LevelNoticeLine.
    Text {
        id: status_measure
        objectName: "status_measure"
        visible: false
        text: win.measure_status_text
        textFormat: Text.PlainText
    }

    // 7: the menu's keys and its levels.
    FocusScope {
        id: menu_keys
        objectName: "menu_keys"
        width: win.window_width
        height: win.window_height
        focus: true
        Accessible.role: Accessible.List
        Accessible.name: win.active_title
        // The keys stay here: a screen reader is told the row (or the notice's control) they are
        // on, while no field inside (a rename) has them.
        readonly property int accessible_focus: menu_input.activeFocus ? win.accessible_focus : -1
        AccessibleFocus {
            list: menu_keys
            index: menu_keys.accessible_focus
            group: win.active_level
            shown: win.active && menu_input.activeFocus
        }
        Keys.onPressed: (event) => { event.accepted = win.route_key(event) }

        // Holds the focus inside the scope: the markup's key handlers never see input-method
        // composition, this item does. Keys it leaves alone reach the scope's handler.
        InputMethodKeys {
            id: menu_input
            objectName: "menu_input"
            width: win.window_width
            height: win.window_height
            focus: true
            onComposition_changed: (text) => win.window_model.composition_changed(text)
            Component.onCompleted: win.window_model.menu_input = menu_input
            onCommitted: (text) => win.route_key({ text: text, key: 0, modifiers: Qt.NoModifier, accepted: false })
        }

        Repeater {
            id: level_repeater
            model: win.levels
            LevelSlot { win: win }
        }

        Repeater {
            id: frame_repeater
            model: win.level_frames
            LevelFrame {
                required property int index
                required property var model
                frame_index: index
                row: model
                from_bottom: win.from_bottom
                window_height: win.window_height
            }
        }
    }
}
