import QtQuick
import QtQuick.Layouts
import Korvelin
import Korvelin.App

// The copy/move question as the stage shows it while a file drop is demonstrated: the
// dialog's question, its source line and its three buttons, still and out of the pointer's
// reach, centred over the demo's area. Loaded by its URL (`StageCardLoader`).
Item {
    id: card

    required property FileDropDemo demo
    readonly property real demo_width: demo.demo_width
    readonly property real demo_height: demo.demo_height
    readonly property string item_name: demo.file_name
    readonly property string source_name: demo.folder_title
    readonly property string target_name: demo.target_name
    readonly property bool move_default: demo.moves
    readonly property bool rtl: Look.right_to_left
    readonly property color text_colour: Look.dark ? "#f2f2f7" : "#1c1c1e"

    width: Math.min(demo_width - 24, 380)
    height: Math.max(column.implicitHeight + 32, 0)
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
    ColumnLayout {
        id: column
        x: 16
        y: 16
        width: card.width - 32
        spacing: 10
        LayoutMirroring.enabled: card.rtl
        LayoutMirroring.childrenInherit: true

        Text {
            objectName: "question"
            Layout.fillWidth: true
            wrapMode: Text.WordWrap
            color: card.text_colour
            font.family: "Helvetica Neue"
            font.pixelSize: 13
            font.weight: 600
            text: (Texts.cancel_label, Texts.text_copy_move_question(card.item_name, 1, card.target_name))
            textFormat: Text.PlainText
        }
        Text {
            objectName: "source_line"
            Layout.fillWidth: true
            elide: Text.ElideRight
            color: card.text_colour
            opacity: 0.7
            font.family: "Helvetica Neue"
            font.pixelSize: 13
            text: (Texts.cancel_label, Texts.text_copy_move_source(card.source_name))
            textFormat: Text.PlainText
        }
        RowLayout {
            Layout.fillWidth: true
            spacing: 8
            Item { Layout.fillWidth: true }
            LauncherQuestionButton { text: (Texts.cancel_label, Texts.copy_move_label(1)) }
            LauncherQuestionButton { primary: !card.move_default; text: (Texts.cancel_label, Texts.copy_move_label(2)) }
            LauncherQuestionButton { primary: card.move_default; text: (Texts.cancel_label, Texts.copy_move_label(3)) }
        }
    }
    // The copy takes no input: the sample underneath stays out of reach too.
    MouseArea {
        anchors.fill: parent
        hoverEnabled: true
        acceptedButtons: Qt.AllButtons
    }
}
