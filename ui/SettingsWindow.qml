import QtQuick
import Korvelin
import Korvelin.App

// The settings window: the sidebar with the program's header, the menu chooser, the list of
// the twelve pages and its notes; the page area in the middle, where only the current page
// is shown (made anew at every switch, the Colours page ahead of it) and scrolls with its own
// bar; and on the trailing side the stage's place. Mirrored as a whole under a right-to-left
// language. It holds no settings logic: it shows what its model says and reports what the user
// does through the model.
ProgramWindow {
    id: window
    objectName: "settingsWindow"

    required property SettingsWindowModel settings
    // The window has drawn its first frame: what shows only later is made from then on.
    property bool drawn: false

    Connections {
        target: window
        enabled: !window.drawn
        function onFrameSwapped() { window.drawn = true }
    }

    // The pages in list order: the outline of each icon (path commands in a 20 × 20 box) and
    // the colour of its tile. Their names follow the language.
    readonly property var page_icons: [
        "M 10 6.6 A 3.4 3.4 0 1 0 10 13.4 A 3.4 3.4 0 1 0 10 6.6 Z M 10 2.6 L 10 4.4 M 10 15.6 L 10 17.4 M 2.6 10 L 4.4 10 M 15.6 10 L 17.4 10 M 4.8 4.8 L 6 6 M 14 14 L 15.2 15.2 M 4.8 15.2 L 6 14 M 14 6 L 15.2 4.8",
        "M 3.5 6.5 Q 3.5 5 5 5 L 8 5 L 9.5 6.5 L 15 6.5 Q 16.5 6.5 16.5 8 L 16.5 14 Q 16.5 15.5 15 15.5 L 5 15.5 Q 3.5 15.5 3.5 14 Z",
        "M 10 3.4 A 6.6 6.6 0 1 0 10 16.6 A 6.6 6.6 0 1 0 10 3.4 Z M 10 3.4 L 10 16.6",
        "M 10 3.5 A 6.5 6.5 0 1 0 10 16.5 Q 11.5 16.5 11.5 15 Q 11.5 13.5 13 13.5 L 14 13.5 Q 16.5 13.5 16.5 10 A 6.5 6.5 0 0 0 10 3.5 Z M 7 8 L 7.1 8 M 10 6.5 L 10.1 6.5 M 13 8 L 13.1 8 M 6.5 11.5 L 6.6 11.5",
        "M 4 4 L 8.5 4 M 4 4 L 4 8.5 M 4 4 L 8 8 M 16 16 L 11.5 16 M 16 16 L 16 11.5 M 16 16 L 12 12",
        "M 7.5 6 L 15.5 6 M 7.5 10 L 15.5 10 M 7.5 14 L 15.5 14 M 4.5 6 L 4.6 6 M 4.5 10 L 4.6 10 M 4.5 14 L 4.6 14",
        "M 5 3.5 L 15 3.5 Q 16.5 3.5 16.5 5 L 16.5 15 Q 16.5 16.5 15 16.5 L 5 16.5 Q 3.5 16.5 3.5 15 L 3.5 5 Q 3.5 3.5 5 3.5 Z M 3.5 7 L 16.5 7 M 3.5 13 L 16.5 13",
        "M 4 5 L 16 5 L 11.5 10.5 L 11.5 15 L 8.5 13.5 L 8.5 10.5 Z",
        "M 10 3.4 A 6.6 6.6 0 1 0 10 16.6 A 6.6 6.6 0 1 0 10 3.4 Z M 10 6.4 L 10 10 L 12.6 11.6",
        "M 6 3.5 L 6 15 L 9 12.2 L 11.2 16.5 L 13 15.6 L 10.8 11.3 L 14.8 11.3 Z",
        "M 3.5 7 L 16.5 7 M 3.5 13 L 16.5 13 M 12.5 4.8 L 12.5 9.2 M 7.5 10.8 L 7.5 15.2",
        "M 10 9 L 10 14.5 M 10 5.6 L 10 5.7"
    ]
    readonly property var page_tints: ["#8e8e93", "#1badf8", "#bf5af2", "#ff375f", "#30b0c7", "#0a84ff", "#64d2ff",
        "#34c759", "#ff9f0a", "#ff6b22", "#636366", "#5e5ce6"]
    readonly property var page_names: SettingsTexts.page_names
    readonly property int page_count: 12
    // General, Folder, Folder rules, Interaction, Advanced and About apply to all menus: while
    // another menu is edited their names are dimmed and a notice covers them.
    readonly property var all_menus_pages: [0, 1, 7, 9, 10, 11]

    // One page per entry of the list, in list order. A page is an item that takes the model as
    // `settings` and is as high as its content (its implicit height) at the width it is given;
    // it may set `settings.current_page` to show another page. A page is built when it becomes
    // the current page and goes when another does.
    // Each page's types are loaded when first asked for, not with the window: the program loads
    // the first page's with the window's off the UI thread, the others' after its first frame.
    property var page_types: []
    function page_type(page, asynchronous) {
        let type = page_types[page]
        // Asked for at once, a load begun off the UI thread is finished here.
        if (!type || type.status === Component.Error || (!asynchronous && type.status === Component.Loading)) {
            type = Qt.createComponent(settings.page_markup(page),
                                      asynchronous ? Component.Asynchronous : Component.PreferSynchronous)
            page_types[page] = type
        }
        return type
    }
    function page_properties(page) {
        const properties = { settings: window.settings, width: Qt.binding(() => page_slot.width) }
        // The first four pages name themselves.
        if (page >= 4) properties.title = Qt.binding(() => window.page_names[page])
        return properties
    }
    // The inline components of the Loaders and Repeaters reach the window through the file's
    // scope, unbound: Qt 6.4's Loader refuses bound components, so qmllint is told so at each.

    readonly property bool rtl: Look.right_to_left
    readonly property bool dark: Look.dark
    readonly property int current_page: settings.current_page
    onCurrent_pageChanged: page_slot.make_page()
    onActiveFocusItemChanged: if (activeFocusItem) page_scroller.reveal(activeFocusItem)
    readonly property bool page_shown: current_page >= 0 && current_page < page_count
    // The selected entry shows its focus ring after the keyboard was used in the list.
    property bool page_list_focus_visible: false

    // The columns: the sidebar on the leading side, the stage (while shown) on the trailing
    // side, the page area between them.
    readonly property real sidebar_width: SettingsLayout.sidebar_width(name_cells.implicitWidth, product_probe.implicitWidth)
    readonly property real sidebar_x: rtl ? width - sidebar_width : 0
    readonly property real sidebar_panel_x: sidebar_x + (rtl ? 0 : 8)
    readonly property real sidebar_panel_width: sidebar_width - 8
    readonly property real sidebar_content_width: sidebar_width - 24
    readonly property bool stage_visible: settings.show_settings_stage || current_page === 2 || current_page === 3
    readonly property int stage_width: SettingsLayout.stage_width(width, sidebar_width)
    readonly property real page_area_x: rtl ? (stage_visible ? stage_width : 0) : sidebar_width
    readonly property real page_area_width: width - sidebar_width - (stage_visible ? stage_width : 0)
    readonly property bool all_menus_notice_visible: EditedMenu.editing_other_menu && all_menus_pages.indexOf(current_page) >= 0

    title: Texts.settings_title
    color: dark ? "#1e1e1e" : "#f5f5f7"
    // Never wider or taller than the screen leaves room for (a large scale on a small screen),
    // with the frame's borders and the title bar's 40 pixels, as a centred window keeps them.
    // The desktop's free area spans every monitor: the window's own monitor bounds it too.
    readonly property real room_across: Math.min(Screen.desktopAvailableWidth, Screen.width > 0 ? Screen.width : Infinity)
    readonly property real room_down: Math.min(Screen.desktopAvailableHeight, Screen.height > 0 ? Screen.height : Infinity)
    readonly property real room_width: room_across > 8 ? room_across - 8 : Infinity
    readonly property real room_height: room_down > 40 ? room_down - 40 : Infinity
    minimumWidth: Math.min(SettingsLayout.least_width(sidebar_width), room_width)
    // Never so low that the notes at the sidebar's foot would cover the page list.
    minimumHeight: Math.min(room_height, Math.max(520, sidebar_panel.y + page_list.y + page_list.height + 1
                                                  + (notes.height > 0 ? notes.height + 1 : 0) + 8 + 8))
    // Opens at its preferred size; from then on the user and the window system decide. The
    // first page is built at that size, not laid out once more for it.
    Component.onCompleted: {
        width = sidebar_width + 864
        height = 640
        page_slot.make_page()
    }

    // Every page starts at its top and with nothing under the pointer.
    Connections {
        target: window.settings
        function onCurrent_pageChanged() {
            page_scroller.contentY = 0
            HoverState.reset()
        }
    }

    // The colour the picker starts from: the accent, or a part's colour in effect, a
    // translucent one mixed onto the area behind the items; both of the look the picker edits
    // (`dark`), which the window may no longer show once the desktop switched.
    function picker_start_colour(target, dark) {
        if (target < 0) return dark ? Look.accent_dark : Look.accent_light
        const colours = Theme.part_colours_of(dark)
        return SettingsParts.picker_start_colour(target < colours.length ? colours[target] : "transparent",
                                                 colours.length > 0 ? colours[0] : "transparent")
    }
    // The code of what the settings hold for the picker's target, for its swatches: empty for a
    // part at its default, "-" for an accent by name.
    function picker_code(target, dark) {
        if (target < 0) {
            const named = settings.accent_index >= 0 && settings.accent_index < settings.colour_pairs.length
            return named ? "-" : ColourText.colour_to_hex(Theme.accent)
        }
        const set = dark ? Theme.colour_overrides_dark : Theme.colour_overrides_light
        const colour = target < set.length ? set[target] : Qt.rgba(0, 0, 0, 0)
        return colour.a > 0 ? ColourText.colour_to_hex(colour) : ""
    }

    // A click in the page list: the list takes the focus without showing its ring.
    function focus_page_list() {
        page_list_focus_visible = false
        page_list.forceActiveFocus(Qt.MouseFocusReason)
    }

    // Space and Return only show the ring; the arrows, Home and End choose a page and stop at
    // either end.
    function page_list_key(event) {
        if (event.key === Qt.Key_Space || event.key === Qt.Key_Return || event.key === Qt.Key_Enter) {
            page_list_focus_visible = true
            event.accepted = true
            return
        }
        let page = -1
        switch (event.key) {
        case Qt.Key_Up:
        case Qt.Key_Left:
            page = Math.max(current_page - 1, 0)
            break
        case Qt.Key_Down:
        case Qt.Key_Right:
            page = Math.min(current_page + 1, page_count - 1)
            break
        case Qt.Key_Home:
            page = 0
            break
        case Qt.Key_End:
            page = page_count - 1
            break
        default:
            event.accepted = false
            return
        }
        settings.current_page = page
        page_list_focus_visible = true
        event.accepted = true
    }

    // The texts the sidebar is sized by: every page name at the selected weight and the
    // program's name. Clipped to nothing: never drawn, never read out.
    Item {
        objectName: "measure_box"
        x: window.width / 2
        y: window.height / 2
        width: 0
        height: 0
        clip: true

        Column {
            id: name_cells
            Repeater {
                model: window.page_names
                // qmllint disable unqualified
                Text {
                    required property string modelData
                    text: modelData
                    textFormat: Text.PlainText
                    font.weight: 500
                    Accessible.ignored: true
                }
                // qmllint enable unqualified
            }
        }
        Text {
            id: product_probe
            text: SettingsTexts.app_name
            textFormat: Text.PlainText
            font.weight: 600
            Accessible.ignored: true
        }
    }

    Rectangle {
        objectName: "sidebar_backdrop"
        x: window.sidebar_x
        width: window.sidebar_width
        height: window.height
        color: window.dark ? "#2a2a2c" : "#e8e8ed"
    }
    Rectangle {
        objectName: "content_backdrop"
        x: window.rtl ? 0 : window.sidebar_width
        width: window.width - window.sidebar_width
        height: window.height
        color: window.dark ? "#1e1e1e" : "#f5f5f7"
    }
    Rectangle {
        objectName: "sidebar_shadow"
        x: window.sidebar_panel_x
        y: 8
        width: window.sidebar_panel_width
        height: window.height - 16
        radius: 16
        color: window.dark ? "#59000000" : "#14000000"
    }

    Item {
        id: sidebar_panel
        objectName: "sidebar_panel"
        x: window.sidebar_panel_x
        y: 8
        width: window.sidebar_panel_width
        height: window.height - 16

        // The sidebar scrolls only when it is taller than the window (a low screen with the
        // menu chooser and notes shown): the notes stay below the page list, never over it.
        Flickable {
            id: sidebar_scroller
            objectName: "sidebar_scroller"
            width: sidebar_panel.width
            height: sidebar_panel.height
            contentWidth: width
            contentHeight: Math.max(height, notes.y + notes.height + 8)
            interactive: contentHeight > height
            boundsBehavior: Flickable.StopAtBounds
            clip: interactive
            onInteractiveChanged: if (!interactive) contentY = 0

            // The program's icon, name and version; under a right-to-left language the names come
            // first.
            Item {
                id: sidebar_header
                objectName: "sidebar_header"
                readonly property real lines_height: product_name.implicitHeight + 1 + version_line.implicitHeight
                x: 8
                y: 14
                width: window.sidebar_content_width
                height: Math.max(28, lines_height) + 12

                Image {
                    objectName: "header_icon"
                    x: window.rtl ? sidebar_header.width - 32 : 4
                    y: 4
                    width: 28
                    height: 28
                    source: RowPictures.icon_source(window.settings.window_icon, "transparent")  // qmllint disable type
                    fillMode: Image.PreserveAspectFit
                    smooth: true
                    Accessible.ignored: true
                }
                Item {
                    id: sidebar_title
                    x: window.rtl ? 4 : 40
                    y: 4
                    width: Math.max(sidebar_header.width - 44, 0)
                    height: sidebar_header.height - 12

                    Text {
                        id: product_name
                        objectName: "product_name"
                        y: (sidebar_title.height - sidebar_header.lines_height) / 2
                        width: sidebar_title.width
                        text: SettingsTexts.app_name
                        textFormat: Text.PlainText
                        font.weight: 600
                        elide: Text.ElideRight
                        maximumLineCount: 1
                        horizontalAlignment: window.rtl ? Text.AlignRight : Text.AlignLeft
                        color: window.dark ? "#d9ffffff" : "#d9000000"
                        Accessible.role: Accessible.StaticText
                        Accessible.name: SettingsTexts.app_name
                    }
                    Text {
                        id: version_line
                        objectName: "version_line"
                        y: product_name.y + product_name.implicitHeight + 1
                        width: sidebar_title.width
                        text: (SettingsTexts.app_name, SettingsTexts.version_line(window.settings.app_version))
                        textFormat: Text.PlainText
                        font.pixelSize: 11
                        elide: Text.ElideRight
                        maximumLineCount: 1
                        horizontalAlignment: window.rtl ? Text.AlignRight : Text.AlignLeft
                        color: window.dark ? "#8cffffff" : "#80000000"
                        Accessible.role: Accessible.StaticText
                        Accessible.name: text
                    }
                }
            }

            // Only while there is another menu to choose.
            Loader {
                id: chooser_slot
                objectName: "chooser_slot"
                x: 8
                y: sidebar_header.y + sidebar_header.height + 1
                width: window.sidebar_content_width
                height: item ? (item as Item).implicitHeight : 0
                active: window.settings.menu_choices.length >= 2
                visible: active
                // qmllint disable unqualified
                sourceComponent: MenuChooser {
                    objectName: "menu_chooser"
                    menu_names: window.settings.menu_choices
                    edited_menu: window.settings.edited_menu
                    onChosen: index => window.settings.menu_chosen(index)
                }
                // qmllint enable unqualified
            }

            KeyFocusItem {
                id: page_list
                objectName: "page_list"
                x: 8
                y: (chooser_slot.active ? chooser_slot.y + chooser_slot.height : sidebar_header.y + sidebar_header.height) + 1
                width: window.sidebar_content_width
                height: 28 * window.page_count - 2
                focus: true
                activeFocusOnTab: true
                Accessible.role: Accessible.PageTabList
                Accessible.name: Texts.settings_title
                // The keys stay here; a screen reader is told of the shown page's tab instead.
                readonly property int accessible_focus: activeFocus && Window.active ? window.current_page : -1
                AccessibleFocus {
                    list: page_list
                    index: page_list.accessible_focus
                    shown: page_list.accessible_focus >= 0
                }
                onFocus_gained: reason => {
                    if (reason === Qt.TabFocusReason || reason === Qt.BacktabFocusReason) window.page_list_focus_visible = true
                    else if (reason === Qt.MouseFocusReason) window.page_list_focus_visible = false
                }
                Keys.onPressed: event => window.page_list_key(event)

                Column {
                    spacing: 2
                    Repeater {
                        model: window.page_names
                        // qmllint disable unqualified
                        PageButton {
                            required property int index
                            required property string modelData
                            objectName: "page_" + index
                            page_index: index
                            width: window.sidebar_content_width
                            icon_path: window.page_icons[index]
                            tint: window.page_tints[index]
                            title: modelData
                            selected: index === window.current_page
                            ring_shown: selected && page_list.activeFocus && window.page_list_focus_visible
                            dimmed: EditedMenu.editing_other_menu && window.all_menus_pages.indexOf(index) >= 0
                            onClicked: {
                                window.focus_page_list()
                                window.settings.current_page = index
                            }
                            onPressed_by_reader: window.settings.current_page = index
                        }
                        // qmllint enable unqualified
                    }
                }
            }

            // The notes stack at the bottom: a missing file chooser, a failed save, a restart due.
            Column {
                id: notes
                objectName: "notes"
                x: 8
                y: Math.max(sidebar_panel.height - 8 - height, page_list.y + page_list.height + 1)
                width: window.sidebar_content_width
                spacing: 1
                // A note that comes while the sidebar is too low for it is brought into view.
                onHeightChanged: {
                    if (height > 0)
                        sidebar_scroller.contentY = Math.max(sidebar_scroller.contentHeight - sidebar_scroller.height, 0)
                }

                Loader {
                    objectName: "file_chooser_note"
                    width: parent.width
                    height: item ? (item as Item).implicitHeight : 0
                    active: window.settings.file_chooser_notice !== ""
                    visible: active
                    // qmllint disable unqualified
                    sourceComponent: SidebarNote { text: window.settings.file_chooser_notice; dot_colour: "#ff9f0a" }
                    // qmllint enable unqualified
                }
                Loader {
                    objectName: "save_status_note"
                    width: parent.width
                    height: item ? (item as Item).implicitHeight : 0
                    active: window.settings.save_status !== ""
                    visible: active
                    // qmllint disable unqualified
                    sourceComponent: SidebarNote { text: window.settings.save_status; dot_colour: "#ff453a" }
                    // qmllint enable unqualified
                }
                Loader {
                    objectName: "restart_note"
                    width: parent.width
                    height: item ? (item as Item).implicitHeight : 0
                    active: window.settings.restart_on_close
                    visible: active
                    // qmllint disable unqualified
                    sourceComponent: SidebarNote { text: SettingsTexts.changes_apply_on_close; dot_colour: "#ff9f0a" }
                    // qmllint enable unqualified
                }
            }
        }
    }

    Item {
        id: page_area
        objectName: "page_area"
        x: window.page_area_x
        width: window.page_area_width
        height: window.height
        Accessible.role: Accessible.Pane
        Accessible.name: window.page_shown ? window.page_names[window.current_page] : ""

        Flickable {
            id: page_scroller
            objectName: "page_scroller"
            x: 2
            y: 2
            width: page_area.width - 4
            height: page_area.height - 4
            contentWidth: width
            contentHeight: page_slot.height + 24
            boundsBehavior: Flickable.StopAtBounds
            clip: true

            // A control of the page that takes the focus (Tab, Shift+Tab, a screen reader) is
            // scrolled into view with a little room around it: the user sees where the keys are.
            function reveal(focused: Item) {
                let inside = false
                for (let up = focused; up && page_slot.item && !inside; up = up.parent) inside = up === page_slot.item
                if (!inside) return
                const room = 12
                const top = focused.mapToItem(contentItem, 0, 0).y - room
                const bottom = top + focused.height + 2 * room
                const last = Math.max(contentHeight - height, 0)
                if (top < contentY) contentY = Math.max(top, 0)
                else if (bottom > contentY + height) contentY = Math.min(Math.min(bottom - height, top), last)
            }

            // The current page, laid out 16 px in from either side at the area's width. The page
            // that went is only hidden until the new one's first frame is drawn: its drop takes a
            // few milliseconds nobody needs to wait for. The Colours page, the slowest to build,
            // is made ahead after a frame in slices of spare time, outside the window, and taken
            // at its switch; a page shown is never shown again, so it is as fresh as one made then.
            Item {
                id: page_slot
                objectName: "page_slot"
                property Item item: null
                property Item dropped: null
                readonly property int ahead_page: 3
                property Item ahead: null
                property var ahead_incubator: null
                property bool ahead_failed: false
                // The type of the page made ahead while its load runs off the UI thread.
                property var ahead_loading: null
                // Holds the page made ahead outside the window's items, far from their points: a
                // key's probe on the shown page never lands on one of its notes.
                property Item ahead_keeper: Item {
                    x: -100000
                }
                x: 16
                y: 12
                width: page_scroller.width - 32
                height: item ? Math.max(item.implicitHeight, 0) : 0

                function drop_hidden() {
                    if (dropped) dropped.destroy()
                    dropped = null
                }
                // A closed window keeps no page for a switch that cannot come.
                function drop_ahead() {
                    if (ahead) ahead.destroy()
                    ahead = null
                }
                // Not while a setting is picked out: a page's note of it would speak for it unseen.
                function make_ahead() {
                    if (ahead || ahead_incubator || ahead_loading || ahead_failed || window.current_page === ahead_page
                        || SettingsTarget.selected_key !== "" || window.settings.window_closed)
                        return
                    const type = window.page_type(ahead_page, true)
                    if (type.status === Component.Loading) {
                        ahead_loading = type
                        type.statusChanged.connect(page_slot.ahead_type_loaded)
                        return
                    }
                    const incubator = type.status === Component.Ready
                        ? type.incubateObject(ahead_keeper, window.page_properties(ahead_page)) : null
                    if (!incubator || incubator.status === Component.Error) {
                        ahead_failed = true
                    } else if (incubator.status === Component.Ready) {
                        ahead = incubator.object as Item
                    } else {
                        ahead_incubator = incubator
                        incubator.onStatusChanged = status => {
                            if (!page_slot || page_slot.ahead_incubator !== incubator) return
                            page_slot.ahead_incubator = null
                            if (status === Component.Ready) page_slot.ahead = incubator.object as Item
                            else page_slot.ahead_failed = true
                        }
                    }
                }
                // A type still loading when the window goes must not call into it afterwards.
                Component.onDestruction: {
                    if (ahead_loading) ahead_loading.statusChanged.disconnect(page_slot.ahead_type_loaded)
                }
                function ahead_type_loaded() {
                    ahead_loading.statusChanged.disconnect(page_slot.ahead_type_loaded)
                    ahead_loading = null
                    make_ahead()
                }
                function make_page() {
                    drop_hidden()
                    // A control of the page that goes (a button that shows another page) would take
                    // the keys with it: they go to the page list, with its ring if they came by keys.
                    const focused = window.activeFocusItem
                    let keys_in_page = false
                    for (let up = focused; item && up && !keys_in_page; up = up.parent) keys_in_page = up === item
                    const ring = keys_in_page && (focused as KeyPressArea)?.show_focus === true
                    // A hidden window draws no frame to drop it after.
                    if (item && !window.visible) {
                        item.destroy()
                    } else if (item) {
                        item.visible = false
                        dropped = item
                    }
                    // Not page_shown: its binding may not have followed the page yet.
                    const page = window.current_page
                    if (page === ahead_page && ahead_incubator) ahead_incubator.forceCompletion()
                    if (page === ahead_page && ahead) {
                        item = ahead
                        ahead = null
                        item.parent = page_slot
                    } else {
                        item = page >= 0 && page < window.page_count
                            ? window.page_type(page, false).createObject(page_slot, window.page_properties(page)) as Item
                            : null
                    }
                    if (keys_in_page) {
                        page_list.forceActiveFocus(Qt.OtherFocusReason)
                        window.page_list_focus_visible = ring
                    }
                }
                Connections {
                    target: window
                    enabled: page_slot.dropped !== null
                    function onFrameSwapped() { page_slot.drop_hidden() }
                }
                Connections {
                    target: window.settings
                    function onWindow_closedChanged() { page_slot.drop_ahead() }
                }
                Connections {
                    target: window
                    enabled: page_slot.ahead === null && page_slot.ahead_incubator === null && !page_slot.ahead_failed
                             && window.current_page !== page_slot.ahead_page
                    function onFrameSwapped() { page_slot.make_ahead() }
                }
            }
        }

        PageScrollBar {
            objectName: "page_scroll_bar"
            width: page_area.width
            height: page_area.height
            range: page_scroller.contentHeight - page_scroller.height
            offset: page_scroller.contentY
            visible_height: page_scroller.height
            onOffset_wanted: offset => page_scroller.contentY = offset
        }
    }

    // While another menu is edited, a page that applies to all menus is dimmed and cannot be
    // clicked; a box at its top says why.
    Item {
        objectName: "all_menus_notice"
        visible: window.all_menus_notice_visible

        Rectangle {
            x: window.page_area_x
            width: window.page_area_width
            height: window.height
            color: window.dark ? "#991e1e1e" : "#99f5f5f7"

            MouseArea {
                objectName: "all_menus_notice_blocker"
                width: parent.width
                height: parent.height
                acceptedButtons: Qt.AllButtons
            }

            Rectangle {
                id: notice_box
                objectName: "all_menus_notice_box"
                readonly property real box_width: Math.min(notice_text.implicitWidth + 24, window.page_area_width - 32)
                x: (window.page_area_width - box_width) / 2
                y: 16
                width: box_width
                // As high as the text takes at this width, wrapped or not.
                height: notice_text.implicitHeight + 14
                radius: 8
                // White at 5 % over the dark page colour, opaque: the page must not show through.
                color: window.dark ? "#292929" : "#ffffff"
                border.width: 0.5
                border.color: window.dark ? "#12ffffff" : "#0f000000"

                Text {
                    id: notice_text
                    objectName: "all_menus_notice_text"
                    x: 12
                    y: 7
                    width: Math.max(notice_box.width - 24, 0)
                    text: SettingsTexts.main_menu_only_page
                    textFormat: Text.PlainText
                    wrapMode: Text.WordWrap
                    horizontalAlignment: Text.AlignHCenter
                    color: window.dark ? "#d9ffffff" : "#d9000000"
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                }
            }
        }
    }

    // The stage: the live sample menu beside the pages, and under it the help line that says
    // what the setting under the pointer does.
    Item {
        id: stage_area
        objectName: "stage_area"
        readonly property SettingsStage stage: window.settings.stage
        readonly property real content_x: window.rtl ? 16 : 0
        readonly property real content_width: width - 16
        // How far the running step of the demonstration has come, 0..1, on the stage's one
        // clock; 1 while no step runs (the demonstrations show their end pose).
        readonly property real demo_progress: demo_state.demo_progress
        // While the menus follow the desktop's look, the Appearance and Colours pages offer a
        // light and a dark preview under the sample.
        readonly property bool scheme_preview_shown: (window.current_page === 2 || window.current_page === 3)
                                                     && window.settings.appearance === 0
        // The preview ends with its tabs: the window takes the edited look back.
        onScheme_preview_shownChanged: if (!scheme_preview_shown) Look.colour_scheme_mode = window.settings.appearance
        visible: window.stage_visible
        x: window.rtl ? 0 : window.width - window.stage_width
        width: window.stage_width
        height: window.height
        // The stage mirrors its own places and alignments; the window's mirroring on top
        // would turn them back.
        LayoutMirroring.enabled: false
        LayoutMirroring.childrenInherit: true

        Loader {
            id: stage_slot
            objectName: "stage_slot"
            x: stage_area.content_x
            y: 12
            width: stage_area.content_width
            height: Math.max(stage_area.height - 12 - 56 - (stage_area.scheme_preview_shown ? 36 : 0), 0)
            active: !window.settings.stage_held && stage_area.stage !== null && window.stage_visible
            // qmllint disable unqualified
            sourceComponent: StageSampleMenu {
                objectName: "stage_sample_menu"
                readonly property SettingsWindowModel values: window.settings
                readonly property SettingsStage stage: stage_area.stage
                stage_width: stage_area.content_width
                stage_height: stage_slot.height
                stage_part: stage.stage_part
                demo_kind: stage.demo_kind
                search_progress: stage.demo_kind === 10 ? demo_state.demo_progress : 0
                stage_level: stage.stage_level
                stage_sample_rows: stage.stage_sample_rows
                stage_sample_sub_rows: stage.stage_sample_sub_rows
                stage_search_rows: stage.stage_search_rows
                stage_search_frames: stage.stage_search_frames
                search_in_second_level: stage.stage_search_in_rule
                stage_drop: stage.stage_drop
                folder_unanswered: stage.stage_folder_unanswered
                clock_line1_text: stage.clock_line1_text
                clock_line2_text: stage.clock_line2_text
                // The program's icon as the edited choice gives it; the built-in one until it is loaded.
                tray_picture: values.app_icon_loaded ? values.app_icon_image : stage.stage_tray_picture  // qmllint disable type
                folder_rows: values.other_root_rows
                sample_picture: stage.stage_sample_picture  // qmllint disable type
                background_image: stage.stage_wallpaper_shown ? stage.stage_wallpaper : undefined  // qmllint disable type
                background_image_alt: stage.stage_wallpaper_shown ? stage.stage_wallpaper_alt : undefined  // qmllint disable type
                size_percent: values.size_percent
                icon_size_percent: values.icon_size_percent
                row_height_percent: values.row_height_percent
                columns_max: values.columns_max
                height_min_percent: values.height_min_percent
                height_max_percent: values.height_max_percent
                width_min_percent: values.width_min_percent
                width_max_percent: values.width_max_percent
                width_fit_names: values.width_fit_names
                overlapping_submenus: values.overlapping_submenus
                overlapping_offset_pixels: values.overlapping_offset_pixels
                submenu_gap_pixels: values.submenu_gap_pixels
                scroll_bar_width_pixels: values.scroll_bar_width_pixels
                scroll_bar_arrows: values.scroll_bar_arrows
                opens_right: values.open_direction === 1
                open_direction_when_moved: values.open_direction_when_moved
                appear_at_mouse_location: values.appear_at_mouse_location
                search_bar_shown: values.show_search_bar
                search_bar_at_bottom: values.search_bar_position === 1
                function_keys_at_bottom: values.function_keys_position === 1
                icon_only: values.icon_only
                tray_icon_shown: values.show_tray_icon
                show_in_taskbar: values.show_in_taskbar
                show_taskbar_label: values.show_taskbar_label
                app_label: SettingsTexts.app_name
                show_title: values.show_directory_title
                // Another menu is named by the chooser; the main menu by its custom name when it
                // has one.
                first_title: values.edited_menu >= 1 ? (values.menu_choices[values.edited_menu] ?? "")
                    : values.title_mode === 2 && values.root_name !== "" ? values.root_name
                    : values.menu_folder_name !== "" ? values.menu_folder_name : StageTexts.desktop
                opening_page: window.current_page === 8
                pin_on_open: values.pin_on_open
                show_thumbnails: values.show_thumbnails
                colour_targets: window.current_page === 3
                // What the demonstration under the pointer does to the sample.
                level_opacity: demo_state.fade_opacity
                first_level_hidden: demo_state.menu_closed
                moved_placement: demo_state.moved_menu_shown
                selected_row: demo_state.hover_shown ? demo_state.pointer_row
                    : demo_state.opened_row >= 0 ? demo_state.opened_row : -1
                drag_from: demo_state.reorder_grabbed ? 1 : -1
                drag_to: demo_state.reorder_grabbed ? Math.min(3, stage.stage_level.row_count - 1) : -1
                drag_applied: demo_state.reorder_done
                drop_row_arrived: demo_state.drop_row_arrived
                row_dragged_out: demo_state.row_dragged_out
                second_level_suppressed: demo_state.hides_second_level
                onColour_part_clicked: (index) => window.settings.open_colour_picker_popup(index)
            }
            // qmllint enable unqualified
        }

        // The demonstrations over the sample (`StageDemoHost`): nothing of them shows at rest, so
        // they are made after the window's first frame, their types loaded on the engine's
        // thread meanwhile; until then the sample stands at rest (`demo_state`).
        Loader {
            id: demo_host
            objectName: "stage_demo_host_slot"
            x: stage_slot.x
            y: stage_slot.y
            width: stage_slot.width
            height: stage_slot.height
            visible: stage_slot.active
            active: window.drawn && !window.settings.window_closed
            asynchronous: true
            source: Qt.resolvedUrl("stage/demo/StageDemoHost.qml")
            Binding { target: demo_host.item; property: "settings"; value: window.settings; when: demo_host.item !== null }
            Binding { target: demo_host.item; property: "stage"; value: stage_area.stage; when: demo_host.item !== null }
            Binding {
                target: demo_host.item
                property: "sample"
                value: stage_slot.item as StageSampleMenu
                when: demo_host.item !== null
            }
        }
        // What the demonstrations do to the sample; at rest until they are made.
        QtObject {
            id: demo_state
            readonly property var host: demo_host.item
            readonly property real demo_progress: host ? host.demo_progress : 1
            readonly property real fade_opacity: host ? host.overlay.fade_opacity : 1
            readonly property bool menu_closed: host ? host.menu_closed : false
            readonly property bool moved_menu_shown: host ? host.moved_menu_shown : false
            readonly property bool hover_shown: host ? host.hover_shown : false
            readonly property int pointer_row: host ? host.pointer_row : -1
            readonly property int opened_row: host ? host.opened_row : -1
            readonly property bool reorder_grabbed: host ? host.reorder_grabbed : false
            readonly property bool reorder_done: host ? host.reorder_done : false
            readonly property bool drop_row_arrived: host ? host.groups.drop_row_arrived : false
            readonly property bool row_dragged_out: host ? host.groups.row_dragged_out : false
            readonly property bool hides_second_level: host ? host.groups.hides_second_level : false
        }

        Loader {
            objectName: "scheme_preview_slot"
            x: stage_area.content_x
            y: stage_slot.y + stage_slot.height + 8
            active: stage_area.scheme_preview_shown && window.stage_visible
            // qmllint disable unqualified
            sourceComponent: SchemePreviewTabs {
                stage_width: stage_area.content_width
            }
            // qmllint enable unqualified
        }

        Text {
            objectName: "stage_help_line"
            readonly property string explained: HoverState.hovered_text !== "" ? HoverState.hovered_text : HoverState.group_text
            x: stage_area.content_x
            y: stage_area.height - 56
            width: stage_area.content_width
            height: 56
            textFormat: Text.PlainText
            text: explained !== "" ? explained
                : window.current_page === 3 ? StageTexts.click_preview_part_hint : StageTexts.point_at_setting_hint
            font.pixelSize: 12
            color: explained !== "" ? (window.dark ? "#b3ffffff" : "#b3000000") : (window.dark ? "#40ffffff" : "#40000000")
            verticalAlignment: Text.AlignVCenter
            horizontalAlignment: window.rtl ? Text.AlignRight : Text.AlignLeft
            wrapMode: Text.WordWrap
            elide: Text.ElideRight
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }
    }

    // The colour picker (`ColourPickerHost`), made anew at every opening the model asks for.
    Loader {
        id: picker_slot
        objectName: "colour_picker_slot"
        active: window.settings.colour_picker_popup
        Component.onCompleted: setSource(Qt.resolvedUrl("settings/ColourPickerHost.qml"), { window: window })
    }
}
