import QtQuick
import Korvelin
import Korvelin.App

// The Content page: what a menu shows and in which order, one card of the window's content
// rows. The row's number picks its texts; its key picks the options and placeholder, and the
// custom order's place can be chosen only while items are arranged by dragging.
Item {
    id: page
    objectName: "content_page"
    // Mirrored by itself in right-to-left languages.
    LayoutMirroring.enabled: false
    LayoutMirroring.childrenInherit: true

    required property SettingsWindowModel settings
    property string title: ""
    readonly property bool manual_order_on: settings.manual_order

    implicitHeight: section.implicitHeight

    function label_of(id) {
        const labels = MenuPagesTexts.content_labels
        return id >= 0 && id < labels.length ? labels[id] : ""
    }
    function description_of(id, key) {
        if (key === "order_in_menu_folder" && !manual_order_on) return MenuPagesTexts.only_with_arrange_by_dragging
        const descriptions = MenuPagesTexts.content_descriptions
        return id >= 0 && id < descriptions.length ? descriptions[id] : ""
    }
    function options_of(key) {
        if (key === "sort") return Texts.sort_choices
        if (key === "separators") return MenuPagesTexts.separator_choices
        return MenuPagesTexts.hidden_file_choices
    }

    CardSection {
        id: section
        objectName: "content_section"
        width: page.width
        settings: page.settings
        title: MenuPagesTexts.content
        section_id: 10

        Repeater {
            objectName: "content_rows"
            model: page.settings.content_rows
            // qmllint disable unqualified
            CardSettingRow {
                objectName: "content_row_" + key
                width: page.width
                settings: page.settings
                label: page.label_of(model.id)
                description: page.description_of(model.id, key)
                options: page.options_of(key)
                placeholder: key === "exclude" ? MenuPagesTexts.hide_patterns_example : MenuPagesTexts.file_types_example
                row_enabled: key !== "order_in_menu_folder" || page.manual_order_on
                checks_patterns: true
            }
            // qmllint enable unqualified
        }
    }
}
