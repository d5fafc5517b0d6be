import QtQuick
import Korvelin
import Korvelin.App

// The Content tab's filter of the selected rules folder: a ready list of file types or own
// patterns to show, and patterns to hide as well. A pattern field keeps what is typed until it
// commits (Return, or the focus leaving): only then does its text reach the window, so a
// commit of the other field never stores a half-typed pattern. The regular expressions are
// checked while they are typed.
Item {
    id: section
    objectName: "rules_filter_section"
    // Mirrored by itself in right-to-left languages.
    LayoutMirroring.enabled: false
    LayoutMirroring.childrenInherit: true

    required property SettingsWindowModel settings
    readonly property alias blocked: page_section.blocked

    implicitHeight: page_section.implicitHeight

    function error_of(text) {
        const message = settings.check_filter_lines(text)
        return message === "" ? "" : Texts.text_invalid_regex(message)
    }

    PageSection {
        id: page_section
        objectName: "section"
        width: section.width
        title: RuleSectionsTexts.content
        key: "folder_filter"
        note: RuleSectionsTexts.filter_note

        SettingChoice {
            id: preset
            objectName: "preset_row"
            width: parent.width
            height: implicitHeight
            label: RuleSectionsTexts.show
            description: RuleSectionsTexts.show_hint
            model: Texts.file_type_choices
            onSelected: index => {
                section.settings.filter_preset = index
                section.settings.filter_preset_chosen(index)
            }
            Binding { target: preset; property: "selected_index"; value: section.settings.filter_preset }
        }

        SettingTextField {
            id: show_field
            objectName: "show_row"
            width: parent.width
            height: implicitHeight
            label: RuleSectionsTexts.file_types
            note: RuleSectionsTexts.file_types_hint
            placeholder: RuleSectionsTexts.file_types_example
            error: section.error_of(text)
            onCommitted: {
                section.settings.filter_show_text = text
                section.settings.filter_patterns_edited()
            }
            Binding { target: show_field; property: "text"; value: section.settings.filter_show_text }
        }

        SettingTextField {
            id: hide_field
            objectName: "hide_row"
            width: parent.width
            height: implicitHeight
            label: RuleSectionsTexts.also_hide
            note: RuleSectionsTexts.also_hide_hint
            placeholder: RuleSectionsTexts.also_hide_example
            error: section.error_of(text)
            onCommitted: {
                section.settings.filter_hide_text = text
                section.settings.filter_patterns_edited()
            }
            Binding { target: hide_field; property: "text"; value: section.settings.filter_hide_text }
        }
    }
}
