import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Korvelin.App

// Saves a web address as a link in a menu folder: the name, the folder, the site's icon, and
// notes on what the folder or the menu already holds. Made once and reused: the application
// fills `body` before each showing and answers its signals.
ProgramWindow {
    id: dialog
    objectName: "linkSaveDialog"

    required property LinkDialogModel body

    readonly property int padding: 16
    readonly property bool rtl: Look.right_to_left
    readonly property color text_colour: Look.dark ? "#f2f2f7" : "#1c1c1e"
    readonly property color tile_grey: Look.dark ? "#3a3a3c" : "#e5e5ea"
    readonly property bool plain: body.twin_kind === 0 && body.elsewhere_folder === ""
    readonly property bool answers_enabled: body.link_name !== "" && !body.not_in_menu

    title: (Texts.cancel_label, Texts.link_label(0))
    color: Look.dark ? "#1e1e1e" : "#f5f5f7"
    // Wide enough for either set of answers side by side, which some languages make longer; the
    // width stays when a twin found later changes the set.
    readonly property int needed_width: Math.max(360, Math.ceil(
        chooseIconButton.implicitWidth + cancelButton.implicitWidth + 2 * padding
        + Math.max(saveButton.implicitWidth + 3 * buttons.spacing,
                   replaceButton.implicitWidth + keepBothButton.implicitWidth + 4 * buttons.spacing)))
    minimumWidth: needed_width
    width: Math.max(440, needed_width)
    readonly property real needed_height: Math.ceil(Math.max(column.implicitHeight + 2 * padding, 60))
    onNeeded_heightChanged: fit_height()
    Component.onCompleted: fit_height()
    function fit_height() {
        if (needed_height > maximumHeight) {
            maximumHeight = needed_height
            minimumHeight = needed_height
        } else {
            minimumHeight = needed_height
            maximumHeight = needed_height
        }
        height = needed_height
    }

    onClosing: dialog.body.close_requested()

    // Return in the name field answers with the primary button.
    function return_pressed() {
        if (body.not_in_menu) return
        if (plain && body.link_name !== "") body.save()
        else if (body.twin_kind === 2) body.keep_both()
        else if (body.twin_kind === 1 || body.elsewhere_folder !== "") body.cancel()
    }

    Connections {
        target: dialog.body
        function onFocus_requested() {
            nameField.forceActiveFocus()
            nameField.selectAll()
        }
    }

    component NoteText: Text {
        Layout.fillWidth: true
        // Names of links and folders in the notes are shown as written, never read as markup.
        textFormat: Text.PlainText
        // A name of one long word breaks too instead of running past the edge.
        wrapMode: Text.Wrap
        horizontalAlignment: Text.AlignLeft
        color: "#ff9f0a"
        font.pixelSize: 13
        Accessible.role: Accessible.StaticText
        // The names stand isolated; a screen reader is given the words alone.
        Accessible.name: Texts.spoken(text)
    }

    // The hover area of a control's tooltip: 500 ms at rest, then the tip 8 px below the pointer.
    component TipArea: Item {
        id: tipArea
        anchors.fill: parent
        property string tip_text: ""
        property var popup: null
        function close_tip() {
            if (popup) popup.destroy()
            popup = null
        }
        HoverHandler {
            id: tipHover
            onHoveredChanged: {
                if (hovered) {
                    tipDelay.restart()
                } else {
                    tipDelay.stop()
                    tipArea.close_tip()
                }
            }
        }
        Timer {
            id: tipDelay
            interval: 500
            onTriggered: {
                tipArea.close_tip()
                const point = tipHover.point.position
                const place = tipArea.mapToGlobal(point.x, point.y + 8)
                tipArea.popup = tipComponent.createObject(tipArea, {
                    text: Qt.binding(() => tipArea.tip_text), transientParent: tipArea.Window.window,
                    x: place.x, y: place.y })
                if (tipArea.popup) tipArea.popup.visible = true
            }
        }
        Component.onDestruction: close_tip()
        Connections {
            target: tipArea.Window.window
            function onVisibleChanged() { if (!tipArea.Window.window.visible) tipArea.close_tip() }
        }
    }
    Component {
        id: tipComponent
        LinkTooltip {}
    }

    Item {
        id: keys
        anchors.fill: parent
        // Escape anywhere in the body cancels; a focused part sees it first.
        Keys.onPressed: event => {
            if (event.key === Qt.Key_Escape) {
                event.accepted = true
                dialog.body.cancel()
            }
        }

        ColumnLayout {
            id: column
            x: dialog.padding
            y: (dialog.height - height) / 2
            width: dialog.width - 2 * dialog.padding
            spacing: 10
            LayoutMirroring.enabled: dialog.rtl
            LayoutMirroring.childrenInherit: true

            RowLayout {
                objectName: "headRow"
                Layout.fillWidth: true
                spacing: 10

                Rectangle {
                    id: iconTile
                    objectName: "iconTile"
                    Layout.preferredWidth: 32
                    Layout.preferredHeight: 32
                    Layout.alignment: Qt.AlignTop
                    radius: 6
                    activeFocusOnTab: true
                    color: !dialog.body.has_icon || tileHover.hovered ? dialog.tile_grey : "transparent"
                    border.width: activeFocus ? 2 : 0
                    border.color: DesktopPalette.accent
                    Image {
                        objectName: "iconPicture"
                        anchors.fill: parent
                        visible: dialog.body.has_icon
                        source: dialog.body.has_icon ? dialog.body.icon_image : ""
                        sourceSize.width: 64
                        sourceSize.height: 64
                        fillMode: Image.PreserveAspectFit
                        smooth: true
                        Accessible.role: Accessible.Graphic
                    }
                    HoverHandler { id: tileHover; cursorShape: Qt.PointingHandCursor }
                    TapHandler { onTapped: dialog.body.choose_icon() }
                    Keys.onPressed: event => {
                        if (event.text === " " || event.text === "\r" || event.text === "\n") {
                            event.accepted = true
                            dialog.body.choose_icon()
                        }
                    }
                    TipArea { tip_text: (Texts.cancel_label, Texts.link_label(3)) }
                    Accessible.role: Accessible.Button
                    Accessible.name: (Texts.cancel_label, Texts.link_label(3))
                    Accessible.onPressAction: dialog.body.choose_icon()
                }
                Item {
                    Layout.preferredWidth: 24
                    Layout.preferredHeight: 32
                    Layout.alignment: Qt.AlignTop
                    // The tip shows also while a fetch runs; the button is off then, for the
                    // pointer, the keys and a screen reader alike.
                    TipArea { tip_text: (Texts.cancel_label, Texts.link_label(4)) }
                    Rectangle {
                        id: reloadButton
                        objectName: "reloadButton"
                        anchors.fill: parent
                        radius: 6
                        enabled: !dialog.body.icon_loading
                        activeFocusOnTab: true
                        color: enabled && reloadHover.hovered ? dialog.tile_grey : "transparent"
                        border.width: activeFocus ? 2 : 0
                        border.color: DesktopPalette.accent
                        Text {
                            anchors.centerIn: parent
                            text: "↻"
                            font.pixelSize: 16
                            color: dialog.text_colour
                            opacity: dialog.body.icon_loading ? 0.3 : 0.8
                        }
                        // Off while the fetch runs: the keys go on in the name field.
                        function reload() {
                            if (activeFocus) nameField.forceActiveFocus()
                            dialog.body.reload_icon()
                        }
                        HoverHandler {
                            id: reloadHover
                            cursorShape: Qt.PointingHandCursor
                        }
                        TapHandler { onTapped: reloadButton.reload() }
                        Keys.onPressed: event => {
                            if (event.text === " " || event.text === "\r" || event.text === "\n") {
                                event.accepted = true
                                reloadButton.reload()
                            }
                        }
                        Accessible.role: Accessible.Button
                        Accessible.name: (Texts.cancel_label, Texts.link_label(4))
                        Accessible.onPressAction: if (reloadButton.enabled) reloadButton.reload()
                    }
                }
                ColumnLayout {
                    Layout.fillWidth: true
                    Layout.minimumWidth: 160
                    spacing: 4
                    TextField {
                        id: nameField
                        objectName: "nameField"
                        Layout.fillWidth: true
                        Layout.minimumWidth: Math.max(160, implicitBackgroundWidth)
                        Layout.minimumHeight: 22
                        // Framed as the text areas are: the style's own line has the page's shade in the dark.
                        background: FieldFrame {
                            implicitWidth: 120
                            implicitHeight: 24
                            focused: nameField.activeFocus
                        }
                        font.pixelSize: 13
                        horizontalAlignment: dialog.rtl ? TextInput.AlignRight : TextInput.AlignLeft
                        // The application suggests, the user edits: neither binding holds the other.
                        Component.onCompleted: text = dialog.body.link_name
                        Connections {
                            target: dialog.body
                            function onLink_name_changed() {
                                if (nameField.text === dialog.body.link_name) return
                                // A proposal still selected whole stays so when a better one (the
                                // page's title) takes its place, so that typing replaces it.
                                const proposal = nameField.text !== "" && nameField.selectionStart === 0
                                    && nameField.selectionEnd === nameField.text.length
                                nameField.text = dialog.body.link_name
                                if (proposal) nameField.selectAll()
                            }
                        }
                        onTextEdited: {
                            dialog.body.link_name = text
                            dialog.body.name_edited(text)
                        }
                        onAccepted: dialog.return_pressed()
                        Accessible.role: Accessible.EditableText
                        Accessible.name: (Texts.cancel_label, Texts.link_label(2))
                    }
                    TextEdit {
                        id: addressLine
                        objectName: "addressLine"
                        Layout.fillWidth: true
                        readOnly: true
                        selectByMouse: true
                        selectByKeyboard: true
                        activeFocusOnTab: false
                        wrapMode: TextEdit.WrapAnywhere
                        font.pixelSize: 11
                        color: dialog.text_colour
                        opacity: 0.6
                        selectionColor: Qt.alpha(DesktopPalette.accent, 0.5)
                        selectedTextColor: DesktopPalette.accent_text
                        horizontalAlignment: dialog.rtl ? TextEdit.AlignRight : TextEdit.AlignLeft
                        text: dialog.body.address_text
                        Keys.onReturnPressed: event => { event.accepted = true }
                        TipArea { tip_text: dialog.body.full_address }
                        Accessible.role: Accessible.EditableText
                        Accessible.name: (Texts.cancel_label, Texts.link_label(5))
                        Accessible.readOnly: true
                        // The text role alone makes a screen reader call it editable.
                        Accessible.editable: false
                    }
                }
            }
            RowLayout {
                objectName: "saveInRow"
                Layout.fillWidth: true
                spacing: 8
                Text {
                    id: saveInLabel
                    objectName: "saveInLabel"
                    Layout.alignment: Qt.AlignVCenter
                    color: dialog.text_colour
                    opacity: 0.7
                    font.pixelSize: 13
                    text: (Texts.cancel_label, Texts.link_label(1))
                    textFormat: Text.PlainText
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                }
                ChoiceBox {
                    id: targetChoice
                    objectName: "targetChoice"
                    Layout.fillWidth: true
                    Layout.minimumWidth: Math.max(implicitWidth, 160)
                    Layout.preferredHeight: Math.max(implicitHeight, 22)
                    font.pixelSize: 13
                    model: dialog.body.targets
                    currentIndex: dialog.body.target_index
                    onActivated: index => {
                        dialog.body.target_index = index
                        dialog.body.target_chosen(index)
                    }
                    Connections {
                        target: dialog.body
                        function onTarget_index_changed() { targetChoice.currentIndex = dialog.body.target_index }
                        function onTargets_changed() { targetChoice.currentIndex = dialog.body.target_index }
                        function onGoing() { targetChoice.model = [] }
                    }
                    Accessible.role: Accessible.ComboBox
                    Accessible.name: saveInLabel.text
                }
            }
            NoteText {
                objectName: "notInMenuNote"
                visible: dialog.body.not_in_menu
                text: (Texts.cancel_label, Texts.link_label(11))
            }
            NoteText {
                objectName: "duplicateLinkNote"
                visible: dialog.body.twin_kind === 1
                text: (Texts.cancel_label, Texts.text_link_already_here(dialog.body.twin_name))
            }
            NoteText {
                objectName: "otherAddressNote"
                visible: dialog.body.twin_kind === 2
                text: (Texts.cancel_label, Texts.text_link_other_address(dialog.body.twin_name))
            }
            NoteText {
                objectName: "alreadyInMenuNote"
                visible: dialog.body.twin_kind !== 1 && dialog.body.elsewhere_folder !== ""
                text: (Texts.cancel_label, Texts.text_link_already_in(dialog.body.elsewhere_folder,
                                                                     dialog.body.elsewhere_name))
            }
            NoteText {
                objectName: "messageNote"
                visible: dialog.body.message !== ""
                text: dialog.body.message
                Accessible.name: Texts.spoken(text)
            }
            RowLayout {
                id: buttons
                objectName: "buttons"
                Layout.fillWidth: true
                spacing: 8
                LauncherQuestionButton {
                    id: chooseIconButton
                    objectName: "chooseIcon"
                    text: (Texts.cancel_label, Texts.link_label(6))
                    onClicked: dialog.body.choose_icon()
                }
                Item { Layout.fillWidth: true }
                LauncherQuestionButton {
                    id: cancelButton
                    objectName: "cancel"
                    primary: dialog.body.twin_kind === 1
                             || (dialog.body.twin_kind === 0 && dialog.body.elsewhere_folder !== "")
                    text: (Texts.cancel_label, Texts.link_label(7))
                    onClicked: dialog.body.cancel()
                }
                LauncherQuestionButton {
                    id: saveButton
                    objectName: "save"
                    visible: dialog.plain
                    enabled: dialog.answers_enabled
                    primary: enabled
                    text: (Texts.cancel_label, Texts.link_label(8))
                    onClicked: dialog.body.save()
                }
                LauncherQuestionButton {
                    id: replaceButton
                    objectName: "replace"
                    visible: dialog.body.twin_kind !== 0
                    enabled: dialog.answers_enabled
                    text: (Texts.cancel_label, Texts.link_label(9))
                    onClicked: dialog.body.replace()
                }
                LauncherQuestionButton {
                    id: keepBothButton
                    objectName: "keepBoth"
                    visible: !dialog.plain
                    enabled: dialog.answers_enabled
                    primary: enabled && dialog.body.twin_kind === 2
                    text: (Texts.cancel_label, Texts.link_label(10))
                    onClicked: dialog.body.keep_both()
                }
            }
        }
    }
}
