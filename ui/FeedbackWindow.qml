pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Korvelin.App

// The form in which the user writes to the maker: a message with its character count, pictures
// dropped on the window or chosen, an optional e-mail address, whether to remember it and to
// attach the log, what is sent along, the support address, the outcome and the buttons. Made
// for each opening after the last one was released; `feedback` holds what it shows and does.
ProgramWindow {
    id: window
    objectName: "feedbackWindow"

    required property FeedbackModel feedback

    readonly property bool dark: Look.dark
    readonly property color foreground: dark ? "#f2f2f7" : "#1c1c1e"
    readonly property color secondary: dark ? "#8cffffff" : "#99000000"
    readonly property color red: dark ? "#ff453a" : "#d70015"
    readonly property real contentWidth: width - 32

    // The message as it will be sent, counted against the limit.
    readonly property int charCount: feedback.countChars(messageField.text)
    readonly property bool tooLong: charCount > feedback.maxChars
    readonly property bool counterShown: charCount * 10 > feedback.maxChars * 9
    readonly property int shownImages: feedback.images.length + Math.max(feedback.pendingImages, 0)
    readonly property bool imagesFull: shownImages >= feedback.maxImages
    readonly property bool dropReady: feedback.dragOver && !feedback.sending && !imagesFull
    readonly property bool dropRefused: feedback.dragOver && !feedback.sending && imagesFull
    // Blanks count as a message here; sending trims them.
    readonly property bool sendEnabled: !feedback.sending && messageField.text !== "" && feedback.pendingImages === 0

    readonly property string hintText: {
        const state = feedback.attachState  // 0 none, 1 kind, 2 full, 3 unreadable, 4 too big
        if (dropReady) return (Texts.cancel_label, Texts.feedback_label(2))
        if (feedback.chooserNotice !== "") return feedback.chooserNotice
        if (dropRefused || state === 2) return (Texts.cancel_label, Texts.text_at_most_images(feedback.maxImages))
        if (state === 4) return (Texts.cancel_label, Texts.feedback_label(3))
        if (state === 3) return (Texts.cancel_label, Texts.feedback_label(4))
        if (state === 1) return (Texts.cancel_label, Texts.feedback_label(5))
        if (shownImages === 0) return (Texts.cancel_label, Texts.feedback_label(6))
        return ""
    }
    readonly property color hintColour: dropReady ? foreground
        : dropRefused || feedback.attachState !== 0 || feedback.chooserNotice !== "" ? red
        : secondary

    title: (Texts.cancel_label, Texts.feedback_label(0))
    color: dark ? "#1e1e1e" : "#f5f5f7"
    // No narrower than its one-line rows and its buttons need inside the side margins.
    minimumWidth: Math.max(360, Math.ceil(Math.max(rememberAddressRow.implicitWidth, attachLogRow.implicitWidth,
                                                   mailRow.implicitWidth,
                                                   cancelButton.implicitWidth + sendButton.implicitWidth + 16)) + 32)
    minimumHeight: 415
    width: 460
    height: 495

    onClosing: window.feedback.close()
    Component.onCompleted: messageField.forceActiveFocus()

    // Where the keys were before the details opened: a closing popup leaves them on no item.
    property Item details_focus_before: null

    // The link "What is sent along": the details are asked for, then shown.
    function open_details() {
        window.feedback.requestDetails()
        if (details.opened) details.close()
        else details_focus_before = window.activeFocusItem
        details.open()
    }

    component TextLine: Text {
        textFormat: Text.PlainText
        font.pixelSize: 13
        horizontalAlignment: Text.AlignLeft
        Accessible.role: Accessible.StaticText
        Accessible.name: text
    }

    FocusScope {
        id: keys
        anchors.fill: parent
        focus: true
        // Escape anywhere closes the window, not while it sends; a focused part sees it first.
        Keys.onPressed: event => {
            if (event.key === Qt.Key_Escape && !window.feedback.sending) {
                event.accepted = true
                window.feedback.close()
            }
        }

        ColumnLayout {
            id: column
            x: 16
            y: 16
            width: window.contentWidth
            height: Math.max(window.height - 32, 0)
            spacing: 10

            OutdatedVersionNotice {
                objectName: "outdatedNotice"
                visible: window.feedback.newestVersion !== ""
                Layout.fillWidth: true
                message: window.feedback.updateStatus !== "" ? window.feedback.updateStatus
                    : (Texts.cancel_label, Texts.text_outdated_version(window.feedback.version,
                                                                        window.feedback.newestVersion))
                buttonText: (Texts.cancel_label, Texts.feedback_label(window.feedback.updateReady ? 15 : 16))
                buttonEnabled: !window.feedback.checkingUpdate && !window.feedback.sending
                onButtonClicked: window.feedback.update()
            }

            RowLayout {
                objectName: "promptRow"
                Layout.fillWidth: true
                spacing: 8
                TextLine {
                    objectName: "prompt"
                    Layout.fillWidth: true
                    text: (Texts.cancel_label, Texts.feedback_label(1))
                    font.weight: Font.DemiBold
                    wrapMode: Text.WordWrap
                    color: window.foreground
                }
                TextLine {
                    objectName: "characterCounter"
                    visible: window.counterShown
                    Layout.alignment: Qt.AlignVCenter
                    text: window.charCount + " / " + window.feedback.maxChars
                    font.pixelSize: 12
                    color: window.tooLong ? window.red : window.secondary
                }
            }

            ScrollView {
                objectName: "messageScroll"
                Layout.fillWidth: true
                Layout.fillHeight: true
                Layout.minimumHeight: 0
                Layout.preferredHeight: 0

                TextArea {
                    id: messageField
                    objectName: "messageField"
                    font.pixelSize: 13
                    wrapMode: TextEdit.Wrap
                    horizontalAlignment: TextEdit.AlignLeft
                    enabled: !window.feedback.sending
                    selectByMouse: true
                    background: FieldFrame {
                        focused: messageField.activeFocus
                    }
                    // The form's text and the field's follow each other; neither binding holds.
                    // A kept draft is written on at its end, not before it.
                    Component.onCompleted: {
                        text = window.feedback.messageText
                        cursorPosition = length
                    }
                    onTextChanged: if (window.feedback.messageText !== text) window.feedback.messageText = text
                    Connections {
                        target: window.feedback
                        function onMessageTextChanged() {
                            if (messageField.text !== window.feedback.messageText)
                                messageField.text = window.feedback.messageText
                        }
                    }
                    // Tab leaves the field as it leaves every other one: a keyboard user could
                    // only get out backwards, and each Tab went into the message.
                    Keys.onTabPressed: event => {
                        const next = messageField.nextItemInFocusChain(true)
                        if (next) next.forceActiveFocus(Qt.TabFocusReason)
                        event.accepted = true
                    }
                    Accessible.role: Accessible.EditableText
                    Accessible.name: (Texts.cancel_label, Texts.feedback_label(1))
                    EditMenu {
                        field: messageField
                    }
                }
            }

            TextLine {
                objectName: "tooLongNote"
                visible: window.tooLong
                Layout.fillWidth: true
                text: (Texts.cancel_label, Texts.text_feedback_too_long(window.feedback.maxChars))
                font.pixelSize: 12
                wrapMode: Text.WordWrap
                color: window.red
            }

            Rectangle {
                id: zone
                objectName: "pictureZone"
                Layout.fillWidth: true
                Layout.preferredHeight: Math.max(window.shownImages > 0 || !window.imagesFull ? 48 : 0,
                                                 hint.implicitHeight) + 16
                radius: 10
                color: window.dropReady ? Qt.rgba(Look.accent.r, Look.accent.g, Look.accent.b, 0.1) : "transparent"

                Image {
                    objectName: "pictureZoneOutline"
                    readonly property real scale_factor: Screen.devicePixelRatio > 0 ? Screen.devicePixelRatio : 1
                    readonly property real box_width: Math.max(zone.width, 1)
                    readonly property real box_height: Math.max(zone.height, 1)
                    anchors.fill: parent
                    source: RowPictures.dashed_path_box_source(window.feedback.outlinePath(window.width, zone.height),
                                                               box_width, box_height,
                                                               window.dropReady ? Look.accent : window.secondary,
                                                               1.5 * scale_factor, 5, 4)
                    sourceSize.width: Math.round(box_width * scale_factor)
                    sourceSize.height: Math.round(box_height * scale_factor)
                    smooth: true
                }

                RowLayout {
                    anchors.fill: parent
                    anchors.margins: 8
                    spacing: 8

                    Repeater {
                        model: window.feedback.images
                        FeedbackImageTile {
                            required property int index
                            required property string modelData
                            objectName: "imageTile" + index
                            Layout.alignment: Qt.AlignTop
                            picture: modelData
                            active: !window.feedback.sending
                            onRemove: window.feedback.removeImage(index)
                        }
                    }
                    Repeater {
                        model: Math.max(window.feedback.pendingImages, 0)
                        Rectangle {
                            objectName: "pendingTile"
                            Layout.alignment: Qt.AlignTop
                            Layout.preferredWidth: 48
                            Layout.preferredHeight: 48
                            radius: 8
                            color: window.dark ? "#14ffffff" : "#0d000000"
                        }
                    }
                    ChooseImageButton {
                        objectName: "chooseImageButton"
                        visible: !window.imagesFull
                        Layout.alignment: Qt.AlignTop
                        active: !window.feedback.sending
                        onChoose: window.feedback.chooseImage()
                    }
                    TextLine {
                        id: hint
                        objectName: "pictureHint"
                        Layout.fillWidth: true
                        Layout.fillHeight: true
                        text: window.hintText
                        font.pixelSize: 12
                        font.weight: window.dropReady ? Font.DemiBold : Font.Normal
                        wrapMode: Text.WordWrap
                        verticalAlignment: Text.AlignVCenter
                        color: window.hintColour
                    }
                }
            }

            ColumnLayout {
                objectName: "addressRow"
                Layout.fillWidth: true
                spacing: 4
                TextField {
                    id: addressField
                    objectName: "addressField"
                    Layout.fillWidth: true
                    Layout.minimumWidth: Math.max(160, implicitBackgroundWidth)
                    Layout.minimumHeight: 22
                    // Framed as the text areas are: the style's own line has the page's shade in the dark.
                    background: FieldFrame {
                        implicitWidth: 120
                        implicitHeight: 24
                        focused: addressField.activeFocus
                    }
                    font.pixelSize: 13
                    placeholderText: (Texts.cancel_label, Texts.feedback_label(7))
                    horizontalAlignment: TextInput.AlignLeft
                    enabled: !window.feedback.sending
                    selectByMouse: true
                    Component.onCompleted: text = window.feedback.emailText
                    onTextChanged: if (window.feedback.emailText !== text) window.feedback.emailText = text
                    Connections {
                        target: window.feedback
                        function onEmailTextChanged() {
                            if (addressField.text !== window.feedback.emailText)
                                addressField.text = window.feedback.emailText
                        }
                    }
                    Accessible.role: Accessible.EditableText
                    Accessible.name: placeholderText
                    EditMenu {
                        field: addressField
                    }
                }
                TextLine {
                    objectName: "addressHint"
                    Layout.fillWidth: true
                    text: (Texts.cancel_label, Texts.feedback_label(8))
                    font.pixelSize: 12
                    wrapMode: Text.WordWrap
                    color: window.secondary
                }
            }

            FeedbackOptionRow {
                id: rememberAddressRow
                objectName: "rememberAddressRow"
                Layout.fillWidth: true
                text: (Texts.cancel_label, Texts.feedback_label(9))
                checked: window.feedback.rememberAddress
                active: !window.feedback.sending
                onToggle: window.feedback.rememberAddress = !window.feedback.rememberAddress
            }
            FeedbackOptionRow {
                id: attachLogRow
                objectName: "attachLogRow"
                Layout.fillWidth: true
                text: (Texts.cancel_label, Texts.feedback_label(10))
                checked: window.feedback.attachLog
                active: !window.feedback.sending
                onToggle: window.feedback.attachLog = !window.feedback.attachLog
            }

            RowLayout {
                objectName: "detailsRow"
                Layout.fillWidth: true
                spacing: 0
                FeedbackLink {
                    objectName: "detailsLink"
                    text: (Texts.cancel_label, Texts.feedback_label(11))
                    onActivated: window.open_details()
                }
                Item {
                    Layout.fillWidth: true
                }
            }

            RowLayout {
                id: mailRow
                objectName: "mailRow"
                Layout.fillWidth: true
                spacing: 4
                TextLine {
                    objectName: "mailLabel"
                    text: (Texts.cancel_label, Texts.feedback_label(12))
                    color: window.foreground
                }
                FeedbackLink {
                    objectName: "mailLink"
                    text: window.feedback.supportMail
                    onActivated: window.feedback.openMailLink()
                }
                Item {
                    Layout.fillWidth: true
                }
            }

            RowLayout {
                objectName: "buttonRow"
                Layout.fillWidth: true
                spacing: 8
                // Wraps beside the buttons: the outcome of a send is read whole.
                TextLine {
                    objectName: "statusLine"
                    Layout.fillWidth: true
                    Layout.alignment: Qt.AlignVCenter
                    text: window.feedback.statusText
                    wrapMode: Text.WordWrap
                    color: window.foreground
                }
                LauncherQuestionButton {
                    id: cancelButton
                    objectName: "cancelButton"
                    text: (Texts.cancel_label, Texts.feedback_label(13))
                    enabled: !window.feedback.sending
                    onClicked: window.feedback.close()
                }
                LauncherQuestionButton {
                    id: sendButton
                    objectName: "sendButton"
                    text: (Texts.cancel_label, Texts.feedback_label(14))
                    enabled: window.sendEnabled
                    primary: enabled
                    onClicked: window.feedback.send()
                }
            }
        }
    }

    FeedbackDetailsPopup {
        id: details
        feedback: window.feedback
        windowWidth: window.width
        windowHeight: window.height
        windowColour: window.color
        onClosed: if (window.details_focus_before) window.details_focus_before.forceActiveFocus(Qt.PopupFocusReason)
    }
}
