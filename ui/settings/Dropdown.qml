import QtQuick
import Korvelin.App

// A closed drop-down: a 22 px rounded box with the current option's text and an up/down
// chevron. A click, Space or Return opens its option list; Up and Down choose the option
// before or after without opening it, never wrapping. `selected` is raised only by a choice.
Item {
    id: dropdown
    // Mirrored by itself in right-to-left languages, not by the window.
    LayoutMirroring.enabled: false
    LayoutMirroring.childrenInherit: true

    // The option texts.
    property var model: []
    property int current_index: 0
    readonly property int count: model ? model.length : 0
    readonly property string current_text: current_index >= 0 && current_index < count ? String(model[current_index]) : ""
    property string accessible_label: ""
    property string accessible_description: ""
    // The embedder turns the keys off while its setting is blocked.
    property bool keys_enabled: true
    property int highlighted_index: 0
    property int first_visible_row: 0
    // The open option list's handle; 0 while none is open.
    property int list_handle: 0
    readonly property real preferred_width: shown_text.implicitWidth + 30
    readonly property bool rtl: Look.right_to_left
    property int last_handle: 0
    property var open_lists: ({})
    // The option list's type (`DropdownList`) with the toolkit's popup types under it: loaded on
    // the engine's thread once the pointer or the focus comes to the drop-down, or at once at an
    // opening before them. The window's own types never include them, so a window closed unused
    // leaves none of their memory behind.
    property Component list_type: null
    // Asked to open while the type still loads: it opens once the type is in.
    property bool open_waiting: false

    signal selected(int index)

    implicitWidth: preferred_width
    implicitHeight: 22
    height: 22

    function prepare_list_type() {
        if (!list_type) list_type = Qt.createComponent(Qt.resolvedUrl("DropdownList.qml"), Component.Asynchronous, dropdown)
    }

    function open_when_loaded() {
        if (list_type.status === Component.Loading) return
        list_type.statusChanged.disconnect(open_when_loaded)
        if (!open_waiting) return
        open_waiting = false
        open_list()
    }

    function open_list() {
        if (list_type && list_type.status === Component.Loading) {
            if (!open_waiting) list_type.statusChanged.connect(open_when_loaded)
            open_waiting = true
            return
        }
        highlighted_index = current_index
        first_visible_row = SettingsParts.dropdown_first_row(count, current_index)
        if (list_handle !== 0) close_list(list_handle)
        if (!list_type) list_type = Qt.createComponent(Qt.resolvedUrl("DropdownList.qml"), dropdown)
        // A click leaves the pointer on the drop-down: the row the list puts under it is not
        // one the pointer came onto.
        const list = list_type.createObject(dropdown, { dropdown: dropdown, pointer_seen: pointer.containsMouse
            ? pointer.mapToItem(null, pointer.mouseX, pointer.mouseY) : Qt.point(NaN, NaN) })
        if (!list) return
        last_handle += 1
        const handle = last_handle
        open_lists[handle] = list
        list.closed.connect(() => {
            // A drop-down that goes away takes its list with it.
            if (!dropdown) return
            delete dropdown.open_lists[handle]
            // A closing popup leaves the keys on no control: they come back here, unless a click
            // beside the list gave them to another.
            const win = dropdown.Window.window
            if (win && (!win.activeFocusItem || win.activeFocusItem === win.contentItem)) keys.forceActiveFocus(Qt.PopupFocusReason)
            list.destroy()
        })
        list_handle = handle
        list.open()
    }

    function choose(index) {
        current_index = index
        dropdown.selected(index)
        if (list_handle !== 0) {
            const handle = list_handle
            list_handle = 0
            close_list(handle)
        }
    }

    // A handle whose list is gone (closed by a click outside) names nothing.
    function close_list(handle) {
        const list = open_lists[handle]
        if (list) list.close()
    }

    // The option list while it is open, for tests and the screen reader check.
    function open_list_item() {
        return list_handle !== 0 ? open_lists[list_handle] || null : null
    }

    Rectangle {
        objectName: "box"
        width: dropdown.width
        height: 22
        radius: 6
        readonly property color over: Look.dark ? "#29ffffff" : "#1a000000"
        color: pointer.pressed ? SettingsParts.darker(over, 0.1) : pointer.containsMouse ? over
            : (Look.dark ? "#1affffff" : "#0d000000")
    }

    Text {
        id: shown_text
        objectName: "current_text"
        x: dropdown.rtl ? 22 : 8
        width: Math.max(dropdown.width - 30, 0)
        height: 22
        text: dropdown.current_text
        textFormat: Text.PlainText
        elide: Text.ElideRight
        maximumLineCount: 1
        horizontalAlignment: dropdown.rtl ? Text.AlignLeft : Text.AlignRight
        verticalAlignment: Text.AlignVCenter
        color: Look.dark ? "#d9ffffff" : "#d9000000"
    }

    SettingsPathIcon {
        objectName: "chevron"
        x: dropdown.rtl ? 6 : dropdown.width - 16
        y: 0
        width: 10
        height: 14
        view_width: 10
        view_height: 14
        path: "M 2 5.5 L 5 2.5 L 8 5.5 M 2 8.5 L 5 11.5 L 8 8.5"
        stroke_width: 1.4
        color: Look.dark ? "#8cffffff" : "#80000000"
    }

    KeyPressArea {
        id: keys
        objectName: "keys"
        width: dropdown.width
        height: 22
        enabled: dropdown.keys_enabled
        onActiveFocusChanged: if (activeFocus) dropdown.prepare_list_type()
        onActivated: dropdown.open_list()
        onKey_pressed: event => {
            if (event.key === Qt.Key_Up) {
                if (dropdown.current_index >= 1) dropdown.choose(dropdown.current_index - 1)
                event.accepted = true
            } else if (event.key === Qt.Key_Down) {
                if (dropdown.count > 0 && dropdown.current_index < dropdown.count - 1)
                    dropdown.choose(dropdown.current_index + 1)
                event.accepted = true
            }
        }
        Accessible.role: Accessible.ComboBox
        Accessible.name: dropdown.accessible_label
        Accessible.description: dropdown.accessible_description
        Accessible.onPressAction: if (dropdown.keys_enabled && dropdown.enabled) dropdown.open_list()
    }

    FocusHalo {
        width: dropdown.width
        height: 22
        radius: 6
        shown: keys.show_focus
    }

    MouseArea {
        id: pointer
        objectName: "pointer"
        width: dropdown.width
        height: 22
        hoverEnabled: true
        onContainsMouseChanged: if (containsMouse) dropdown.prepare_list_type()
        onClicked: {
            keys.take_focus()
            dropdown.open_list()
        }
    }
}
