import QtQuick
import Korvelin.App

// The chosen background picture at 32 × 20, filling the box and cropped; not read out.
Item {
    id: thumbnail

    required property SettingsWindowModel settings

    implicitWidth: 32
    implicitHeight: 20
    width: 32

    Image {
        objectName: "picture"
        y: Math.max(thumbnail.height - 20, 0) / 2
        width: 32
        height: 20
        source: RowPictures.icon_source(thumbnail.settings.background_picture, "transparent")  // qmllint disable type
        fillMode: Image.PreserveAspectCrop
        clip: true
        smooth: true
        Accessible.ignored: true
    }
}
