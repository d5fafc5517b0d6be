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
        LinkSaveDialog { body: LinkDialogModel {} }
    }
    Component {
        id: bodyComponent
        LinkDialogModel {
            link_name: "Handbuch"
            address_text: "https://docs.example.org/handbuch"
            full_address: "https://docs.example.org/handbuch"
            targets: ["Menü", "Lesen › Später", "Anderer Ordner …"]
        }
    }

    TestCase {
        name: "LinkSaveDialog"
        when: windowShown

        property var answers: []

        function open_dialog(properties) {
            const body = createTemporaryObject(bodyComponent, stage, properties || {})
            const win = createTemporaryObject(dialogComponent, stage, { body: body })
            answers = []
            for (const name of ["save", "replace", "keep_both", "cancel", "choose_icon", "reload_icon"])
                body[name].connect(() => answers.push(name))
            body.target_chosen.connect(index => answers.push("target " + index))
            body.name_edited.connect(text => answers.push("name " + text))
            win.visible = true
            win.requestActivate()
            tryVerify(() => win.active)
            body.focus_requested()
            tryVerify(() => part(win, "nameField").activeFocus, 5000, "the name field takes the focus")
            return win
        }

        function part(win, name) { return findChild(win.contentItem, name) }
        function shown(win, name) { const p = part(win, name); return p !== null && p.visible }
        function buttons_where(test) {
            const found = []
            for (const name of ["cancel", "save", "replace", "keepBoth"]) {
                if (test(name)) found.push(name)
            }
            return found
        }
        function buttons(win) { return buttons_where(name => shown(win, name)) }
        function primary(win) { return buttons_where(name => shown(win, name) && part(win, name).primary) }

        function cleanup() {
            Theme.colour_scheme_mode = 0
            Look.colour_scheme_mode = 0
            Look.right_to_left = false
        }

        function test_situations_decide_notes_buttons_and_return_data() {
            return [
                { tag: "plain", props: {}, notes: [], buttons: ["cancel", "save"], primary: ["save"], ret: "save" },
                { tag: "elsewhere", props: { elsewhere_folder: "Arbeit", elsewhere_name: "Doku" },
                  notes: ["alreadyInMenuNote"], buttons: ["cancel", "keepBoth"], primary: ["cancel"], ret: "cancel" },
                { tag: "same address here", props: { twin_kind: 1, twin_name: "Doku", elsewhere_folder: "Arbeit" },
                  notes: ["duplicateLinkNote"], buttons: ["cancel", "replace", "keepBoth"], primary: ["cancel"],
                  ret: "cancel" },
                { tag: "same name", props: { twin_kind: 2, twin_name: "Doku", elsewhere_folder: "Arbeit" },
                  notes: ["otherAddressNote", "alreadyInMenuNote"], buttons: ["cancel", "replace", "keepBoth"],
                  primary: ["keepBoth"], ret: "keep_both" },
                { tag: "not in menu", props: { not_in_menu: true },
                  notes: ["notInMenuNote"], buttons: ["cancel", "save"], primary: [], ret: "" },
                { tag: "empty name", props: { link_name: "" }, notes: [], buttons: ["cancel", "save"], primary: [],
                  ret: "" },
            ]
        }
        function test_situations_decide_notes_buttons_and_return(data) {
            const win = open_dialog(data.props)
            const notes = ["notInMenuNote", "duplicateLinkNote", "otherAddressNote", "alreadyInMenuNote", "messageNote"]
            compare(notes.filter(name => shown(win, name)), data.notes)
            compare(buttons(win), data.buttons)
            compare(primary(win), data.primary)
            verify(part(win, "nameField").activeFocus, "the name field has the focus")
            keyClick(Qt.Key_Return)
            compare(answers, data.ret === "" ? [] : [data.ret])
        }

        function test_note_texts_name_the_twins() {
            const win = open_dialog({ twin_kind: 2, twin_name: "Doku", elsewhere_folder: "Arbeit", elsewhere_name: "Docs" })
            compare(win.title, "Link speichern")
            compare(part(win, "otherAddressNote").text, "„\u2068Doku\u2069“ gibt es hier schon mit einer anderen Adresse.")
            compare(part(win, "alreadyInMenuNote").text, "Gibt es schon in „\u2068Arbeit\u2069“ als „\u2068Docs\u2069“.")
            // A screen reader is given the words without the marks.
            compare(part(win, "alreadyInMenuNote").Accessible.name, "Gibt es schon in „Arbeit“ als „Docs“.")
            win.body.twin_kind = 1
            compare(part(win, "duplicateLinkNote").text, "Diesen Link gibt es hier schon als „\u2068Doku\u2069“.")
            win.body.message = "Dateiauswahl fehlt"
            verify(shown(win, "messageNote"))
        }

        function test_edits_choices_and_escape() {
            const win = open_dialog()
            const field = part(win, "nameField")
            compare(field.text, "Handbuch")
            field.selectAll()
            keyClick("x")
            compare(field.text, "x")
            compare(win.body.link_name, "x")
            // The application's suggestion still reaches the field after an edit.
            win.body.link_name = "Neu"
            compare(field.text, "Neu")
            const choice = part(win, "targetChoice")
            compare(choice.currentText, "Menü")
            choice.activated(2)
            keyClick(Qt.Key_Escape)
            compare(answers, ["name x", "target 2", "cancel"])
            // The reload button is inert while a fetch runs.
            win.body.icon_loading = true
            mouseClick(part(win, "reloadButton"))
            win.body.icon_loading = false
            mouseClick(part(win, "reloadButton"))
            mouseClick(part(win, "iconTile"))
            compare(answers.slice(3), ["reload_icon", "choose_icon"])
            // Space on the focused reload button asks for the icon again; as the button is off
            // while the fetch runs, the keys go on in the name field.
            const reload = part(win, "reloadButton")
            reload.forceActiveFocus()
            keyClick(Qt.Key_Space)
            win.body.icon_loading = true
            verify(field.activeFocus)
            verify(!reload.enabled)
            keyClick(Qt.Key_Escape)
            compare(answers.slice(5), ["reload_icon", "cancel"])
        }

        // A title that comes after the dialog showed takes the selected proposal's place
        // selected; typed over, it goes. Without the whole proposal selected, nothing is selected.
        function test_later_title_stays_selected() {
            const win = open_dialog()
            const field = part(win, "nameField")
            compare(field.selectedText, "Handbuch")
            win.body.link_name = "Handbuch – Einführung"
            compare(field.selectedText, "Handbuch – Einführung")
            keyClick("x")
            compare(field.text, "x")
            field.deselect()
            win.body.link_name = "Anders"
            compare(field.text, "Anders")
            compare(field.selectedText, "")
        }

        function test_right_to_left_mirrors_rows() {
            Look.right_to_left = true
            const win = open_dialog({ twin_kind: 2, twin_name: "Doku" })
            waitForRendering(win.contentItem)
            const x = name => part(win, name).mapToItem(win.contentItem, 0, 0).x
            verify(x("keepBoth") < x("replace") && x("replace") < x("cancel") && x("cancel") < x("chooseIcon"))
            verify(x("nameField") < x("iconTile"), "the name stands left of the icon tile")
            verify(x("targetChoice") < x("saveInLabel"))
        }

        function test_pictures_data() {
            return [
                { tag: "link_save_light", mode: 1, rtl: false },
                { tag: "link_save_dark", mode: 2, rtl: false },
            ]
        }
        function test_pictures(data) {
            Theme.colour_scheme_mode = data.mode
            Look.colour_scheme_mode = data.mode
            Look.right_to_left = data.rtl
            const win = open_dialog({ twin_kind: 0, elsewhere_folder: "Arbeit", elsewhere_name: "Doku" })
            waitForRendering(win.contentItem)
            const image = grabImage(win.contentItem)
            image.save(PictureCheck.grab_path(data.tag))
            compare(PictureCheck.compare(data.tag), "")
        }
    }
}
