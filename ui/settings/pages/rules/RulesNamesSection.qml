import QtQuick
import Korvelin
import Korvelin.App

// The Names tab's list of the selected folder's items with a custom name or icon: add one
// through the file chooser, remove one, or choose one to edit it below. Rows and selection are
// the window's; a newly selected row is scrolled into view.
Item {
    id: section
    objectName: "rules_names_section"
    // Mirrored by itself in right-to-left languages.
    LayoutMirroring.enabled: false
    LayoutMirroring.childrenInherit: true

    required property SettingsWindowModel settings
    readonly property alias blocked: page_section.blocked
    // A selection the section starts with is not scrolled to; later ones are.
    property bool watching: false

    Component.onCompleted: watching = true

    implicitHeight: page_section.implicitHeight

    PageSection {
        id: page_section
        objectName: "section"
        width: section.width
        title: RuleSectionsTexts.custom_names_and_icons
        key: "entry_override"
        note: RuleSectionsTexts.custom_names_hint
        card: false

        FolderListEditor {
            id: list
            objectName: "names_list"
            width: parent.width
            visible_rows: 4
            rows: section.settings.override_rows
            heading: RuleSectionsTexts.custom_names_and_icons
            empty_text: RuleSectionsTexts.no_custom_names
            onAdd_clicked: section.settings.pick_override_item()
            onRow_chosen: index => section.settings.override_selected()
            onRemove: index => section.settings.override_removed()
            onSelected_indexChanged: {
                section.settings.selected_override = selected_index
                if (section.watching) scroll_row_into_view(selected_index)
            }
            Binding { target: list; property: "selected_index"; value: section.settings.selected_override }
        }
    }
}
