import QtQuick
import QtQuick.Layouts
import Korvelin.App

// One option of the feedback window: a small box with a check mark while `checked`, its label
// beside it (before it in right-to-left languages, where the row stands at the end). A click,
// Space or Return and a screen reader's action ask for the flip through `toggle`, only while
// the row is enabled; the owner of `checked` flips it.
RowLayout {
    id: row

    property string text: ""
    property bool checked: false
    // Off while the window sends: drawn at half opacity and inert.
    property bool active: true

    signal toggle()

    readonly property color foreground: Look.dark ? "#f2f2f7" : "#1c1c1e"
    // 1 inert, 2 pressed, 0 otherwise.
    readonly property int rowState: !active ? 1 : pointer.pressed ? 2 : 0
    readonly property color boxFill: rowState === 2 ? (checked ? Look.accent : "#8e8e93")
        : checked && active ? Look.accent
        : Look.dark ? "#636366" : "#ffffff"
    readonly property int motion: Look.reduce_motion ? 0 : 150

    spacing: 6

    function flip() {
        if (active) row.toggle()
    }

    Item {
        id: element
        objectName: "checkBox"
        // Narrower than its label where the window is: the label wraps instead of pushing the
        // form past the window's edge.
        Layout.fillWidth: true
        Layout.maximumWidth: boxes.implicitWidth
        Layout.preferredWidth: boxes.implicitWidth
        Layout.preferredHeight: boxes.implicitHeight
        opacity: row.rowState === 1 ? 0.5 : 1
        enabled: row.active
        activeFocusOnTab: true

        // The focus ring: the accent at half strength behind the box and its label.
        Rectangle {
            x: -3
            y: -3
            width: element.width + 6
            height: element.height + 6
            radius: 8
            color: Look.accent
            opacity: element.activeFocus ? 0.5 : 0
            Behavior on opacity {
                NumberAnimation { duration: row.motion }
            }
        }

        RowLayout {
            id: boxes
            anchors.fill: parent
            spacing: 6

            Item {
                Layout.preferredWidth: 14
                Layout.minimumWidth: 14
                Layout.maximumWidth: 14
                Layout.preferredHeight: 14
                Layout.alignment: Qt.AlignVCenter

                // Off: the box and its frame, strong enough to stand out from the window.
                Rectangle {
                    objectName: "emptyBox"
                    visible: !row.checked
                    anchors.fill: parent
                    radius: 4
                    color: row.boxFill
                    border.width: 1
                    border.color: Qt.rgba(row.foreground.r, row.foreground.g, row.foreground.b, 0.45)
                    Behavior on color {
                        ColorAnimation { duration: row.motion }
                    }
                }

                // On: the box raised by its shadows, a gloss and the mark.
                Item {
                    objectName: "checkedBox"
                    visible: row.checked
                    anchors.fill: parent
                    Repeater {
                        model: [{ alpha: 0x66, down: 0.5, blur: 1.5 }, { alpha: 0x26, down: 1, blur: 1 },
                                { alpha: 0x26, down: 0.5, blur: 0.5 }]
                        RowShadow {
                            required property var modelData
                            radius: 4
                            blur: modelData.blur
                            colour: Qt.rgba(0, 0, 0, modelData.alpha / 255)
                            x: -reach
                            y: -reach + modelData.down
                            width: 14 + 2 * reach
                            height: 14 + 2 * reach
                        }
                    }
                    Rectangle {
                        objectName: "checkedFill"
                        anchors.fill: parent
                        radius: 4
                        color: row.boxFill
                        Behavior on color {
                            ColorAnimation { duration: row.motion }
                        }
                    }
                    Rectangle {
                        anchors.fill: parent
                        radius: 4
                        opacity: 0.17
                        gradient: Gradient {
                            GradientStop { position: 0; color: "black" }
                            GradientStop { position: 1; color: "white" }
                        }
                    }
                    Image {
                        id: mark
                        objectName: "checkMark"
                        property color tint: row.rowState === 1 ? row.foreground : "#e7e7e7"
                        readonly property real scale_factor: Screen.devicePixelRatio > 0 ? Screen.devicePixelRatio : 1
                        x: 1
                        y: (14 - height) / 2
                        width: 12
                        height: 12 * 8 / 11
                        source: RowPictures.path_box_source("M 1.2 4.2 L 4.2 7 L 9.8 1.2", 11, 8, tint,
                                                             1.7 * width / 11 * scale_factor, "transparent")
                        sourceSize.width: Math.round(width * scale_factor)
                        sourceSize.height: Math.round(height * scale_factor)
                        fillMode: Image.PreserveAspectFit
                        smooth: true
                        Behavior on tint {
                            ColorAnimation { duration: row.motion }
                        }
                    }
                }
            }

            Text {
                objectName: "label"
                Layout.fillWidth: true
                Layout.alignment: Qt.AlignVCenter
                wrapMode: Text.WordWrap
                text: row.text
                textFormat: Text.PlainText
                font.pixelSize: 13
                color: row.foreground
                horizontalAlignment: Text.AlignLeft
            }
        }

        MouseArea {
            id: pointer
            anchors.fill: parent
            onClicked: row.flip()
        }

        Keys.onPressed: event => {
            if (event.text === " " || event.text === "\r" || event.text === "\n") {
                event.accepted = true
                if (!event.isAutoRepeat) row.flip()
            }
        }

        Accessible.role: Accessible.CheckBox
        Accessible.name: row.text
        Accessible.checkable: true
        Accessible.checked: row.checked
        Accessible.onToggleAction: row.flip()
        Accessible.onPressAction: row.flip()
    }

    // The row's end: the option stands at its start, on the right in right-to-left languages.
    Item {
        Layout.fillWidth: true
    }
}
