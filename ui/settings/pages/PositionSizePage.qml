import QtQuick
import Korvelin
import Korvelin.App

// The Position and size page: where the menu opens and how its submenus follow (the gap or
// the overlap offset, whichever applies), and how big it is. Every row is linked to the
// window's value of its key; a change is stored first and then reported.
Item {
    id: page
    objectName: "position_size_page"
    // Mirrored by itself in right-to-left languages.
    LayoutMirroring.enabled: false
    LayoutMirroring.childrenInherit: true

    required property SettingsWindowModel settings
    property string title: ""
    readonly property bool at_mouse: settings.appear_at_mouse_location
    readonly property bool overlapping: settings.overlapping_submenus
    readonly property bool icon_only: settings.icon_only
    readonly property bool fit_names: settings.width_fit_names

    implicitHeight: position_section.implicitHeight + 10 + size_section.implicitHeight

    CardSection {
        id: position_section
        objectName: "position_section"
        width: page.width
        settings: page.settings
        title: MenuPagesTexts.position
        section_id: 8

        SettingToggle {
            id: at_mouse_row
            objectName: "at_mouse_row"
            width: page.width
            key: "appear_at_mouse_location"
            label: MenuPagesTexts.open_at_mouse_position
            description: MenuPagesTexts.open_at_mouse_hint
            onCheckedChanged: page.settings.appear_at_mouse_location = checked
            onToggled: page.settings.setting_changed()
            Binding { target: at_mouse_row; property: "checked"; value: page.settings.appear_at_mouse_location }
        }
        SettingChoice {
            id: direction_row
            objectName: "direction_row"
            width: page.width
            key: "open_direction"
            label: MenuPagesTexts.open_submenus
            description: MenuPagesTexts.submenu_direction_hint
            model: MenuPagesTexts.direction_choices
            onSelected_indexChanged: page.settings.open_direction = selected_index
            onSelected: page.settings.setting_changed()
            Binding { target: direction_row; property: "selected_index"; value: page.settings.open_direction }
        }
        SettingToggle {
            id: when_moved_row
            objectName: "when_moved_row"
            width: page.width
            key: "open_direction_when_moved"
            label: MenuPagesTexts.also_when_moved
            description: page.at_mouse ? MenuPagesTexts.no_effect_at_mouse_position : MenuPagesTexts.also_when_moved_hint
            enabled: !page.at_mouse
            onCheckedChanged: page.settings.open_direction_when_moved = checked
            onToggled: page.settings.setting_changed()
            Binding { target: when_moved_row; property: "checked"; value: page.settings.open_direction_when_moved }
        }
        // Shown as "overlapping": on while each submenu does not open beside the previous one.
        SettingToggle {
            id: overlapping_row
            objectName: "overlapping_row"
            width: page.width
            key: "appear_next_to_previous_menu"
            label: MenuPagesTexts.overlapping_submenus
            description: MenuPagesTexts.overlapping_submenus_hint
            onCheckedChanged: page.settings.overlapping_submenus = checked
            onToggled: page.settings.setting_changed()
            Binding { target: overlapping_row; property: "checked"; value: page.settings.overlapping_submenus }
        }
        // Exactly one of the two, in the same place.
        // qmllint disable unqualified
        Loader {
            objectName: "offset_slot"
            width: page.width
            // A dropped row takes no room: a Loader keeps its last item's height.
            height: item ? (item as Item).implicitHeight : 0
            active: page.overlapping
            sourceComponent: SubmenuOffsetRow { settings: page.settings }
        }
        Loader {
            objectName: "gap_slot"
            width: page.width
            height: item ? (item as Item).implicitHeight : 0
            active: !page.overlapping
            sourceComponent: SubmenuGapRow { settings: page.settings }
        }
        // qmllint enable unqualified
    }

    // The touch row height has no row: it keeps its value and goes with the section's reset.
    CardSection {
        id: size_section
        objectName: "size_section"
        y: position_section.height + 10
        width: page.width
        height: implicitHeight
        settings: page.settings
        title: MenuPagesTexts.size
        section_id: 9

        SettingNumber {
            id: size_row
            objectName: "size_row"
            width: page.width
            key: "size_percent"
            label: MenuPagesTexts.size
            note: MenuPagesTexts.size_hint
            minimum: 50
            maximum: 250
            step: 5
            unit: " %"
            onValueChanged: page.settings.size_percent = value
            onChanged: page.settings.setting_changed()
            Binding { target: size_row; property: "value"; value: page.settings.size_percent }
        }
        SettingNumber {
            id: icon_size_row
            objectName: "icon_size_row"
            width: page.width
            key: "icon_size_percent"
            label: MenuPagesTexts.icon_size
            note: MenuPagesTexts.icon_size_hint
            minimum: 50
            maximum: 200
            step: 5
            unit: " %"
            onValueChanged: page.settings.icon_size_percent = value
            onChanged: page.settings.setting_changed()
            Binding { target: icon_size_row; property: "value"; value: page.settings.icon_size_percent }
        }
        SettingNumber {
            id: row_height_row
            objectName: "row_height_row"
            width: page.width
            key: "row_height_percent"
            label: MenuPagesTexts.row_height
            note: page.settings.touchscreen ? MenuPagesTexts.touchscreen_detected : MenuPagesTexts.row_height_hint
            minimum: 70
            maximum: 200
            step: 5
            unit: " %"
            onValueChanged: page.settings.row_height_percent = value
            onChanged: page.settings.setting_changed()
            Binding { target: row_height_row; property: "value"; value: page.settings.row_height_percent }
        }
        SettingNumber {
            id: height_max_row
            objectName: "height_max_row"
            width: page.width
            key: "height_max_percent"
            label: MenuPagesTexts.maximum_height
            note: MenuPagesTexts.maximum_height_hint
            minimum: 20
            maximum: 100
            step: 5
            unit: " %"
            onValueChanged: page.settings.height_max_percent = value
            onChanged: page.settings.setting_changed()
            Binding { target: height_max_row; property: "value"; value: page.settings.height_max_percent }
        }
        SettingNumber {
            id: height_min_row
            objectName: "height_min_row"
            width: page.width
            key: "height_min_percent"
            label: MenuPagesTexts.minimum_height
            note: MenuPagesTexts.minimum_height_hint
            minimum: 0
            maximum: 100
            step: 5
            unit: " %"
            onValueChanged: page.settings.height_min_percent = value
            onChanged: page.settings.setting_changed()
            Binding { target: height_min_row; property: "value"; value: page.settings.height_min_percent }
        }
        SettingNumber {
            id: columns_row
            objectName: "columns_row"
            width: page.width
            key: "columns_max"
            label: MenuPagesTexts.columns
            note: MenuPagesTexts.columns_hint
            minimum: 1
            maximum: 6
            step: 1
            onValueChanged: page.settings.columns_max = value
            onChanged: page.settings.setting_changed()
            Binding { target: columns_row; property: "value"; value: page.settings.columns_max }
        }
        SettingNumber {
            id: width_row
            objectName: "width_row"
            width: page.width
            key: "width_max_percent"
            label: MenuPagesTexts.width
            note: page.icon_only ? MenuPagesTexts.icons_side_by_side_hint
                : page.fit_names ? MenuPagesTexts.maximum_column_width_hint : MenuPagesTexts.column_width_hint
            minimum: 50
            maximum: 300
            step: 5
            unit: " %"
            onValueChanged: page.settings.width_max_percent = value
            onChanged: page.settings.setting_changed()
            Binding { target: width_row; property: "value"; value: page.settings.width_max_percent }
        }
        SettingToggle {
            id: fit_names_row
            objectName: "fit_names_row"
            width: page.width
            key: "width_fit_names"
            label: MenuPagesTexts.fit_width_to_names
            description: page.icon_only ? MenuPagesTexts.no_effect_with_icons_only : MenuPagesTexts.fit_width_hint
            enabled: !page.icon_only
            onCheckedChanged: page.settings.width_fit_names = checked
            onToggled: page.settings.setting_changed()
            Binding { target: fit_names_row; property: "checked"; value: page.settings.width_fit_names }
        }
        // qmllint disable unqualified
        Loader {
            objectName: "min_width_slot"
            width: page.width
            height: item ? (item as Item).implicitHeight : 0
            active: page.fit_names && !page.icon_only
            sourceComponent: MinWidthRow { settings: page.settings }
        }
        // qmllint enable unqualified
    }
}
