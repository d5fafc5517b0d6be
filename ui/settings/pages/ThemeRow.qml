import QtQuick
import Korvelin
import Korvelin.App

// The appearance the menus take: automatic, light or dark, on a tab bar beside its label (under
// it when both do not fit). The choice also decides which mode's colours the page shows and
// edits. Pinned by the policy, the row is dimmed and takes no input.
Item {
    id: row
    // Mirrored by itself in right-to-left languages, not by the window.
    LayoutMirroring.enabled: false
    LayoutMirroring.childrenInherit: true

    required property SettingsWindowModel settings
    readonly property bool rtl: Look.right_to_left
    readonly property real bar_width: Math.max(tabs.preferred_width, 56 * 3 + 4)
    readonly property bool narrow: label_row.implicitWidth + tabs.preferred_width + 12 + 10 + 6 > width
    readonly property alias blocked: note.blocked

    implicitHeight: narrow ? label_row.implicitHeight + 24 + 6 : Math.max(label_row.implicitHeight + 4, 28)
    opacity: note.blocked ? 0.45 : 1

    HoverHandler {
        id: hover
    }

    SettingRow {
        id: label_row
        objectName: "row"
        x: row.rtl ? row.width - 10 - width : 10
        y: row.narrow ? 2 : 0
        width: Math.max(row.narrow ? row.width - 16 : row.width - 10 - 6 - 12 - row.bar_width, 0)
        height: row.narrow ? implicitHeight : row.height
        label: LookPageTexts.theme
        key: "appearance"
        show_inherit: note.menu_override
    }

    TabBar {
        id: tabs
        objectName: "theme_tabs"
        x: row.rtl ? 6 : row.width - 6 - width
        y: row.narrow ? row.height - 2 - 24 : 2 + Math.max(row.height - 4 - 24, 0) / 2
        // Under its label and still too wide, its tabs share what the row has and cut their names.
        width: row.narrow ? Math.max(0, Math.min(row.bar_width, row.width - 12)) : row.bar_width
        title: LookPageTexts.theme
        tabs: LookPageTexts.theme_tabs
        current_index: row.settings.appearance
        enabled: !note.blocked
        onTab_chosen: index => {
            if (note.blocked) return
            row.settings.appearance = index
            row.settings.setting_changed()
        }
    }

    MouseArea {
        objectName: "lock_cover"
        anchors.fill: parent
        enabled: note.blocked
        hoverEnabled: true
        acceptedButtons: Qt.AllButtons
        cursorShape: Qt.ForbiddenCursor
    }

    SettingNote {
        id: note
        anchors.fill: parent
        key: "appearance"
        note: LookPageTexts.theme_hint
        pointer_hover: hover.hovered
    }
}
