// Bound: inner components reach this file's ids typed. It holds no Loader, which in Qt 6.4
// refuses bound components.
pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Window
import Korvelin.App

// The app menu: a small list of command and option rows beside the menu window, created once
// and shown for each request. It shows what its view holds; every choice leaves through it.
Window {
    id: win

    required property AppMenuView view

    readonly property bool dark: Look.dark
    readonly property int row_count: list.count

    // The widest row, measured once every row of the model exists: a reset model makes new rows
    // with the same count, and a width taken from half-made rows would cut the labels.
    property real rows_width: 0
    // From a reset of the model until its rows are whole: a width taken from half-made rows of a
    // shown window can reach the window system after the final one and leave the rows narrow.
    property bool rows_resetting: false

    // Called by the owner once the new rows exist, before it places the window.
    function rows_ready() {
        rows_resetting = false
        measure_rows()
    }

    function measure_rows() {
        if (rows_resetting) return
        let widest = 0
        for (let i = 0; i < list.count; ++i) {
            const item = list.itemAt(i)
            if (!item) return
            widest = Math.max(widest, item.preferred_width)
        }
        rows_width = widest
    }

    title: "Korvelin"
    flags: Qt.Tool | Qt.FramelessWindowHint | Qt.WindowStaysOnTopHint
    // Round and see-through only where a compositing manager draws it so; square and opaque
    // otherwise, or its corners show black.
    color: Theme.transparent_window ? "transparent" : (win.dark ? "#2c2c2c" : "#f9f9f9")
    width: Math.min(400, Math.max(200, rows_width + 8))
    height: 8 + 32 * row_count + 9 * win.view.separator_count

    onVisibleChanged: if (visible) key_area.forceActiveFocus()

    Rectangle {
        anchors.fill: parent
        opacity: win.view.inactive ? 0.7 : 1.0
        radius: Theme.transparent_window ? 8 * Look.corner_factor : 0
        color: win.dark ? "#2c2c2c" : "#f9f9f9"
        border.width: 1
        border.color: win.dark ? "#1affffff" : "#1a000000"
    }

    Item {
        id: key_area
        anchors.fill: parent
        focus: true
        opacity: win.view.inactive ? 0.7 : 1.0

        Accessible.role: Accessible.PopupMenu
        Accessible.name: (Texts.settings_and_more, Texts.app_menu_name(win.view.offers_settings))

        Keys.onPressed: (event) => {
            const count = list.count
            const view = win.view
            if (event.key === Qt.Key_Escape) {
                view.choose(-1)
                event.accepted = true
            } else if (event.key === Qt.Key_Down && count > 0) {
                view.highlighted = (view.highlighted + 1) % count
                event.accepted = true
            } else if (event.key === Qt.Key_Up && count > 0) {
                view.highlighted = view.highlighted <= 0 ? count - 1 : view.highlighted - 1
                event.accepted = true
            } else if ((event.key === Qt.Key_Return || event.key === Qt.Key_Enter || event.key === Qt.Key_Space)
                       && view.highlighted >= 0 && view.highlighted < count) {
                view.choose(list.itemAt(view.highlighted).row_index)
                event.accepted = true
            } else if (event.text !== "") {
                // A row's letter works typed alone as well as with Ctrl, as in any open menu.
                event.accepted = view.key_pressed(event.text)
            } else {
                event.accepted = false
            }
        }

        // The app menu opened by the keys may come over the pointer at rest: only a pointer
        // that moves takes the keys' choice.
        StillPointer {
            id: still
            onMoved_onto: index => win.view.highlighted = index
        }

        Column {
            x: 4
            y: 4
            width: win.width - 8

            Repeater {
                id: list
                model: win.view.rows
                onItemAdded: win.measure_rows()
                // A focused row that goes takes the keys along unless the key area gets them back.
                onItemRemoved: (index, item) => { if (item.activeFocus) key_area.forceActiveFocus() }
                AppMenuRow {
                    required property var model
                    required property int index
                    width: win.width - 8
                    row_index: model.row_index
                    label: model.label
                    icon: model.icon
                    key_text: model.key_text
                    image_source: model.image_source
                    has_image: model.has_image
                    checked: model.checked
                    checkable: model.checkable
                    separator_before: model.separator_before
                    highlighted: win.view.highlighted === index
                    dark: win.dark
                    right_to_left: Look.right_to_left
                    accent: Look.accent
                    onPointer_at: at => still.at(index, at)
                    onLeft_row: {
                        still.left(index)
                        if (win.view.highlighted === index) win.view.highlighted = -1
                    }
                    onChosen: win.view.choose(row_index)
                    onContext_requested: (x, y) => win.view.open_context(row_index, x, y)
                    onPreferred_widthChanged: win.measure_rows()
                }
            }
            Connections {
                target: win.view.rows
                function onModelAboutToBeReset() { win.rows_resetting = true }
                // Without an owner's call the rows are whole by the next turn.
                function onModelReset() { rows_whole.restart() }
            }
            Timer {
                id: rows_whole
                interval: 0
                onTriggered: if (win.rows_resetting) win.rows_ready()
            }
        }
    }
}
