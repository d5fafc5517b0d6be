import QtQuick
import Korvelin
import Korvelin.App

// The Colours page: the eight colour presets, the appearance the menus take, the accent colour
// and the colour of every part of the menu and of its scroll bar, each opening the colour
// picker. Every change goes to the window's model; the previews follow the edited appearance.
Item {
    id: page
    // Mirrored by itself in right-to-left languages.
    LayoutMirroring.enabled: false
    LayoutMirroring.childrenInherit: true

    required property SettingsWindowModel settings
    readonly property string title: SettingsTexts.page_names[3]
    function state_of(section) {
        const states = settings.section_states
        return section < states.length ? states[section] : 0
    }

    implicitHeight: presets_section.implicitHeight + 10 + colours_section.implicitHeight + 10 + scroll_section.implicitHeight

    LookSection {
        id: presets_section
        objectName: "presets_section"
        width: page.width
        title: LookPageTexts.presets
        note: LookPageTexts.presets_hint

        PresetGrid {
            objectName: "preset_grid"
            width: page.width
            model: page.settings.preset_swatches
            current_index: page.settings.colour_preset_choice
            label: LookPageTexts.presets
            onSelected: index => page.settings.colour_preset(index)
            onHovered: index => page.settings.colour_preset_hover(index)
        }
    }

    LookSection {
        id: colours_section
        objectName: "colours_section"
        y: presets_section.height + 10
        width: page.width
        title: LookPageTexts.colours
        note: LookPageTexts.colours_hint
        reset_state: page.state_of(6)
        onReset_clicked: page.settings.section_reset(6)

        ThemeRow {
            objectName: "theme_row"
            width: page.width
            height: implicitHeight
            settings: page.settings
        }
        AccentColourChooser {
            id: accent
            objectName: "accent_chooser"
            width: page.width
            height: implicitHeight
            label: LookPageTexts.accent_colour
            key: "accent_color"
            model: page.settings.colour_pairs
            onSelected: page.settings.setting_changed()
            onCustom_clicked: page.settings.open_colour_picker_popup(-1)
            Binding on current_index { value: page.settings.accent_index }
            onCurrent_indexChanged: if (current_index !== page.settings.accent_index) page.settings.accent_index = current_index
            // The stage rings the accent while a swatch is pointed at or shows the focus.
            onActiveChanged: {
                if (active) ColourPartNames.pointed_part = -1
                else if (ColourPartNames.pointed_part === -1) ColourPartNames.pointed_part = -2
            }
        }
        Item {
            width: page.width
            height: 180
            ColourPartGrid {
                objectName: "menu_colours"
                x: 4
                y: 4
                width: page.width - 8
                height: 174
                count: 11
                first_slot: 0
                column_major: false
                onPicked: slot => page.settings.open_colour_picker_popup(slot)
            }
        }
    }

    LookSection {
        id: scroll_section
        objectName: "scroll_bar_colours_section"
        y: colours_section.y + colours_section.height + 10
        width: page.width
        title: LookPageTexts.scroll_bar
        reset_state: page.state_of(7)
        onReset_clicked: page.settings.section_reset(7)

        Item {
            width: page.width
            height: 93
            ColourPartGrid {
                objectName: "scroll_bar_colours"
                x: 4
                y: 4
                width: page.width - 8
                height: 87
                count: 6
                first_slot: 11
                column_major: true
                onPicked: slot => page.settings.open_colour_picker_popup(slot)
            }
        }
    }
}
