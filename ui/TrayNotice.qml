// Bound: inner components reach this file's ids typed. It holds no Loader, which in Qt 6.4
// refuses bound components.
pragma ComponentBehavior: Bound
import QtQuick
import Korvelin.App

// Told once, after the first start: the program lives in the tray now, how its icon is used,
// what to do when the icon does not show, and which hot key opens the menu as well.
ProgramWindow {
    id: notice
    objectName: "trayNotice"
    title: "Korvelin"
    width: 520
    height: 250
    minimumWidth: 400
    // Never lower than the wrapped texts and the button need at the window's width.
    minimumHeight: Math.max(210, Math.ceil(blocks.implicitHeight) + 2 * padding)
    color: Look.dark ? "#1e1e1e" : "#f7f5f5"

    // The hot key it names and where its buttons go.
    required property TrayNoticeView view

    onClosing: notice.view.request_close()

    readonly property int padding: 16

    Item {
        id: keys
        anchors.fill: parent
        focus: true
        Keys.onEscapePressed: notice.view.confirm()
        Keys.onReturnPressed: notice.view.confirm()
        Keys.onEnterPressed: notice.view.confirm()

        Column {
            id: blocks
            x: notice.padding
            y: notice.padding
            width: parent.width - 2 * notice.padding
            spacing: 10

            component NoticeText: Text {
                textFormat: Text.PlainText
                width: blocks.width
                wrapMode: Text.Wrap
                // The page's own ink: the menu's colours may be set for a background it lacks.
                color: Look.dark ? "#ffffff" : "#000000"
                font.pixelSize: 13
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }

            NoticeText {
                objectName: "headline"
                text: Texts.tray_notice_headline
                font.weight: 600
            }
            NoticeText {
                objectName: "usage"
                text: Texts.tray_notice_usage
            }
            NoticeText {
                objectName: "tip"
                text: Texts.tray_notice_tip
            }
            NoticeText {
                objectName: "hotkey"
                // Beside a text property, so that it follows a change of language.
                text: (Texts.cancel_label, Texts.text_tray_notice_hotkey(notice.view.hotkey_text))
            }
            Row {
                objectName: "buttons"
                anchors.right: parent.right
                spacing: 8
                PushButtonPart {
                    id: ok
                    objectName: "ok"
                    text: Texts.ok_label
                    font.pixelSize: 13
                    focus: true
                    onClicked: notice.view.confirm()
                }
            }
        }
    }

    // The OK button takes the keyboard as soon as the window shows.
    onVisibleChanged: if (visible) ok.forceActiveFocus()
}
