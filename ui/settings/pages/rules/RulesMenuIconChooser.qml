import QtQuick
import Korvelin
import Korvelin.App

// The row under the separate menu's icon choice while it shows "Custom image": the picture
// types it takes, the menu's picture once it is loaded and the button that chooses another.
LabelledControlRow {
    id: chooser
    objectName: "rules_menu_icon_chooser"

    required property SettingsWindowModel settings
    readonly property int menu_index: settings.rules_menu_index
    readonly property var menu_row: menu_index >= 0 && menu_index < settings.other_root_rows.length
        ? settings.other_root_rows[menu_index] : null
    readonly property bool has_preview: !!(menu_row && menu_row.icon_loaded)
    // The picture's height at the preview's width of 28.
    readonly property real preview_height: preview.implicitWidth > 0 ? preview.implicitHeight * 28 / preview.implicitWidth : 0

    label: SettingsPageTexts.image_types_hint
    group_width: (has_preview ? 28 + 6 : 0) + choose.implicitWidth
    group_height: has_preview ? Math.max(22, preview_height) : 22

    Row {
        width: chooser.group_width
        height: chooser.shown_group_height
        spacing: 6
        layoutDirection: chooser.rtl ? Qt.RightToLeft : Qt.LeftToRight

        Image {
            id: preview
            objectName: "preview"
            visible: chooser.has_preview
            width: 28
            height: chooser.shown_group_height
            fillMode: Image.PreserveAspectFit
            smooth: true
            source: chooser.has_preview ? RowPictures.icon_source(chooser.menu_row.icon, "transparent") : ""  // qmllint disable type
        }
        Item {
            width: choose.implicitWidth
            height: chooser.shown_group_height
            PushButton {
                id: choose
                objectName: "choose_menu_image"
                y: Math.max(parent.height - 22, 0) / 2
                text: FolderRulesTexts.choose_image
                onClicked: chooser.settings.pick_menu_icon()
            }
        }
    }
}
