import QtQuick
import Korvelin.App

// The invisible companion of a setting, laid over its box. It tells whether the setting is
// pinned by the administrator's policy or cannot be set for the edited menu (`blocked`),
// whether the edited menu sets it itself (`menu_override`, with a dot at the start edge), draws
// the accent frame of a highlighted setting, and publishes its key and help text to the
// settings window while the pointer or the keyboard focus is on it.
Item {
    id: setting_note

    property string key: ""
    // Published and matched against the selected key when `key` is empty.
    property string help_key: ""
    property string note: ""
    property bool pointer_hover: false
    // A note over a group of settings: the group channel, a larger frame, no dot.
    property bool group: false

    readonly property bool policy_locked: key !== "" && PolicyLocks.locked_keys.indexOf(" " + key + " ") >= 0
    readonly property bool global_only: EditedMenu.editing_other_menu && key !== ""
        && EditedMenu.per_menu_keys.indexOf(" " + key + " ") < 0
    readonly property bool blocked: policy_locked || global_only
    readonly property bool menu_override: EditedMenu.editing_other_menu && key !== ""
        && EditedMenu.menu_keys.indexOf(" " + key + " ") >= 0
    readonly property string note_text: policy_locked ? SettingsTexts.locked_by_organization
        : global_only ? SettingsTexts.locked_for_all_menus : note
    readonly property string published_key: key !== "" ? key : help_key
    readonly property bool selected: SettingsTarget.selected_key !== "" && SettingsTarget.selected_key === published_key
    readonly property bool highlighted: key !== "" && SettingsTarget.highlighted_keys.indexOf(" " + key + " ") >= 0
    readonly property bool probe_inside: {
        const px = HoverState.probe_x
        const py = HoverState.probe_y
        const origin = setting_note.mapToItem(null, 0, 0)
        return origin.x <= px && px < origin.x + width && origin.y <= py && py < origin.y + height
    }
    readonly property int selection_generation: selected ? HoverState.generation : -1
    property int serial: 0

    function publish() {
        if (serial <= 0) return
        if (group) {
            HoverState.group_text = note_text
            HoverState.group_key = published_key
            HoverState.group_serial = serial
        } else {
            HoverState.hovered_text = note_text
            HoverState.hovered_key = published_key
            HoverState.hovered_serial = serial
        }
    }

    // Only the note that published last empties its channel.
    function clear() {
        if (serial <= 0) return
        if (group) {
            if (HoverState.group_serial !== serial) return
            HoverState.group_text = ""
            HoverState.group_key = ""
            HoverState.group_serial = 0
        } else {
            if (HoverState.hovered_serial !== serial) return
            HoverState.hovered_text = ""
            HoverState.hovered_key = ""
            HoverState.hovered_serial = 0
        }
    }

    Component.onCompleted: {
        serial = HoverState.take_serial()
        if (selected) publish()
    }
    onPointer_hoverChanged: pointer_hover ? publish() : clear()
    onProbe_insideChanged: {
        if (probe_inside) publish()
        else if (!pointer_hover) clear()
    }
    onSelectedChanged: {
        if (selected) publish()
        else if (!pointer_hover && !probe_inside) clear()
    }
    onSelection_generationChanged: if (selected) publish()
    onNote_textChanged: if (pointer_hover || probe_inside) publish()

    Rectangle {
        objectName: "frame"
        x: setting_note.group ? -6 : 0
        y: setting_note.group ? -4 : 0
        width: setting_note.width + (setting_note.group ? 12 : 0)
        height: setting_note.height + (setting_note.group ? 8 : 0)
        radius: 6
        color: "transparent"
        border.width: 2
        border.color: setting_note.highlighted ? Look.accent : Qt.rgba(Look.accent.r, Look.accent.g, Look.accent.b, 0)
        Behavior on border.color {
            ColorAnimation { duration: Look.reduce_motion ? 0 : 400; easing.type: Easing.Linear }
        }
    }

    Rectangle {
        objectName: "menu_marker"
        visible: setting_note.menu_override && !setting_note.group
        x: Look.right_to_left ? setting_note.width - 7 : 2
        y: (setting_note.height - 5) / 2
        width: 5
        height: 5
        radius: 2.5
        color: Look.accent
    }
}
