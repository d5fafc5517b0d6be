// Bound: inner components reach this file's ids typed. It holds no Loader, which in Qt 6.4
// refuses bound components.
pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Window
import Korvelin.App

// A context menu of the menu window as a popup window of its own, so that it may reach beyond
// the menu window: its entries painted whole, chosen by the pointer or the keys, the window
// kept on the screen's free area, the keys handed back to the menu window when it closes. Its
// users give the entries and act on `chosen`.
Window {
    id: menu

    // The level it opened from: its window stays open while this one shows.
    property LevelViewBase level: null
    // Each { key, text, enabled }.
    property var entries: []
    property string menu_name: ""
    property int current: -1
    readonly property real entry_height: 24

    // Sent once the menu has closed for the choice.
    signal chosen(string key)
    // `focus_back`: it handed the keys back to the menu window.
    signal menu_closed(bool focus_back)

    // An X11 window manager does not manage the popup, so it takes the keyboard focus itself;
    // the focus then goes back to the menu window by the window system, which Qt follows. Qt
    // leaves a Qt.Popup window out of the tree a screen reader walks, so on X11, where nothing
    // else sets the two apart, it is a tool window.
    flags: Qt.FramelessWindowHint | (Qt.platform.pluginName === "xcb" ? Qt.Tool | Qt.BypassWindowManagerHint : Qt.Popup)
    // A native window made without an alpha channel shows transparent space black: it stays
    // opaque until closed when a compositor comes after it was made.
    property bool made_with_alpha: Theme.transparent_window
    readonly property bool see_through: Theme.transparent_window && made_with_alpha
    onVisibleChanged: if (visible) made_with_alpha = made_with_alpha
    color: see_through ? "transparent" : Theme.background
    width: Math.max(120, entries.reduce((w, e) => Math.max(w, Math.ceil(metrics.advanceWidth(e.text))), 0) + 32)
    height: entries.length * entry_height + 8

    // The free area of the screen under the screen point (x, y).
    function area_at(x, y) {
        const free = level ? level.window_answer("screen_area_at", [Qt.point(x, y)], null) : null
        return free && free.width > 0 ? free : Qt.rect(Screen.virtualX, Screen.virtualY, Screen.width, Screen.height)
    }
    // Shown with a corner at the screen point (x, y): below and to the right of it, to the
    // left or above where the screen's free area ends.
    function open_at(x, y) {
        const free = area_at(x, y)
        show_at(x + width <= free.x + free.width ? x : x - width, y + height <= free.y + free.height ? y : y - height, free)
    }
    // Shown beside the screen box (x, y, w, h): right of it, its tops level, or left of it
    // where there is no room; above its foot where the screen ends below.
    function open_beside(x, y, w, h) {
        const free = area_at(x + w / 2, y + h / 2)
        show_at(x + w + width <= free.x + free.width ? x + w : x - width,
                y + height <= free.y + free.height ? y : y + h - height, free)
    }
    function show_at(x, y, free) {
        menu.x = Math.max(free.x, Math.min(x, free.x + free.width - width))
        menu.y = Math.max(free.y, Math.min(y, free.y + free.height - height))
        if (level) level.background_menu_shown(true, false)
        visible = true
        requestActivate()
    }
    function activate(index) {
        if (index < 0 || index >= entries.length || !entries[index].enabled) return
        const key = entries[index].key
        close_menu()
        chosen(key)
    }
    function move_current(step) {
        const count = entries.length
        for (let i = 1; i <= count; ++i) {
            const next = ((current < 0 && step < 0 ? count : current) + step * i + count * 2) % count
            if (entries[next].enabled) { current = next; return }
        }
    }
    // Closed by a choice, Escape or a new request the keys go back to the menu window; closed
    // because another window took the focus (`focus_taken`) they stay there.
    function close_menu(focus_taken) {
        if (!visible) return
        // Handed over while this window still has the focus, so that it never falls to the
        // desktop in between.
        const owner = transientParent
        const focus_back = !focus_taken && owner !== null && owner.visible
        if (focus_back) owner.requestActivate()
        visible = false
        if (level) level.background_menu_shown(false, focus_back)
        menu_closed(focus_back)
        destroy()
    }

    FontMetrics {
        id: metrics
        font.pixelSize: 13
    }

    onActiveChanged: if (!active && visible) close_menu(true)
    // It belongs to one opening of the menu: it goes when that menu closes, also where the
    // window stays for the menu asked for next, which then takes the keys.
    readonly property bool opening_shown: !level || !level.menu_window || level.menu_window.menu_shown !== false
    onOpening_shownChanged: if (!opening_shown) close_menu(false)
    // It belongs to the shown menu: it goes when the menu window goes.
    Connections {
        target: menu.transientParent
        function onVisibleChanged() { if (!menu.transientParent.visible) menu.close_menu(true) }
    }
    // Gone with its opener while shown (a row's level closing): the menu window no longer
    // waits for it.
    Component.onDestruction: if (menu.visible && menu.level) menu.level.background_menu_shown(false, false)

    // The entry under the pointer or the keys has the focus, which a screen reader follows;
    // the keys reach this scope through it, and the scope keeps them when that entry goes.
    FocusScope {
        anchors.fill: parent
        focus: true

        Accessible.role: Accessible.PopupMenu
        Accessible.name: menu.menu_name

        Keys.onPressed: (event) => {
            if (event.key === Qt.Key_Escape) menu.close_menu()
            else if (event.key === Qt.Key_Down) menu.move_current(1)
            else if (event.key === Qt.Key_Up) menu.move_current(-1)
            else if (event.key === Qt.Key_Return || event.key === Qt.Key_Enter || event.key === Qt.Key_Space)
                menu.activate(menu.current)
            else return
            event.accepted = true
        }

        Rectangle {
            anchors.fill: parent
            color: Theme.background
            border.width: 1
            border.color: Theme.border
            radius: Theme.retro_style || !menu.see_through ? 0 : 6
        }

        // A primary click on an entry chooses it, one outside the entries closes the menu; every
        // other press inside it is taken here, so that none reaches past the popup.
        MouseArea {
            anchors.fill: parent
            acceptedButtons: Qt.AllButtons
            hoverEnabled: true
            function entry_at(y) {
                const index = Math.floor((y - column.y) / menu.entry_height)
                return y >= column.y && index < menu.entries.length ? index : -1
            }
            // The menu opened by the keys may come over the pointer at rest: only a pointer that
            // moves takes the keys' choice.
            StillPointer {
                id: still
                onMoved_onto: index => menu.current = index >= 0 && menu.entries[index].enabled ? index : -1
            }
            onEntered: still.at(entry_at(mouseY), Qt.point(mouseX, mouseY))
            onPositionChanged: still.at(entry_at(mouseY), Qt.point(mouseX, mouseY))
            onExited: still.left(still.row)
            onPressed: (mouse) => {
                if (mouse.button === Qt.LeftButton && entry_at(mouse.y) < 0) menu.close_menu()
            }
            onClicked: (mouse) => { if (mouse.button === Qt.LeftButton) menu.activate(entry_at(mouse.y)) }
        }

        Column {
            id: column
            y: 4
            width: menu.width
            Repeater {
                model: menu.entries
                Rectangle {
                    id: entry
                    required property int index
                    required property var modelData
                    readonly property bool entry_enabled: modelData.enabled
                    readonly property bool is_current: menu.current === index && entry_enabled
                    objectName: "entry_" + modelData.key
                    width: menu.width
                    height: menu.entry_height
                    color: is_current ? Theme.accent : "transparent"
                    radius: 4
                    enabled: entry_enabled
                    onIs_currentChanged: if (is_current) forceActiveFocus()
                    Accessible.role: Accessible.MenuItem
                    Accessible.name: modelData.text
                    Accessible.focusable: entry_enabled
                    Accessible.onPressAction: menu.activate(index)
                    Text {
                        objectName: "entry_text"
                        x: Look.right_to_left ? entry.width - 16 - width : 16
                        height: parent.height
                        verticalAlignment: Text.AlignVCenter
                        text: entry.modelData.text
                        textFormat: Text.PlainText
                        font.pixelSize: 13
                        color: entry.is_current ? Theme.accent_text : Theme.text
                        opacity: entry.entry_enabled ? 1 : 0.4
                        Accessible.ignored: true
                    }
                }
            }
        }
    }
}
