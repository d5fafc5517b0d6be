import QtQuick
import Korvelin.App

// One found version-1 settings file in the import window's list: its menu folder (or its
// path) on the first line, its name, date and path on the second. The current row wears the
// selection colour, and the focus ring while the keyboard leads.
Item {
    id: row

    required property int index
    required property string name
    required property string date
    required property string path
    required property string menu_folder

    // Set by the list.
    property bool current: false
    property bool ring: false

    signal chosen(int index)
    signal confirmed(int index)
    // The row's focus target took the focus (an assistive tool moved there).
    signal focus_taken(int index)

    readonly property color text_colour: Look.dark ? "#f2f2f7" : "#1c1c1e"
    readonly property string first_line: row.menu_folder !== "" ? row.menu_folder : row.path
    readonly property string second_line: (row.name !== "" ? row.name + " · " : "") + row.date + " · " + row.path

    height: 48

    Accessible.role: Accessible.ListItem
    Accessible.name: (row.menu_folder !== "" ? row.menu_folder + ", " : "") + (row.name !== "" ? row.name + ", " : "")
                     + row.date + ", " + row.path
    Accessible.selectable: true
    Accessible.selected: row.current
    Accessible.onPressAction: row.confirmed(row.index)

    Rectangle {
        anchors.fill: parent
        radius: 6
        color: row.current ? Qt.rgba(DesktopPalette.accent.r, DesktopPalette.accent.g, DesktopPalette.accent.b, 0.5)
                           : "transparent"
        border.width: row.ring ? 2 : 0
        border.color: Qt.rgba(row.text_colour.r, row.text_colour.g, row.text_colour.b, 0.6)
    }

    Column {
        x: 8
        width: row.width - 16
        anchors.verticalCenter: parent.verticalCenter

        Text {
            objectName: "firstLine"
            width: parent.width
            text: row.first_line
            // The menu folder as the version-1 file names it: never read as markup.
            textFormat: Text.PlainText
            elide: Text.ElideRight
            horizontalAlignment: Text.AlignLeft
            color: row.text_colour
            font.pixelSize: 13
        }
        Item {
            width: parent.width
            height: secondLine.height
            opacity: 0.7
            Text {
                id: secondLine
                objectName: "secondLine"
                width: parent.width
                text: row.second_line
                textFormat: Text.PlainText
                elide: Text.ElideRight
                horizontalAlignment: Text.AlignLeft
                color: row.text_colour
                font.pixelSize: 11
            }
        }
    }

    Item {
        width: 0
        height: 0
        activeFocusOnTab: false
        onActiveFocusChanged: if (activeFocus) row.focus_taken(row.index)
    }

    MouseArea {
        anchors.fill: parent
        onClicked: row.chosen(row.index)
        onDoubleClicked: row.confirmed(row.index)
    }
}
