import QtQuick
import Korvelin
import QtQuick.Templates as T
import Korvelin.App

// The popup in which the user picks one colour: the accent (`target` -1) or a colour part of
// the menu (0..16) in its light or dark variant. A saturation-value field, a hue strip, the
// colour code and the swatch grid. Every move is previewed at once and stored when the pointer
// is let go, Return is pressed in the code field, a swatch is picked or "Default" is pressed.
// The settings window keeps the colour's state: it links `hue`, `saturation`, `value` and
// `code_text` both ways, hands in `current_code`, and answers the three requests.
T.Popup {
    id: picker

    property int target: -1
    property bool dark: false
    // Two-way with the settings window: the popup writes them.
    property real hue: 0
    property real saturation: 0
    property real value: 0
    property string code_text: ""
    // The code of the colour the settings hold for the target ("-" for an accent by name).
    property string current_code: ""
    // The page column the popup is centred over, in the parent's coordinates.
    property real page_column_x: 0
    property real page_column_width: 300
    readonly property color colour: SettingsParts.hsv_colour(hue, saturation, value)
    readonly property color hue_colour: SettingsParts.hsv_colour(hue, 1, 1)
    readonly property string title: target < 0 ? SettingsTexts.accent_colour : ColourPartNames.part_labels[target] || ""
    readonly property bool rtl: Look.right_to_left
    readonly property real header_height: Math.max(22, title_block.implicitHeight)

    signal apply_colour_code(int target, bool dark, string code)
    signal preview_colour(int target, bool dark, color colour)
    // After a code was applied: the window loads what the settings now hold (`load`).
    signal reload_requested()

    // Shows `colour` (alpha ignored) in the markers and the code field.
    function load(colour) {
        const hsv = SettingsParts.colour_hsv(colour)
        hue = hsv.hue
        saturation = hsv.saturation
        value = hsv.value
        code_text = ColourText.colour_to_hex(colour)
    }

    function preview_picked_colour() {
        code_text = ColourText.colour_to_hex(colour)
        picker.preview_colour(target, dark, colour)
    }

    function commit_picked_colour() {
        picker.apply_colour_code(target, dark, ColourText.colour_to_hex(colour))
    }

    function apply_picker_code(code) {
        picker.apply_colour_code(target, dark, code)
        picker.reload_requested()
    }

    x: page_column_x + (page_column_width - 300) / 2
    y: 34
    width: 300
    height: 12 + header_height + 10 + 110 + 10 + 16 + 10 + 26 + 10 + grid.height + 12
    padding: 0
    modal: false
    dim: false
    focus: true
    closePolicy: T.Popup.CloseOnPressOutside
    onOpened: grid.forceActiveFocus()

    background: Item {
        RowShadow {
            x: -reach
            y: 6 - reach
            width: parent.width + 2 * reach
            height: parent.height + 2 * reach
            radius: 12
            blur: 9
            colour: "#40000000"
        }
        Rectangle {
            objectName: "panel"
            anchors.fill: parent
            radius: 12
            color: Look.dark ? "#f52c2c2e" : "#f5f6f6f6"
            border.width: 0.5
            border.color: Look.dark ? "#26ffffff" : "#1f000000"
        }
    }

    FocusScope {
        id: column
        anchors.fill: parent
        LayoutMirroring.enabled: false
        LayoutMirroring.childrenInherit: true
        focus: true
        Keys.onEscapePressed: picker.close()

        Item {
            id: header
            objectName: "header"
            x: 12
            y: 12
            width: 276
            height: picker.header_height

            Rectangle {
                objectName: "header_swatch"
                x: picker.rtl ? header.width - 20 : 0
                y: (header.height - 20) / 2
                width: 20
                height: 20
                radius: 10
                color: picker.colour
                border.width: 0.5
                border.color: "#33000000"
            }

            Column {
                id: title_block
                x: picker.rtl ? done.width + 8 : 28
                y: (header.height - implicitHeight) / 2
                width: Math.max(header.width - 28 - 8 - done.width, 0)

                Text {
                    objectName: "title"
                    width: title_block.width
                    text: picker.title
                    textFormat: Text.PlainText
                    font.pixelSize: 13
                    font.weight: Font.DemiBold
                    color: Look.dark ? "#d9ffffff" : "#d9000000"
                    horizontalAlignment: picker.rtl ? Text.AlignRight : Text.AlignLeft
                    elide: Text.ElideRight
                    maximumLineCount: 1
                }
                Loader {
                    active: picker.target >= 0
                    width: title_block.width
                    // qmllint disable unqualified
                    sourceComponent: ColourModeNote {
                        objectName: "mode_note"
                        width: title_block.width
                        dark_variant: picker.dark
                    }
                    // qmllint enable unqualified
                }
            }

            PushButton {
                id: done
                objectName: "done"
                x: picker.rtl ? 0 : header.width - width
                y: (header.height - 22) / 2
                width: minimum_width
                primary: true
                text: SettingsTexts.done
                onClicked: picker.close()
            }
        }

        Item {
            id: field
            objectName: "saturation_value_field"
            x: 12
            y: header.y + header.height + 10
            width: 276
            height: 110

            Rectangle {
                anchors.fill: parent
                radius: 8
                color: picker.hue_colour
            }
            Rectangle {
                anchors.fill: parent
                radius: 8
                gradient: Gradient {
                    orientation: Gradient.Horizontal
                    GradientStop { position: 0; color: "#ffffffff" }
                    GradientStop { position: 1; color: "#00ffffff" }
                }
            }
            Rectangle {
                anchors.fill: parent
                radius: 8
                gradient: Gradient {
                    GradientStop { position: 0; color: "#00000000" }
                    GradientStop { position: 1; color: "#ff000000" }
                }
            }
            PickerMarker {
                objectName: "field_marker"
                x: picker.saturation * 276 - 8
                y: (1 - picker.value) * 110 - 8
                fill: picker.colour
            }
            MouseArea {
                anchors.fill: parent
                acceptedButtons: Qt.AllButtons
                property bool dragging: false
                function pick(mouse) {
                    picker.saturation = Math.max(0, Math.min(1, mouse.x / 276))
                    picker.value = 1 - Math.max(0, Math.min(1, mouse.y / 110))
                    picker.preview_picked_colour()
                }
                onPressed: mouse => {
                    dragging = mouse.button === Qt.LeftButton
                    if (dragging) pick(mouse)
                }
                onPositionChanged: mouse => { if (dragging) pick(mouse) }
                onReleased: {
                    dragging = false
                    picker.commit_picked_colour()
                }
                onCanceled: {
                    dragging = false
                    picker.commit_picked_colour()
                }
            }
        }

        Item {
            id: strip
            objectName: "hue_strip"
            x: 12
            y: field.y + 110 + 10
            width: 276
            height: 16

            Rectangle {
                anchors.fill: parent
                radius: 8
                gradient: Gradient {
                    orientation: Gradient.Horizontal
                    GradientStop { position: 0; color: "#ffff0000" }
                    GradientStop { position: 0.16667; color: "#ffffff00" }
                    GradientStop { position: 0.33333; color: "#ff00ff00" }
                    GradientStop { position: 0.5; color: "#ff00ffff" }
                    GradientStop { position: 0.66667; color: "#ff0000ff" }
                    GradientStop { position: 0.83333; color: "#ffff00ff" }
                    GradientStop { position: 1; color: "#ffff0000" }
                }
            }
            PickerMarker {
                objectName: "hue_marker"
                x: picker.hue / 360 * 260
                y: 0
                fill: picker.hue_colour
            }
            MouseArea {
                anchors.fill: parent
                acceptedButtons: Qt.AllButtons
                property bool dragging: false
                function pick(mouse) {
                    picker.hue = Math.max(0, Math.min(1, (mouse.x - 8) / 260)) * 360
                    picker.preview_picked_colour()
                }
                onPressed: mouse => {
                    dragging = mouse.button === Qt.LeftButton
                    if (dragging) pick(mouse)
                }
                onPositionChanged: mouse => { if (dragging) pick(mouse) }
                onReleased: {
                    dragging = false
                    picker.commit_picked_colour()
                }
                onCanceled: {
                    dragging = false
                    picker.commit_picked_colour()
                }
            }
        }

        Item {
            id: code_row
            objectName: "code_row"
            x: 12
            y: strip.y + 16 + 10
            width: 276
            height: 26

            Rectangle {
                id: code_box
                objectName: "code_box"
                x: picker.rtl ? standard.width + 8 : 0
                width: Math.max(code_row.width - standard.width - 8, 0)
                height: 26
                radius: 6
                color: Look.dark ? "#1affffff" : "#0d000000"
                border.width: code_field.activeFocus ? 2 : 0
                border.color: Look.accent

                TextInput {
                    id: code_field
                    objectName: "code_field"
                    x: 8
                    width: Math.max(code_box.width - 16, 0)
                    height: 26
                    clip: true
                    font.pixelSize: 13
                    verticalAlignment: TextInput.AlignVCenter
                    color: Look.dark ? "#d9ffffff" : "#d9000000"
                    selectionColor: Qt.rgba(Look.accent.r, Look.accent.g, Look.accent.b, 0.5)
                    selectedTextColor: Look.dark ? "#f2f2f7" : "#1c1c1e"
                    selectByMouse: true
                    activeFocusOnTab: true
                    onTextChanged: picker.code_text = text
                    // Reached while it shows the picked colour's code, a code typed replaces
                    // it; a click places the cursor after this, and a code being typed keeps it.
                    onActiveFocusChanged: if (activeFocus && text === ColourText.colour_to_hex(picker.colour)) selectAll()
                    onAccepted: picker.apply_picker_code(text)
                    Accessible.role: Accessible.EditableText
                    Accessible.name: SettingsTexts.colour_code
                }
                Binding {
                    target: code_field
                    property: "text"
                    value: picker.code_text
                }
            }

            PushButton {
                id: standard
                objectName: "default_button"
                x: picker.rtl ? 0 : code_row.width - width
                width: minimum_width
                text: SettingsTexts.standard
                onClicked: picker.apply_picker_code("")
            }
        }

        SwatchGrid {
            id: grid
            objectName: "swatch_grid"
            x: 12
            y: code_row.y + 26 + 10
            current_code: picker.current_code
            label: picker.title
            onSwatch_picked: code => picker.apply_picker_code(code)
            onClose_requested: picker.close()
        }
    }
}
