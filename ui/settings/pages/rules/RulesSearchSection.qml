import QtQuick
import Korvelin
import Korvelin.App

// The Content tab's search options of the selected rules folder: fuzzy search and search in
// subfolders, each as everywhere, on or off for this folder and below.
Item {
    id: section
    objectName: "rules_search_section"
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
        title: RuleSectionsTexts.search
        key: "folder_filter"

        SettingChoice {
            id: fuzzy
            objectName: "fuzzy_row"
            width: parent.width
            height: implicitHeight
            label: RuleSectionsTexts.fuzzy_search
            description: RuleSectionsTexts.fuzzy_search_hint
            help_key: "folder_search_fuzzy"
            model: Texts.on_off_choices
            onSelected: index => {
                section.settings.search_fuzzy_choice = index
                section.settings.rule_fuzzy_chosen(index)
            }
            Binding { target: fuzzy; property: "selected_index"; value: section.settings.search_fuzzy_choice }
        }

        SettingChoice {
            id: subfolders
            objectName: "subfolders_row"
            width: parent.width
            height: implicitHeight
            label: RuleSectionsTexts.also_search_subfolders
            description: RuleSectionsTexts.subfolders_hint
            help_key: "folder_search_subfolders"
            model: Texts.on_off_choices
            onSelected: index => {
                section.settings.search_subfolders_choice = index
                section.settings.rule_subfolders_chosen(index)
            }
            Binding { target: subfolders; property: "selected_index"; value: section.settings.search_subfolders_choice }
        }
    }
}
