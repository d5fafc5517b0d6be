import QtQuick
import Korvelin
import Korvelin.App

// The Appearance tab's options of the selected rules folder: sorting, file extensions and
// items without a custom icon, each as everywhere or set for this folder and below.
Item {
    id: section
    objectName: "rules_appearance_section"
    // Mirrored by itself in right-to-left languages.
    LayoutMirroring.enabled: false
    LayoutMirroring.childrenInherit: true

    required property SettingsWindowModel settings
    readonly property alias blocked: page_section.blocked

    implicitHeight: page_section.implicitHeight

    PageSection {
        id: page_section
        objectName: "section"
        width: section.width
        title: RuleSectionsTexts.appearance
        key: "folder_filter"

        SettingChoice {
            id: sorting
            objectName: "sort_row"
            width: parent.width
            height: implicitHeight
            label: RuleSectionsTexts.sorting
            description: RuleSectionsTexts.sorting_hint
            model: Texts.sort_choices_inherit
            onSelected: index => {
                section.settings.sort_choice = index
                section.settings.rule_sort_chosen(index)
            }
            Binding { target: sorting; property: "selected_index"; value: section.settings.sort_choice }
        }

        SettingChoice {
            id: extensions
            objectName: "extensions_row"
            width: parent.width
            height: implicitHeight
            label: RuleSectionsTexts.file_extensions
            description: RuleSectionsTexts.extensions_hint
            model: Texts.show_hide_choices
            onSelected: index => {
                section.settings.hide_extensions_choice = index
                section.settings.rule_extensions_chosen(index)
            }
            Binding { target: extensions; property: "selected_index"; value: section.settings.hide_extensions_choice }
        }

        SettingChoice {
            id: without_icon
            objectName: "without_icon_row"
            width: parent.width
            height: implicitHeight
            label: RuleSectionsTexts.without_custom_icon
            description: RuleSectionsTexts.without_custom_icon_hint
            model: Texts.show_search_hide_choices
            onSelected: index => {
                section.settings.without_icon_choice = index
                section.settings.rule_without_icon_chosen(index)
            }
            Binding { target: without_icon; property: "selected_index"; value: section.settings.without_icon_choice }
        }
    }
}
