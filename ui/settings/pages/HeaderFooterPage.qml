import QtQuick
import Korvelin
import Korvelin.App

// The Header and footer page: the title above the columns, the search text, the count, icons
// only and the function buttons, one card of the window's header and footer rows. The title's
// rows show only with the title, the search position only with the search text; the name is
// typed only for a custom title, and the "…" button can be switched off only while the tray
// icon stands in for it.
Item {
    id: page
    objectName: "header_footer_page"
    // Mirrored by itself in right-to-left languages.
    LayoutMirroring.enabled: false
    LayoutMirroring.childrenInherit: true

    required property SettingsWindowModel settings
    property string title: ""

    implicitHeight: section.implicitHeight

    function text_of(list, id) { return id >= 0 && id < list.length ? list[id] : "" }
    function shown_of(key) {
        if (key === "title_mode" || key === "root_name" || key === "open_dir_with_title_double_click")
            return settings.show_directory_title
        if (key === "search_bar_position") return settings.show_search_bar
        return true
    }
    function enabled_of(key) {
        if (key === "root_name") return settings.title_mode === 2
        if (key === "show_function_key_more") return settings.show_tray_icon && settings.tray_host_present
        return true
    }

    CardSection {
        id: section
        objectName: "header_footer_section"
        width: page.width
        settings: page.settings
        title: MenuPagesTexts.header_and_footer
        section_id: 11

        Repeater {
            objectName: "header_footer_rows"
            model: page.settings.header_footer_rows
            // qmllint disable unqualified
            CardSettingRow {
                objectName: "header_footer_row_" + key
                width: page.width
                settings: page.settings
                label: page.text_of(MenuPagesTexts.header_footer_labels, model.id)
                description: page.text_of(MenuPagesTexts.header_footer_descriptions, model.id)
                options: key === "title_mode" ? MenuPagesTexts.title_mode_choices : MenuPagesTexts.bar_position_choices
                placeholder: page.settings.menu_folder_path_text
                shown: page.shown_of(key)
                row_enabled: page.enabled_of(key)
            }
            // qmllint enable unqualified
        }
    }
}
