import QtQuick
import Korvelin.App

// The row below the app icon choice while it shows "Custom image": the picture types it takes,
// the icon in use and the button that lets the user choose another picture.
LabelledControlRow {
    id: chooser

    required property SettingsWindowModel settings
    readonly property bool has_preview: settings.app_icon_loaded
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
            source: chooser.has_preview ? RowPictures.icon_source(chooser.settings.app_icon_image, "transparent") : ""  // qmllint disable type
        }
        Item {
            width: choose.implicitWidth
            height: chooser.shown_group_height
            PushButton {
                id: choose
                objectName: "choose_image"
                y: Math.max(parent.height - 22, 0) / 2
                text: SettingsPageTexts.choose_image
                onClicked: chooser.settings.pick_app_icon()
            }
        }
    }
}
