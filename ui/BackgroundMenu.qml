// Bound: inner components reach this file's ids typed. It holds no Loader, which in Qt 6.4
// refuses bound components.
pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Window
import Korvelin.App

// The context menu of a level's empty area, as a popup window of its own so that it may reach
// beyond the menu window. Each entry calls a handler of the level that opened it.
Window {
    id: menu

    // The opening level; its window callbacks carry the level's number.
    property LevelViewBase level: null
    // The clipboard holds something to paste (asked just before the menu opens).
    property bool paste_enabled: false
    property int current: -1
    readonly property var entries: {
        const all = [{ key: "new_folder", text: Texts.new_folder_label, enabled: true }]
        if (MenuGlobals.show_separators) all.push({ key: "new_divider", text: Texts.new_divider, enabled: true })
        all.push({ key: "paste", text: Texts.context_menu_labels.paste, enabled: paste_enabled })
        all.push({ key: "show_in_file_manager", text: Texts.show_level_in_file_manager, enabled: true })
        return all
    }
    readonly property real entry_height: 24

    signal chosen(string key)

    // An X11 window manager does not manage a popup, so it takes the keyboard focus itself; the
    // focus then goes back to the menu window by the window system, which Qt follows.
    flags: Qt.Popup | Qt.FramelessWindowHint | (Qt.platform.pluginName === "xcb" ? Qt.BypassWindowManagerHint : 0)
    color: Theme.transparent_window ? "transparent" : Theme.background
    width: Math.max(120, entries.reduce((w, e) => Math.max(w, metrics.advanceWidth(e.text)), 0) + 32)
    height: entries.length * entry_height + 8

    function activate(index) {
        if (index < 0 || index >= entries.length || !entries[index].enabled) return
        const key = entries[index].key
        close_menu()
        chosen(key)
        if (!level) return
        const n = level.level_index
        if (key === "new_folder") level.new_folder_requested(n)
        else if (key === "new_divider") level.new_divider_requested(n)
        else if (key === "paste") level.paste_requested(n)
        else level.open_level_folder(n)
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
        if (level) {
            if (level.background_menu === menu) level.background_menu = null
            level.background_menu_shown(false, focus_back)
        }
        destroy()
    }

    FontMetrics {
        id: metrics
        font.pixelSize: 13
    }

    onActiveChanged: if (!active && visible) close_menu(true)
    // It belongs to the shown menu: it goes when the menu window goes.
    Connections {
        target: menu.transientParent
        function onVisibleChanged() { if (!menu.transientParent.visible) menu.close_menu(true) }
    }

    Rectangle {
        anchors.fill: parent
        color: Theme.background
        border.width: 1
        border.color: Theme.border
        radius: Theme.retro_style || !Theme.transparent_window ? 0 : 6
        focus: true

        Keys.onPressed: (event) => {
            if (event.key === Qt.Key_Escape) menu.close_menu()
            else if (event.key === Qt.Key_Down) menu.move_current(1)
            else if (event.key === Qt.Key_Up) menu.move_current(-1)
            else if (event.key === Qt.Key_Return || event.key === Qt.Key_Enter || event.key === Qt.Key_Space)
                menu.activate(menu.current)
            else return
            event.accepted = true
        }

        // A primary press outside the entries closes the menu; every other press inside it is
        // taken here, so that none reaches past the popup.
        MouseArea {
            anchors.fill: parent
            acceptedButtons: Qt.AllButtons
            onPressed: (mouse) => {
                if (mouse.button === Qt.LeftButton && !column.contains(mapToItem(column, mouse.x, mouse.y))) menu.close_menu()
            }
        }

        Column {
            id: column
            x: 0
            y: 4
            width: menu.width
            Repeater {
                model: menu.entries
                Rectangle {
                    id: entry
                    required property int index
                    required property var modelData
                    objectName: "entry_" + modelData.key
                    readonly property bool entry_enabled: modelData.enabled
                    readonly property string entry_text: modelData.text
                    width: menu.width
                    height: menu.entry_height
                    color: menu.current === index && entry_enabled ? Theme.accent : "transparent"
                    radius: 4
                    Accessible.role: Accessible.MenuItem
                    Accessible.name: modelData.text
                    Accessible.onPressAction: menu.activate(index)
                    Text {
                        id: label
                        x: 16
                        height: parent.height
                        verticalAlignment: Text.AlignVCenter
                        text: entry.modelData.text
                        font.pixelSize: 13
                        color: menu.current === entry.index && entry.entry_enabled ? Theme.accent_text : Theme.text
                        opacity: entry.entry_enabled ? 1 : 0.4
                    }
                    MouseArea {
                        anchors.fill: parent
                        hoverEnabled: true
                        onEntered: menu.current = entry.entry_enabled ? entry.index : -1
                        onClicked: menu.activate(entry.index)
                    }
                }
            }
        }
    }
}
