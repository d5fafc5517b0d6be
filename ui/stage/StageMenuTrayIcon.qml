import QtQuick
import Korvelin.App

// The slot of one separate menu in the sample panel's tray: 26 px with its icon while the menu
// has a tray icon of its own, nothing otherwise. The icon is the menu's own file, else its
// folder's icon, else the program's tray picture.
Item {
    id: slot

    required property int index
    required property var model
    property var tray_picture: undefined
    // A row of a list of records, or of a list model.
    readonly property var row: model.modelData !== undefined && model.modelData !== null
        && typeof model.modelData === "object" ? model.modelData : model
    readonly property bool shown: !!row.tray_icon
    readonly property var picture: row.icon_kind === 2 && row.icon_loaded ? row.icon
        : row.icon_kind === 1 && row.folder_icon_loaded ? row.folder_icon : tray_picture

    width: shown ? 26 : 0
    height: 28

    Item {
        width: 0
        height: 0
        clip: !slot.shown

        Image {
            objectName: "menu_tray_icon"
            x: 5
            y: 6
            width: 16
            height: 16
            // Qt 6.4 describes no QML type for a picture: qmllint is told so where one is passed on.
            source: slot.picture ? RowPictures.icon_source(slot.picture, "transparent") : ""  // qmllint disable type
            sourceSize.width: 32
            sourceSize.height: 32
        }
    }
}
