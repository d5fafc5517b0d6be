import QtQuick
import Korvelin
import Korvelin.App

// How the Glass style draws what lies behind a menu, and under it, while the glass is not off,
// how transparent it is.
Item {
    id: glass
    // Mirrored by itself in right-to-left languages, not by the window.
    LayoutMirroring.enabled: false
    LayoutMirroring.childrenInherit: true

    required property SettingsWindowModel settings

    implicitHeight: choice.implicitHeight + transparency_slot.height

    SettingChoice {
        id: choice
        objectName: "glass_style_choice"
        width: glass.width
        height: implicitHeight
        label: LookPageTexts.glass
        description: LookPageTexts.glass_hint
        key: "glass_style"
        model: LookPageTexts.glass_styles
        onSelected: glass.settings.setting_changed()
        Binding on selected_index { value: glass.settings.glass_style }
        onSelected_indexChanged: if (selected_index !== glass.settings.glass_style) glass.settings.glass_style = selected_index
    }

    Loader {
        id: transparency_slot
        objectName: "transparency_slot"
        y: choice.height
        width: glass.width
        height: item ? (item as Item).implicitHeight : 0
        active: glass.settings.glass_style !== 3
        // qmllint disable unqualified
        sourceComponent: TransparencyRow { settings: glass.settings }
        // qmllint enable unqualified
    }
}
