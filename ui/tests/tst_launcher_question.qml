import QtQuick
import QtTest
import Korvelin
import Korvelin.App
import Korvelin.Testing

Item {
    id: stage
    width: 500
    height: 400

    Component {
        id: dialogComponent
        LauncherQuestionDialog { question: LauncherQuestionModel {} }
    }
    Component {
        id: questionComponent
        LauncherQuestionModel {
            launcher_name: "Notizen"
            launcher_command: "notes --new %f"
        }
    }

    TestCase {
        name: "LauncherQuestionDialog"
        when: windowShown

        property var answers: []

        function open_dialog(properties) {
            const question = createTemporaryObject(questionComponent, stage, properties || {})
            const win = createTemporaryObject(dialogComponent, stage, { question: question })
            answers = []
            question.cancel.connect(() => answers.push("cancel"))
            question.mark_trusted.connect(() => answers.push("trusted"))
            question.start_anyway.connect(() => answers.push("anyway"))
            win.visible = true
            win.requestActivate()
            tryVerify(() => win.active)
            question.cancel_focus_requested()
            return win
        }

        function cleanup() {
            Theme.colour_scheme_mode = 0
            Look.colour_scheme_mode = 0
            Look.right_to_left = false
            UiContext.language = 0
        }

        function test_texts_and_drop_note() {
            const win = open_dialog()
            compare(win.title, "Unbekannter Programmstarter")
            compare(findChild(win.contentItem, "question").text, "„\u2068Notizen\u2069“ starten?")
            compare(findChild(win.contentItem, "command").text, "Befehl: \u2068notes --new %f\u2069")
            compare(findChild(win.contentItem, "dropNoteText"), null, "no note without dropped files")
            const bare = win.height
            win.question.has_dropped_files = true
            tryVerify(() => findChild(win.contentItem, "dropNoteText") !== null)
            compare(findChild(win.contentItem, "dropNoteText").text, "Er öffnet dann die daraufgezogenen Dateien.")
            tryVerify(() => win.height > bare, 5000, "the note makes the window taller")
            win.question.has_dropped_files = false
            tryCompare(win, "height", bare)
        }

        function test_texts_follow_the_language() {
            const win = open_dialog()
            UiContext.language = 5
            compare(win.title, "Unknown launcher")
            compare(findChild(win.contentItem, "question").text, "Start “\u2068Notizen\u2069”?")
            compare(findChild(win.contentItem, "command").text, "Command: \u2068notes --new %f\u2069")
            UiContext.language = 0
            compare(findChild(win.contentItem, "question").text, "„\u2068Notizen\u2069“ starten?")
        }

        function test_keys_answer_with_cancel_unless_another_button_has_focus() {
            const win = open_dialog()
            keyClick(Qt.Key_Return)
            keyClick(Qt.Key_Escape)
            compare(answers, ["cancel", "cancel"])
            findChild(win.contentItem, "startAnyway").forceActiveFocus()
            keyClick(Qt.Key_Return)
            keyClick(Qt.Key_Escape)
            findChild(win.contentItem, "markTrusted").forceActiveFocus()
            keyClick(Qt.Key_Space)
            compare(answers, ["cancel", "cancel", "anyway", "cancel", "trusted"])
            // The question's request gives Cancel the focus back.
            win.question.cancel_focus_requested()
            keyClick(Qt.Key_Space)
            compare(answers, ["cancel", "cancel", "anyway", "cancel", "trusted", "cancel"])
        }

        function test_buttons_mirror_in_right_to_left() {
            Look.right_to_left = true
            const win = open_dialog()
            waitForRendering(win.contentItem)
            const cancel = findChild(win.contentItem, "cancel")
            const anyway = findChild(win.contentItem, "startAnyway")
            const cancel_x = cancel.mapToItem(win.contentItem, 0, 0).x
            const anyway_x = anyway.mapToItem(win.contentItem, 0, 0).x
            verify(anyway_x < cancel_x, "Start anyway stands left of Cancel")
            verify(anyway_x < win.width / 2, "the buttons stand at the left edge")
        }

        function test_pictures_data() {
            return [
                { tag: "launcher_question_light", mode: 1, drop: false },
                { tag: "launcher_question_dark", mode: 2, drop: true },
            ]
        }
        function test_pictures(data) {
            Theme.colour_scheme_mode = data.mode
            Look.colour_scheme_mode = data.mode
            const win = open_dialog({ has_dropped_files: data.drop })
            waitForRendering(win.contentItem)
            const image = grabImage(win.contentItem)
            image.save(PictureCheck.grab_path(data.tag))
            compare(PictureCheck.compare(data.tag), "")
        }
    }
}
