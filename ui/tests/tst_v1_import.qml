import QtQuick
import QtTest
import Korvelin
import Korvelin.App
import Korvelin.Testing

// The version-1 windows: the import window's three faces, its buttons and keys, its list of
// found files, and the look question, with pictures of each against committed references.
Item {
    id: stage
    width: 600
    height: 400

    Component {
        id: importComponent
        V1ImportWindow { view: V1ImportModel {} }
    }
    Component {
        id: lookComponent
        V1LookWindow { view: V1LookModel {} }
    }

    TestCase {
        name: "V1Import"
        when: windowShown

        property var raised: []

        function open_import(rows) {
            const win = createTemporaryObject(importComponent, stage)
            const view = win.view
            V1ImportFixture.fill(view, rows)
            raised = []
            for (const name of ["close_wanted", "choose_file_clicked", "choose_menu_folder_clicked", "decline_clicked",
                                "accept_clicked", "closing"]) {
                view[name].connect(() => raised.push(name))
            }
            win.visible = true
            win.requestActivate()
            tryVerify(() => win.active)
            return win
        }

        function part(win, name) { return findChild(win.contentItem, name) }
        function shown(win, name) { const p = part(win, name); return p !== null && p.visible }
        function buttons(win) {
            const out = []
            for (const name of ["decline", "chooseFile", "chooseMenuFolder", "import"]) {
                if (shown(win, name)) out.push(part(win, name).text + (part(win, name).primary ? " *" : ""))
            }
            return out
        }

        function cleanup() {
            Look.colour_scheme_mode = 0
            Look.right_to_left = false
        }

        function test_faces_data() {
            return [
                { tag: "no files", rows: 0, result: null, heading: "Hattest du Korvelin v1 (auch portabel)?",
                  buttons: ["Nein", "Datei wählen … *"], list: false, spacer: true },
                { tag: "three files", rows: 3, result: null, heading: "Einstellungen aus Korvelin v1 übernehmen?",
                  buttons: ["Nicht übernehmen", "Andere Datei …", "Übernehmen *"], list: true, spacer: false },
                { tag: "missing folders", rows: 3, result: ["C:\\Menü", "", "", false],
                  heading: "Diese Ordner gibt es auf diesem Rechner nicht:", buttons: ["Abbrechen", "Übernehmen *"],
                  list: false, spacer: false },
                { tag: "notes only, menu folder offered", rows: 0, result: ["", "Die Datei enthält keine Einstellungen.", "", true],
                  heading: "Aus dieser Datei kommt nicht alles mit:",
                  buttons: ["Abbrechen", "Menüordner wählen …", "Übernehmen *"], list: false, spacer: false },
                { tag: "file manager only", rows: 1, result: ["", "", "rm -rf {}", false],
                  heading: "Diese Datei stellt diesen Dateimanager ein:", buttons: ["Abbrechen", "Übernehmen *"],
                  list: false, spacer: false },
            ]
        }
        function test_faces(data) {
            const win = open_import(data.rows)
            if (data.result) V1ImportFixture.show_result(win.view, data.result[0], data.result[1], data.result[2], data.result[3])
            compare(part(win, "heading").text, data.heading)
            compare(buttons(win), data.buttons)
            compare(part(win, "fileListCell").count, data.list ? 1 : 0)
            compare(shown(win, "listSpacer"), data.spacer)
            verify(!shown(win, "notesHeading") && !shown(win, "fileManagerHeading"), "one result: no sub-heading")
            compare(win.minimumWidth, 420)
            compare(win.minimumHeight, 220)
            compare(win.width, 560)
            compare(win.height, 340)
        }

        function test_every_result_with_its_heading() {
            const win = open_import(2)
            V1ImportFixture.show_result(win.view, "C:\\A\nD:\\B", "„X“ mit „1“ nicht übernommen.", "nautilus --select", true)
            compare(part(win, "heading").text, "Diese Ordner gibt es auf diesem Rechner nicht:")
            verify(shown(win, "notesHeading") && shown(win, "fileManagerHeading"))
            compare(part(win, "fileManager").text, "nautilus --select")
            tryVerify(() => part(win, "fileManager").height > 2 * part(win, "importNotes").height, 5000,
                      "the last result takes the spare height")
            V1ImportFixture.show_result(win.view, "", "", "", false)
            compare(part(win, "heading").text, "Einstellungen aus Korvelin v1 übernehmen?")
            tryCompare(part(win, "fileListCell"), "count", 1)
        }

        function test_escape_closes_a_question_and_leaves_a_result() {
            const win = open_import(1)
            keyClick(Qt.Key_Escape)
            V1ImportFixture.show_result(win.view, "C:\\A", "", "", false)
            keyClick(Qt.Key_Escape)
            compare(raised, ["close_wanted", "decline_clicked"])
            mouseClick(part(win, "import"))
            mouseClick(part(win, "decline"))
            compare(raised, ["close_wanted", "decline_clicked", "accept_clicked", "decline_clicked"])
        }

        function test_a_long_message_ends_in_an_ellipsis() {
            const win = open_import(1)
            V1ImportFixture.show_error(win.view, "Keine gültige Einstellungsdatei: " + "sehr lang ".repeat(30))
            const message = part(win, "message")
            verify(message.truncated, "elided")
            compare(message.lineCount, 1)
        }

        function test_list_keys_choose_and_return_imports() {
            const win = open_import(3)
            const list = part(win, "v1FileList")
            tryVerify(() => list.activeFocus)
            verify(!list.focus_visible, "no ring before a key")
            keyClick(Qt.Key_Down)
            compare(win.view.current_file, 1)
            verify(list.focus_visible)
            keyClick(Qt.Key_End)
            compare(win.view.current_file, 2)
            keyClick(Qt.Key_Down)
            compare(win.view.current_file, 2, "clamped at the last row")
            keyClick(Qt.Key_Home)
            compare(win.view.current_file, 0)
            keyClick(Qt.Key_Up)
            compare(win.view.current_file, 0)
            keyClick(Qt.Key_Return)
            compare(raised.filter(name => name === "accept_clicked").length, 1)
            const rows = part(win, "v1FileRows")
            mouseClick(rows.itemAtIndex(2))
            compare(win.view.current_file, 2)
            verify(!list.focus_visible, "a click hides the ring")
            mouseDoubleClickSequence(rows.itemAtIndex(1))
            compare(win.view.current_file, 1)
            compare(raised.filter(name => name === "accept_clicked").length, 2)
        }

        function test_rows_show_menu_folder_or_path() {
            const win = open_import(2)
            const rows = part(win, "v1FileRows")
            const first = rows.itemAtIndex(0)
            const second = rows.itemAtIndex(1)
            compare(first.first_line, "C:\\Users\\alice\\Dropbox\\Menü 0")
            compare(first.second_line, "2021-03-01 · /home/alice/Dropbox/Apps/Korvelin 0/user.config")
            compare(second.first_line, "/home/alice/Dropbox/Apps/Korvelin 1/user-PC.config")
            compare(second.second_line, "PC1 · 2021-03-02 · /home/alice/Dropbox/Apps/Korvelin 1/user-PC.config")
            compare(second.Accessible.name, "PC1, 2021-03-02, /home/alice/Dropbox/Apps/Korvelin 1/user-PC.config")
            verify(first.current && !second.current)
        }

        function test_look_question_answers() {
            const win = createTemporaryObject(lookComponent, stage)
            const answers = []
            win.view.keep_new_look_clicked.connect(() => answers.push("keep"))
            win.view.look_like_v1_clicked.connect(() => answers.push("v1"))
            win.visible = true
            tryVerify(() => win.visible)
            compare(part(win, "question").text, "Soll das Menü wieder wie Version 1 aussehen?")
            compare(part(win, "keepNewLook").text, "Neues Aussehen behalten")
            verify(part(win, "lookLikeV1").primary && !part(win, "keepNewLook").primary)
            compare([win.minimumWidth, win.minimumHeight, win.width, win.height], [400, 180, 520, 220])
            mouseClick(part(win, "keepNewLook"))
            mouseClick(part(win, "lookLikeV1"))
            compare(answers, ["keep", "v1"])
        }

        function test_right_to_left_mirrors_the_rows() {
            Look.right_to_left = true
            const win = open_import(2)
            waitForRendering(win.contentItem)
            const x = name => part(win, name).mapToItem(win.contentItem, 0, 0).x
            verify(x("import") < x("chooseFile") && x("chooseFile") < x("decline"), "Import first from the left")
            compare(part(win, "heading").effectiveHorizontalAlignment, Text.AlignRight)
        }

        function test_pictures_data() {
            return [
                { tag: "v1_import_question_light", mode: 1, rows: 3, result: false, rtl: false },
                { tag: "v1_import_result_dark", mode: 2, rows: 3, result: true, rtl: false },
                { tag: "v1_import_no_files_right_to_left", mode: 1, rows: 0, result: false, rtl: true },
            ]
        }
        function test_pictures(data) {
            Look.colour_scheme_mode = data.mode
            Look.right_to_left = data.rtl
            const win = open_import(data.rows)
            if (data.result) {
                V1ImportFixture.show_result(win.view, "C:\\Users\\alice\\Menü", "„SizeInPercent“ mit „x“ nicht übernommen.",
                                            "", true)
            }
            waitForRendering(win.contentItem)
            grabImage(win.contentItem).save(PictureCheck.grab_path(data.tag))
            compare(PictureCheck.compare(data.tag), "")
        }

        function test_look_pictures_data() {
            return [{ tag: "v1_look_light", mode: 1 }, { tag: "v1_look_dark", mode: 2 }]
        }
        function test_look_pictures(data) {
            Look.colour_scheme_mode = data.mode
            const win = createTemporaryObject(lookComponent, stage)
            win.visible = true
            waitForRendering(win.contentItem)
            grabImage(win.contentItem).save(PictureCheck.grab_path(data.tag))
            compare(PictureCheck.compare(data.tag), "")
        }
    }
}
