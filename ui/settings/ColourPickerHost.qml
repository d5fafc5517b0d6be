import QtQuick
import Korvelin

// The settings window's colour picker, made anew at every opening the model asks for and
// centred over the page column. However it closes, the model hears of it and the focus goes
// back to where it was, the colour entry that opened it. Loaded by its URL, as `DropdownList`.
Item {
    id: picker_host

    required property SettingsWindow window
    property Item focus_before: null
    readonly property ColourPickerPopup popup: picker_popup

    ColourPickerPopup {
        id: picker_popup
        objectName: "colour_picker"
        target: picker_host.window.settings.colour_picker_target
        dark: picker_host.window.settings.colour_picker_dark
        current_code: picker_host.window.picker_code(target, dark)
        page_column_x: picker_host.window.page_area_x
        page_column_width: picker_host.window.page_area_width
        onApply_colour_code: (target, dark, code) => picker_host.window.settings.colour_picked(target, dark, code)
        onPreview_colour: (target, dark, colour) => picker_host.window.settings.colour_preview(target, dark, colour)
        onReload_requested: load(picker_host.window.picker_start_colour(target, dark))
        onClosed: {
            const back = picker_host.focus_before
            picker_host.window.settings.colour_picker_popup = false
            if (back) back.forceActiveFocus(Qt.PopupFocusReason)
        }
        Component.onCompleted: {
            picker_host.focus_before = picker_host.window.activeFocusItem
            load(picker_host.window.picker_start_colour(target, dark))
            open()
        }
    }
}
