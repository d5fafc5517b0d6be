import QtQuick
import Korvelin
import Korvelin.App

// The rules editor's head: which folder's rules these are, the four tabs and, on the Menu
// tab, the switch that makes the folder a menu of its own. The head edits nothing but the tab,
// so it is never dimmed; the switch locks itself when its key is pinned.
Item {
    id: head
    objectName: "rules_editor_head"
    // Mirrored by itself in right-to-left languages, not by the window.
    LayoutMirroring.enabled: false
    LayoutMirroring.childrenInherit: true

    required property SettingsWindowModel settings
    readonly property int row: settings.selected_rule_folder
    readonly property string folder_name: row >= 0 && row < settings.rule_folders.length
        ? settings.rule_folders[row].title : ""
    readonly property string title: FolderRulesTexts.rules_for(folder_name)
    readonly property int tab: settings.rules_tab
    readonly property string help_key: tab === 0 ? "other_roots" : tab === 3 ? "entry_override" : "folder_filter"
    readonly property string note: tab === 0 && settings.separate_menu ? FolderRulesTexts.separate_menu_note : ""
    readonly property real bar_min_width: tabs.count * 56 + 4

    implicitHeight: section_head.implicitHeight + inner.height + footer.implicitHeight
    implicitWidth: bar_min_width

    HoverHandler {
        id: hover
    }

    SectionHead {
        id: section_head
        objectName: "head"
        width: head.width
        height: implicitHeight
        title: head.title
    }

    Item {
        id: inner
        y: section_head.height
        width: head.width
        height: 24 + (menu_switch.item ? 4 + (menu_switch.item as Item).implicitHeight : 0)

        TabBar {
            id: tabs
            objectName: "rules_tabs"
            width: Math.max(head.width, head.bar_min_width)
            height: 24
            title: head.title
            tabs: FolderRulesTexts.tabs
            current_index: head.tab
            onTab_chosen: index => head.settings.rules_tab = index
        }

        Loader {
            id: menu_switch
            objectName: "separate_menu_section"
            y: 28
            width: head.width
            active: head.tab === 0
            visible: active
            height: item ? (item as Item).implicitHeight : 0
            // qmllint disable unqualified
            sourceComponent: RulesSeparateMenuSection {
                settings: head.settings
            }
            // qmllint enable unqualified
        }
    }

    SectionFooter {
        id: footer
        y: inner.y + inner.height
        width: head.width
        height: implicitHeight
    }

    SettingNote {
        objectName: "head_note"
        anchors.fill: parent
        help_key: head.help_key
        note: head.note
        group: true
        pointer_hover: hover.hovered
    }
}
