import QtQuick

// An entry dragged out of the sample menu, lying beside it like an icon on the desktop: its
// icon and its name on a dark pill, centred on the drop point.
Item {
    id: entry

    property string name: ""
    property var icon: undefined
    property bool is_folder: false
    property bool has_icon: false

    width: 96
    height: 64

    StageEntryIcon {
        x: 32
        width: 32
        height: 32
        icon: entry.icon
        has_icon: entry.has_icon
        is_folder: entry.is_folder
    }
    Rectangle {
        objectName: "name_pill"
        y: 36
        width: Math.min(name_text.implicitWidth + 8, 96)
        height: 16
        x: (entry.width - width) / 2
        radius: 4
        color: "#73000000"
        Text {
            id: name_text
            x: 4
            width: parent.width - 8
            height: 16
            verticalAlignment: Text.AlignVCenter
            horizontalAlignment: Text.AlignHCenter
            text: entry.name
            textFormat: Text.PlainText
            font.pixelSize: 10
            color: "#ffffff"
            elide: Text.ElideMiddle
        }
    }
}
