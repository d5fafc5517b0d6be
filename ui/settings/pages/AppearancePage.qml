import QtQuick
import Korvelin
import Korvelin.App

// The Appearance page: the menu style on four picture cards, the glass style and transparency,
// rounded corners and their radius, the background picture, fading and the border width; then
// the scroll bar's width and arrows. Every control edits a value of the window's model and
// reports it; rows that do not apply to the chosen style are left out.
Item {
    id: page
    // Mirrored by itself in right-to-left languages.
    LayoutMirroring.enabled: false
    LayoutMirroring.childrenInherit: true

    required property SettingsWindowModel settings
    readonly property string title: SettingsTexts.page_names[2]

    readonly property bool glass_row_shown: settings.menu_style === 1 && !settings.has_background_image
    readonly property bool corner_rows_shown: settings.menu_style !== 3
    readonly property bool radius_row_shown: corner_rows_shown && settings.rounded_corners && Theme.compositor
    function state_of(section) {
        const states = settings.section_states
        return section < states.length ? states[section] : 0
    }

    implicitHeight: style_section.implicitHeight + 10 + scroll_section.implicitHeight

    LookSection {
        id: style_section
        objectName: "style_section"
        width: page.width
        title: LookPageTexts.style
        reset_state: page.state_of(4)
        onReset_clicked: page.settings.section_reset(4)

        StyleBlock {
            objectName: "style_block"
            width: page.width
            settings: page.settings
        }
        Loader {
            objectName: "glass_slot"
            width: page.width
            height: item ? (item as Item).implicitHeight : 0
            active: page.glass_row_shown
            // qmllint disable unqualified
            sourceComponent: GlassStyleRow { settings: page.settings }
            // qmllint enable unqualified
        }
        Loader {
            objectName: "rounded_corners_slot"
            width: page.width
            height: item ? Math.max((item as Item).implicitHeight, 22) : 0
            active: page.corner_rows_shown
            // qmllint disable unqualified
            sourceComponent: RoundedCornersRow { settings: page.settings }
            // qmllint enable unqualified
        }
        Loader {
            objectName: "corner_radius_slot"
            width: page.width
            height: item ? (item as Item).implicitHeight : 0
            active: page.radius_row_shown
            // qmllint disable unqualified
            sourceComponent: CornerRadiusRow { settings: page.settings }
            // qmllint enable unqualified
        }
        BackgroundImageRow {
            objectName: "background_image_row"
            width: page.width
            height: implicitHeight
            settings: page.settings
        }
        SettingToggle {
            id: fading
            objectName: "fading_toggle"
            width: page.width
            height: Math.max(implicitHeight, 22)
            label: LookPageTexts.fade_in_and_out
            description: LookPageTexts.fade_hint
            key: "use_fading"
            onToggled: page.settings.setting_changed()
            Binding on checked { value: page.settings.use_fading }
            onCheckedChanged: if (checked !== page.settings.use_fading) page.settings.use_fading = checked
        }
        SettingNumber {
            objectName: "border_width_number"
            width: page.width
            height: implicitHeight
            label: LookPageTexts.border_width
            note: LookPageTexts.border_width_hint
            key: "border_width_pixels"
            minimum: 1
            maximum: 4
            step: 1
            unit: " px"
            onChanged: page.settings.setting_changed()
            Binding on value { value: page.settings.border_width_pixels }
            onValueChanged: if (value !== page.settings.border_width_pixels) page.settings.border_width_pixels = value
        }
    }

    LookSection {
        id: scroll_section
        objectName: "scroll_bar_section"
        y: style_section.height + 10
        width: page.width
        title: LookPageTexts.scroll_bar
        reset_state: page.state_of(5)
        onReset_clicked: page.settings.section_reset(5)

        SettingNumber {
            objectName: "scroll_bar_width_number"
            width: page.width
            height: implicitHeight
            label: LookPageTexts.scroll_bar_width
            note: LookPageTexts.scroll_bar_width_hint
            key: "scroll_bar_width_pixels"
            minimum: 8
            maximum: 40
            step: 1
            unit: " px"
            onChanged: page.settings.setting_changed()
            Binding on value { value: page.settings.scroll_bar_width_pixels }
            onValueChanged: if (value !== page.settings.scroll_bar_width_pixels) page.settings.scroll_bar_width_pixels = value
        }
        SettingToggle {
            objectName: "arrows_toggle"
            width: page.width
            height: Math.max(implicitHeight, 22)
            label: LookPageTexts.arrows
            description: LookPageTexts.arrows_hint
            key: "scroll_bar_arrows"
            onToggled: page.settings.setting_changed()
            Binding on checked { value: page.settings.scroll_bar_arrows }
            onCheckedChanged: if (checked !== page.settings.scroll_bar_arrows) page.settings.scroll_bar_arrows = checked
        }
    }
}
