import QtQuick
import Korvelin.App

// The mouse button that opens and closes the menu from any program, below the hot key; only
// where the program can take a button for itself (X11).
LabelledControlRow {
    id: mouse_row

    required property SettingsWindowModel settings

    label: SettingsPageTexts.mouse
    key: "mouse_hotkey"
    note_key: "mouse_hotkey"
    note: SettingsPageTexts.mouse_button_hint
    group_width: 140 + 6 + remove_button.implicitWidth

    Row {
        y: Math.max(mouse_row.shown_group_height - 22, 0) / 2
        width: mouse_row.group_width
        spacing: 6
        layoutDirection: mouse_row.rtl ? Qt.RightToLeft : Qt.LeftToRight

        ShortcutPicker {
            id: mouse_picker
            objectName: "mouse_field"
            label: SettingsPageTexts.open_and_close_menu
            prompt: SettingsPageTexts.press_mouse_button
            value_text: mouse_row.settings.mouse_hotkey_text !== "" ? mouse_row.settings.mouse_hotkey_text
                : SettingsPageTexts.no_mouse_button
            capturing: mouse_row.settings.mouse_capturing
            onActivated: mouse_row.settings.mouse_button_capture()
        }
        PushButton {
            id: remove_button
            objectName: "mouse_remove"
            text: SettingsTexts.remove
            description: mouse_row.label
            enabled: mouse_row.settings.mouse_hotkey_text !== ""
            onClicked: {
                const had_keys = has_focus
                const shown = focus_visible
                mouse_row.settings.mouse_button_remove()
                // Disabled now, the button would drop the keys to the window's top.
                if (had_keys && !enabled) mouse_picker.take_focus(shown)
            }
        }
    }
}
