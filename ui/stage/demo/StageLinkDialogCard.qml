import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Korvelin
import Korvelin.App

// The link save dialog as the stage shows it while a link drop is demonstrated: its title, the
// site's icon, the name "Dornbeck", the sample address, the one target folder and the
// buttons with Save first; still and out of the pointer's reach. Loaded by its URL
// (`StageCardLoader`).
Item {
    id: card

    required property LinkDropDemo demo
    readonly property real demo_width: demo.demo_width
    readonly property real demo_height: demo.demo_height
    readonly property var site_icon: demo.site_icon
    readonly property string address: demo.address
    readonly property string folder_name: demo.folder_name
    readonly property bool rtl: Look.right_to_left
    readonly property color text_colour: Look.dark ? "#f2f2f7" : "#1c1c1e"

    width: Math.min(demo_width - 24, 320)
    height: 24 + column.implicitHeight + 24
    x: (demo_width - width) / 2
    y: Math.max((demo_height - height) / 2, 8)

    RowShadow {
        x: -reach
        y: 4 - reach
        width: card.width + 2 * reach
        height: card.height + 2 * reach
        radius: 10
        blur: 8
        colour: "#73000000"
    }
    Rectangle {
        objectName: "card_body"
        anchors.fill: parent
        radius: 10
        color: Look.dark ? "#1e1e1e" : "#f5f5f7"
    }
    Text {
        objectName: "card_title"
        width: card.width
        height: 24
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        opacity: 0.7
        font.pixelSize: 11
        color: Theme.dark ? "#ffffff" : "#1d1d1f"
        text: StageTexts.save_link
        textFormat: Text.PlainText
    }
    ColumnLayout {
        id: column
        // Narrower padding than the dialog's: the copy is at most 320 px wide.
        x: 12
        y: 24 + 12
        width: card.width - 24
        spacing: 10
        LayoutMirroring.enabled: card.rtl
        LayoutMirroring.childrenInherit: true

        RowLayout {
            Layout.fillWidth: true
            spacing: 10
            Image {
                objectName: "site_icon"
                Layout.preferredWidth: 32
                Layout.preferredHeight: 32
                Layout.alignment: Qt.AlignTop
                // Qt 6.4 describes no QML type for a picture: qmllint is told so where one is passed on.
                source: card.site_icon ? RowPictures.icon_source(card.site_icon, "transparent") : ""  // qmllint disable type
                sourceSize.width: 64
                sourceSize.height: 64
                fillMode: Image.PreserveAspectFit
            }
            Text {
                Layout.preferredWidth: 24
                Layout.preferredHeight: 32
                Layout.alignment: Qt.AlignTop
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
                text: "↻"
                font.pixelSize: 16
                color: card.text_colour
                opacity: 0.8
            }
            ColumnLayout {
                Layout.fillWidth: true
                Layout.preferredWidth: 1
                spacing: 4
                TextField {
                    objectName: "name_field"
                    Layout.fillWidth: true
                    Layout.preferredWidth: 1
                    Layout.minimumHeight: 22
                    readOnly: true
                    activeFocusOnTab: false
                    // The text role alone makes a screen reader call it editable.
                    Accessible.editable: false
                    font.family: "Helvetica Neue"
                    font.pixelSize: 13
                    horizontalAlignment: card.rtl ? TextInput.AlignRight : TextInput.AlignLeft
                    text: "Dornbeck"
                }
                Text {
                    objectName: "address_line"
                    Layout.fillWidth: true
                    elide: Text.ElideRight
                    font.pixelSize: 11
                    color: card.text_colour
                    opacity: 0.6
                    text: card.address
                    textFormat: Text.PlainText
                }
            }
        }
        RowLayout {
            Layout.fillWidth: true
            spacing: 8
            Text {
                Layout.alignment: Qt.AlignVCenter
                color: card.text_colour
                opacity: 0.7
                font.family: "Helvetica Neue"
                font.pixelSize: 13
                text: (Texts.cancel_label, Texts.link_label(1))
                textFormat: Text.PlainText
            }
            ComboBox {
                objectName: "target_choice"
                Layout.fillWidth: true
                Layout.preferredWidth: 1
                Layout.preferredHeight: Math.max(implicitHeight, 22)
                focusPolicy: Qt.NoFocus
                font.family: "Helvetica Neue"
                font.pixelSize: 13
                model: [card.folder_name]
            }
        }
        RowLayout {
            Layout.fillWidth: true
            spacing: 6
            LauncherQuestionButton { text: (Texts.cancel_label, Texts.link_label(6)) }
            Item { Layout.fillWidth: true }
            LauncherQuestionButton { text: (Texts.cancel_label, Texts.link_label(7)) }
            LauncherQuestionButton { primary: true; text: (Texts.cancel_label, Texts.link_label(8)) }
        }
    }
    // The copy takes no input: no hover looks, no tips, no clicks.
    MouseArea {
        anchors.fill: parent
        hoverEnabled: true
        acceptedButtons: Qt.AllButtons
    }
}
