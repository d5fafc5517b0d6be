import QtQuick
import QtTest
import Korvelin
import Korvelin.App
import Korvelin.Testing

// The feedback window over a model with no server behind it: what shows for a message's
// length, pictures and drags, the outdated notice, the options, a send that fails, the
// details popup, right-to-left, and pictures of its faces against committed references.
Item {
    id: stage
    width: 500
    height: 560

    Component {
        id: windowComponent
        FeedbackWindow {}
    }

    TestCase {
        name: "FeedbackWindow"
        when: windowShown

        property var hidden: 0

        function open_window(message, newest, pictures, pending) {
            FeedbackFixture.clear()
            const model = FeedbackFixture.make_model(stage, message, newest)
            if (pictures > 0 || pending > 0) FeedbackFixture.attach(model, pictures, pending)
            const win = createTemporaryObject(windowComponent, stage, { feedback: model })
            hidden = 0
            model.hideRequested.connect(() => hidden += 1)
            let frames = 0
            win.frameSwapped.connect(() => frames += 1)
            win.visible = true
            win.requestActivate()
            tryVerify(() => win.active)
            // A frame drawn: laid out, so clicks land where the parts are.
            tryVerify(() => frames > 0)
            return win
        }

        function part(win, name) { return findChild(win.contentItem, name) }
        function shown(win, name) { const p = part(win, name); return p !== null && p.visible }
        function x_of(win, name) { return part(win, name).mapToItem(win.contentItem, 0, 0).x }

        function cleanup() {
            FeedbackFixture.clear()
            UiContext.colour_scheme = 0
            Theme.colour_scheme_mode = 0
            Look.colour_scheme_mode = 0
            Look.right_to_left = false
        }

        function test_length_decides_counter_note_and_send_data() {
            return [
                { tag: "empty", text: "", counter: false, note: false, send: false },
                { tag: "blanks", text: "   ", counter: false, note: false, send: true },
                { tag: "3600", text: "a".repeat(3600), counter: false, note: false, send: true },
                { tag: "3601", text: "a".repeat(3601), counter: true, note: false, send: true },
                { tag: "4001", text: "a".repeat(4001), counter: true, note: true, send: true },
            ]
        }
        function test_length_decides_counter_note_and_send(data) {
            const win = open_window("", "", 0, 0)
            win.feedback.messageText = data.text
            compare(part(win, "messageField").text, data.text, "the field follows the form")
            compare(shown(win, "characterCounter"), data.counter)
            compare(shown(win, "tooLongNote"), data.note)
            compare(part(win, "sendButton").enabled, data.send)
            if (data.counter) {
                compare(part(win, "characterCounter").text, data.text.length + " / 4000")
                compare(Qt.colorEqual(part(win, "characterCounter").color, win.red), data.note)
            }
            if (data.note) compare(part(win, "tooLongNote").text, "Zu lang: nur die ersten 4000 Zeichen kommen an.")
            // Typing reaches the form.
            part(win, "messageField").forceActiveFocus()
            part(win, "messageField").cursorPosition = data.text.length
            keyClick("x")
            compare(win.feedback.messageText, data.text + "x")
        }

        function test_kept_message_is_written_on_at_its_end() {
            const win = open_window("Erster Satz", "", 0, 0)
            tryVerify(() => part(win, "messageField").activeFocus)
            keyClick("!")
            compare(win.feedback.messageText, "Erster Satz!")
        }

        function test_picture_zone() {
            let win = open_window("Text", "", 0, 0)
            compare(part(win, "pictureHint").text, "Bilder hierher ziehen oder mit + auswählen")
            verify(shown(win, "chooseImageButton"))
            compare(part(win, "pictureZone").height, 64)

            // Two pictures and one in preparation fill the zone: no choose button, no Send.
            win = open_window("Text", "", 2, 1)
            verify(shown(win, "imageTile0") && shown(win, "imageTile1") && shown(win, "pendingTile"))
            verify(!shown(win, "chooseImageButton"))
            compare(part(win, "pictureHint").text, "")
            verify(!part(win, "sendButton").enabled, "not while a picture is prepared")
            win.feedback.dragOver = true
            compare(part(win, "pictureHint").text, "Höchstens 3 Bilder.")
            verify(Qt.colorEqual(part(win, "pictureHint").color, win.red))
            verify(Qt.colorEqual(part(win, "pictureZone").color, "transparent"), "no tint for a refused drop")

            // Room left: the zone invites the drop.
            win = open_window("Text", "", 2, 0)
            win.feedback.dragOver = true
            compare(part(win, "pictureHint").text, "Loslassen zum Anhängen")
            compare(part(win, "pictureHint").font.weight, Font.DemiBold)
            verify(!Qt.colorEqual(part(win, "pictureZone").color, "transparent"))
            win.feedback.dragOver = false
            // Removing the first picture leaves the second as the first.
            mouseClick(findChild(part(win, "imageTile0"), "removeButton"))
            compare(win.feedback.images.length, 1)
            verify(shown(win, "imageTile0") && !shown(win, "imageTile1"))
            compare(win.feedback.attachState, 0)
            compare(part(win, "pictureHint").text, "")
        }

        function test_outdated_notice() {
            let win = open_window("", "", 0, 0)
            verify(!shown(win, "outdatedNotice"))
            win = open_window("", "3.9.1", 0, 0)
            verify(shown(win, "outdatedNotice"))
            compare(part(win, "noticeMessage").text,
                    "Du hast Version 3.2.8, aktuell ist 3.9.1. Bitte prüfe zuerst, ob es damit noch auftritt.")
            const button = part(win, "noticeButton")
            compare(button.text, "Aktualisieren")
            verify(button.enabled)
            verify(part(win, "promptRow").y > part(win, "outdatedNotice").height, "the notice pushes the form down")
            // This build cannot update itself: the notice says so instead.
            mouseClick(button)
            compare(part(win, "noticeMessage").text, "Diese Fassung kann sich nicht selbst aktualisieren")
        }

        function test_options_escape_and_a_failed_send() {
            const win = open_window("Bitte mehr Farben", "", 1, 0)
            const remember = findChild(part(win, "rememberAddressRow"), "checkBox")
            const attach = findChild(part(win, "attachLogRow"), "checkBox")
            mouseClick(remember)
            verify(win.feedback.rememberAddress)
            verify(findChild(part(win, "rememberAddressRow"), "checkedBox").visible)
            attach.forceActiveFocus()
            keyClick(Qt.Key_Space)
            verify(win.feedback.attachLog)
            keyClick(Qt.Key_Return)
            verify(!win.feedback.attachLog)

            // No server takes it: while it is under way the form is inert and Escape is left.
            mouseClick(part(win, "sendButton"))
            verify(win.feedback.sending)
            compare(part(win, "statusLine").text, "Wird gesendet …")
            verify(!part(win, "cancelButton").enabled && !part(win, "sendButton").enabled)
            verify(!part(win, "messageField").enabled)
            mouseClick(remember)
            verify(win.feedback.rememberAddress, "inert while sending")
            compare(part(win, "rememberAddressRow").rowState, 1)
            keyClick(Qt.Key_Escape)
            compare(hidden, 0)
            tryVerify(() => !win.feedback.sending, 10000)
            // The failed send keeps the form and its picture.
            verify(win.feedback.sendFailed)
            compare(part(win, "statusLine").text,
                    "Konnte nicht gesendet werden, der Text bleibt erhalten – später erneut senden.")
            // Beside the buttons it wraps: read whole.
            verify(!part(win, "statusLine").truncated)
            verify(part(win, "statusLine").lineCount >= 2, "the failure fits one line beside the buttons")
            compare(part(win, "messageField").text, "Bitte mehr Farben")
            verify(shown(win, "imageTile0"))
            verify(part(win, "sendButton").enabled)
            keyClick(Qt.Key_Escape)
            compare(hidden, 1)
        }

        function test_details_popup() {
            const win = open_window("Text", "", 0, 0)
            mouseClick(part(win, "detailsLink"))
            const popup = findChild(win, "detailsPopup")
            tryVerify(() => popup.opened)
            tryVerify(() => findChild(popup.contentItem, "logView").text !== "", 5000, "the log arrives from its worker")
            const value = row => findChild(findChild(popup.contentItem, row), "factValue").text
            compare(value("versionRow"), "KVN 3.2.8")
            compare(value("languageRow"), "de")
            compare(value("logRow"), "wird nicht angehängt")
            verify(value("systemRow") !== "")
            const log = findChild(popup.contentItem, "logView").text
            verify(log.indexOf("Menüordner:    ~/Schreibtisch") >= 0, log)
            verify(findChild(popup.contentItem, "anonymisedNote").visible)
            verify(findChild(popup.contentItem, "okButton").activeFocus)
            win.feedback.attachLog = true
            compare(value("logRow"), "wird angehängt")
            // Once more: still one popup, and OK closes it without a callback of the window.
            win.open_details()
            tryVerify(() => popup.opened)
            mouseClick(findChild(popup.contentItem, "okButton"))
            tryVerify(() => !popup.opened)
            compare(hidden, 0)
            keyClick(Qt.Key_Escape)
            compare(hidden, 1, "the window's keys work again once the details are closed")
        }

        // The entries a menu shows, "(off)" after a disabled one.
        function entries(menu) {
            const names = []
            for (let i = 0; i < menu.count; ++i) {
                const item = menu.itemAt(i)
                if (item.visible && item.text !== undefined) names.push(item.text + (item.enabled ? "" : " (off)"))
            }
            return names
        }

        function test_edit_menus() {
            const win = open_window("Text", "", 0, 0)
            const field = part(win, "messageField")
            const menu = findChild(field, "editMenu")
            mouseClick(field, 20, 10, Qt.RightButton)
            tryVerify(() => menu.opened)
            // Nothing on the (test's empty) clipboard yet.
            compare(entries(menu), ["Undo (off)", "Redo (off)", "Cut (off)", "Copy (off)", "Paste (off)", "Select All"])
            // The open menu repaints its entries when the desktop switches its scheme.
            for (const scheme of [1, 2]) {
                UiContext.colour_scheme = scheme
                compare(menu.itemAt(6).contentItem.color, DesktopPalette.text, "Select All's text, scheme " + scheme)
            }
            menu.itemAt(6).triggered()
            compare(field.selectedText, "Text")
            menu.close()
            tryVerify(() => field.activeFocus, 1000, "the keys go on into the field")

            // The log is read-only: no Undo or Redo, Cut and Paste off, Copy once text is chosen.
            win.open_details()
            const popup = findChild(win, "detailsPopup")
            const log = findChild(popup.contentItem, "logView")
            tryVerify(() => popup.opened && log.text !== "")
            log.selectAll()
            const logMenu = findChild(log, "editMenu")
            mouseClick(log, 20, 10, Qt.RightButton)
            tryVerify(() => logMenu.opened)
            compare(entries(logMenu), ["Cut (off)", "Copy", "Paste (off)", "Select All"])
            logMenu.close()
        }

        function test_right_to_left_mirrors_the_rows() {
            Look.right_to_left = true
            const win = open_window("a".repeat(3700), "", 2, 0)
            verify(x_of(win, "sendButton") < x_of(win, "cancelButton"))
            verify(x_of(win, "cancelButton") < x_of(win, "statusLine"))
            verify(x_of(win, "characterCounter") < x_of(win, "prompt"))
            verify(x_of(win, "imageTile1") < x_of(win, "imageTile0"), "the first picture at the right end")
            verify(x_of(win, "chooseImageButton") < x_of(win, "imageTile1"))
            verify(x_of(win, "pictureHint") < x_of(win, "chooseImageButton"))
            const link = part(win, "detailsLink")
            fuzzyCompare(x_of(win, "detailsLink") + link.width, win.width - 16, 1)
            verify(x_of(win, "mailLink") < x_of(win, "mailLabel"))
        }

        function test_pictures_data() {
            return [
                { tag: "feedback_empty_light", mode: 1, rtl: false },
                { tag: "feedback_empty_dark", mode: 2, rtl: false },
                { tag: "feedback_pictures_light", mode: 1, pictures: 2, pending: 1, drag: true },
                { tag: "feedback_pictures_dark", mode: 2, pictures: 2, pending: 1, drag: true },
                { tag: "feedback_pictures_light_right_to_left", mode: 1, rtl: true, pictures: 2 },
                { tag: "feedback_outdated_light", mode: 1, newest: "3.9.1", text: "a".repeat(3700) },
                { tag: "feedback_outdated_dark", mode: 2, newest: "3.9.1", text: "a".repeat(4100) },
                { tag: "feedback_details_light", mode: 1, details: true },
                { tag: "feedback_details_dark", mode: 2, details: true },
                { tag: "feedback_details_dark_right_to_left", mode: 2, rtl: true, details: true },
            ]
        }
        function test_pictures(data) {
            Theme.colour_scheme_mode = data.mode
            Look.colour_scheme_mode = data.mode
            Look.right_to_left = data.rtl === true
            const win = open_window(data.text || "Die Suche findet Ordner nicht.", data.newest || "",
                                    data.pictures || 0, data.pending || 0)
            win.feedback.emailText = "leser@example.org"
            win.feedback.rememberAddress = true
            if (data.drag) win.feedback.dragOver = true
            if (data.details) {
                win.open_details()
                const popup = findChild(win, "detailsPopup")
                tryVerify(() => popup.opened && win.feedback.detailsLog !== "" && win.feedback.detailsSystem !== "")
            }
            // The option's box has taken its colour.
            const fill = findChild(part(win, "rememberAddressRow"), "checkedFill")
            tryVerify(() => Qt.colorEqual(fill.color, Look.accent))
            const image = grabImage(win.contentItem)
            image.save(PictureCheck.grab_path(data.tag))
            compare(PictureCheck.compare(data.tag), "")
        }
    }
}
