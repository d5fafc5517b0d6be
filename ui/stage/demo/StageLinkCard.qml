import QtQuick
import Korvelin
import Korvelin.App

// A small browser window with one tab, the sample page's title and its address, from which the
// link-drop demo takes the link. The address's middle is where the pointer grabs it.
Item {
    id: card

    property var site_icon: undefined
    property string page_title: "Dornbeck"
    property string address: ""
    property bool address_selected: false
    readonly property real address_width: address_text.implicitWidth
    readonly property color text_colour: Theme.dark ? "#ffffff" : "#1d1d1f"

    height: 88

    RowShadow {
        x: -reach
        y: 3 - reach
        width: card.width + 2 * reach
        height: card.height + 2 * reach
        radius: 8
        blur: 5
        colour: "#59000000"
    }
    Rectangle {
        objectName: "browser_window"
        anchors.fill: parent
        radius: 8
        color: Theme.dark ? "#202124" : "#dee1e6"
        border.width: 1
        border.color: Theme.dark ? "#26ffffff" : "#1f000000"
    }
    // The tab, rounded at the top.
    Item {
        x: 8
        y: 6
        width: Math.min(card.width - 40, 120)
        height: 26
        clip: true
        Rectangle {
            width: parent.width
            height: parent.height + 6
            radius: 6
            color: Theme.dark ? "#35363a" : "#ffffff"
        }
        Image {
            x: 8
            y: 7
            width: 12
            height: 12
            // Qt 6.4 describes no QML type for a picture: qmllint is told so where one is passed on.
            source: card.site_icon ? RowPictures.icon_source(card.site_icon, "transparent") : ""  // qmllint disable type
            sourceSize.width: 24
            sourceSize.height: 24
        }
        Text {
            x: 26
            width: Math.max(parent.width - 32, 0)
            height: parent.height
            verticalAlignment: Text.AlignVCenter
            text: card.page_title
            textFormat: Text.PlainText
            font.pixelSize: 11
            color: card.text_colour
            elide: Text.ElideRight
        }
    }
    // The page area under the tab, rounded at the bottom.
    Item {
        x: 1
        y: 32
        width: card.width - 2
        height: card.height - 33
        clip: true
        Rectangle {
            y: -8
            width: parent.width
            height: parent.height + 8
            radius: 7
            color: Theme.dark ? "#35363a" : "#ffffff"
        }
        Rectangle {
            objectName: "address_field"
            x: 7
            y: 2
            width: parent.width - 14
            height: 22
            radius: 11
            color: Theme.dark ? "#202124" : "#f1f3f4"
            Rectangle {
                objectName: "address_selection"
                visible: card.address_selected
                x: 12
                y: 3
                width: address_text.implicitWidth + 4
                height: 16
                radius: 3
                color: Qt.rgba(Look.accent.r, Look.accent.g, Look.accent.b, 0.35)
            }
            Text {
                id: address_text
                x: 14
                height: parent.height
                verticalAlignment: Text.AlignVCenter
                text: card.address
                textFormat: Text.PlainText
                font.pixelSize: 11
                color: card.text_colour
            }
        }
    }
}
