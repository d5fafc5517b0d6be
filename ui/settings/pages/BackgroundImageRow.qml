import QtQuick
import Korvelin
import Korvelin.App

// The menu's background picture: its label, a thumbnail of the picture, the button that opens
// the file chooser and, while a picture is set, the one that removes it. The buttons move under
// the label when both do not fit on one line. While the policy pins the picture the row is
// dimmed and takes no input.
Item {
    id: row
    // Mirrored by itself in right-to-left languages, not by the window.
    LayoutMirroring.enabled: false
    LayoutMirroring.childrenInherit: true

    required property SettingsWindowModel settings
    readonly property bool rtl: Look.right_to_left
    readonly property bool image_set: settings ? settings.has_background_image : false
    readonly property bool picture_shown: settings ? settings.background_picture_loaded : false
    readonly property real button_area_width: buttons.implicitWidth
    readonly property bool narrow: label_row.implicitWidth + button_area_width + 28 > width
    readonly property alias blocked: note.blocked

    implicitHeight: narrow ? label_row.implicitHeight + 22 + 6 : Math.max(22 + 4, 26, label_row.implicitHeight + 4)
    opacity: note.blocked ? 0.45 : 1

    HoverHandler {
        id: hover
    }

    SettingRow {
        id: label_row
        objectName: "row"
        x: row.rtl ? row.width - 10 - width : 10
        y: row.narrow ? 2 : 0
        width: row.narrow ? Math.max(row.width - 16, 0) : Math.max(row.width - 28 - row.button_area_width, 0)
        height: row.narrow ? implicitHeight : row.height
        label: LookPageTexts.background_image
        key: "background_image"
        show_inherit: note.menu_override
    }

    Row {
        id: buttons
        objectName: "button_area"
        x: row.rtl ? 6 : row.width - 6 - row.button_area_width
        y: row.narrow ? row.height - 2 - 22 : 2
        height: row.narrow ? 22 : row.height - 4
        spacing: 6
        // Its own order: the cells stay thumbnail, choose, remove in either direction.
        layoutDirection: Qt.LeftToRight

        Loader {
            objectName: "thumbnail_slot"
            active: row.picture_shown
            visible: active
            width: active ? 32 : 0
            height: buttons.height
            // qmllint disable unqualified
            sourceComponent: BackgroundImageThumbnail { settings: row.settings }
            // qmllint enable unqualified
        }
        Item {
            width: choose.minimum_width
            height: buttons.height
            PushButton {
                id: choose
                objectName: "choose_button"
                y: Math.max(buttons.height - 22, 0) / 2
                width: minimum_width
                height: 22
                text: LookPageTexts.choose_image
                enabled: !note.blocked
                onClicked: if (row.settings && !note.blocked) row.settings.pick_background_image()
            }
        }
        Loader {
            objectName: "remove_slot"
            active: row.image_set
            visible: active
            width: item ? (item as Item).implicitWidth : 0
            height: buttons.height
            // qmllint disable unqualified
            sourceComponent: BackgroundImageRemoveButton { settings: row.settings; locked: note.blocked }
            // qmllint enable unqualified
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
        key: "background_image"
        note: row.image_set ? LookPageTexts.veiled_background_hint : LookPageTexts.background_image_hint
        pointer_hover: hover.hovered
    }
}
