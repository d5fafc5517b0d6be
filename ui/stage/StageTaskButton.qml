import QtQuick
import Korvelin.App

// One button of the sample taskbar: a tinted tile with an icon, an optional label and a small
// running mark at its lower edge.
Item {
    id: button

    property var task_icon: undefined
    property color task_colour: "white"
    property string task_label: ""
    property bool show_task_label: false
    readonly property bool rtl: Look.right_to_left

    // Measured apart from the label, whose width follows the button's.
    implicitWidth: show_task_label && task_label !== "" ? 48 + Math.min(96, Math.ceil(label_metrics.advanceWidth)) : 40
    width: implicitWidth

    TextMetrics {
        id: label_metrics
        font: label.font
        text: button.task_label
    }
    height: 40

    Rectangle {
        anchors.fill: parent
        radius: 4
        color: Qt.rgba(button.task_colour.r, button.task_colour.g, button.task_colour.b, 0.06)
    }
    Image {
        x: button.rtl ? button.width - 32 : 8
        y: 8
        width: 24
        height: 24
        // Qt 6.4 describes no QML type for a picture: qmllint is told so where one is passed on.
        source: button.task_icon ? RowPictures.icon_source(button.task_icon, "transparent") : ""  // qmllint disable type
        sourceSize.width: 48
        sourceSize.height: 48
    }
    Text {
        id: label
        visible: button.show_task_label
        x: button.rtl ? 8 : 40
        width: Math.max(0, button.width - 48)
        height: 40
        text: button.task_label
        textFormat: Text.PlainText
        font.pixelSize: 12
        color: button.task_colour
        elide: Text.ElideRight
        verticalAlignment: Text.AlignVCenter
        horizontalAlignment: button.rtl ? Text.AlignRight : Text.AlignLeft
    }
    Rectangle {
        x: (button.width - 6) / 2
        y: 37
        width: 6
        height: 3
        radius: 1.5
        color: Qt.rgba(button.task_colour.r, button.task_colour.g, button.task_colour.b, 0.55)
    }
}
