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
        CopyMoveDialog { body: CopyMoveModel {} }
    }
    Component {
        id: bodyComponent
        CopyMoveModel {
            item_name: "Brief.txt"
            item_count: 1
            source_name: "Downloads"
            target_name: "Ablage"
        }
    }

    TestCase {
        name: "CopyMoveDialog"
        when: windowShown

        property var answers: []

        function open_dialog(properties) {
            const body = createTemporaryObject(bodyComponent, stage, properties || {})
            const win = createTemporaryObject(dialogComponent, stage, { body: body })
            answers = []
            body.cancel.connect(() => answers.push("cancel"))
            body.copy.connect(() => answers.push("copy"))
            body.move.connect(() => answers.push("move"))
            win.visible = true
            win.requestActivate()
            tryVerify(() => win.active)
            body.focus_requested()
            return win
        }

        function part(win, name) { return findChild(win.contentItem, name) }
        function shown(win, name) { const p = part(win, name); return p !== null && p.visible }

        function cleanup() {
            UiContext.colour_scheme = 0
            Theme.colour_scheme_mode = 0
            Look.colour_scheme_mode = 0
            Look.right_to_left = false
        }

        function test_question_for_one_item_and_for_several() {
            const win = open_dialog()
            compare(win.title, "Kopieren oder verschieben")
            compare(part(win, "question").text, "„\u2068Brief.txt\u2069“ nach „\u2068Ablage\u2069“ kopieren oder verschieben?")
            compare(part(win, "sourceLine").text, "Aus „\u2068Downloads\u2069“")
            verify(!shown(win, "sameContentNote") && !shown(win, "conflictRow"), "no conflict parts without conflicts")
            const bare = win.height
            win.body.item_name = ""
            win.body.item_count = 5
            win.body.conflict_count = 3
            win.body.same_content_count = 1
            win.body.source_name = ""
            compare(part(win, "question").text, "5 Einträge nach „\u2068Ablage\u2069“ kopieren oder verschieben?")
            compare(part(win, "alreadyThere").text, "3 davon gibt es dort schon.")
            compare(part(win, "sameContentNote").text, "1 davon liegt dort schon mit gleichem Inhalt.")
            verify(!shown(win, "sourceLine"))
            tryVerify(() => win.height > bare, 5000, "the conflict parts make the window taller")
            win.body.conflict_count = 0
            win.body.same_content_count = 0
            tryVerify(() => win.height < bare + 20, 5000, "the window shrinks back")
        }

        function test_names_keep_their_direction_inside_the_texts() {
            const hebrew = "\u05e9\u05dc\u05d5\u05dd.txt"
            const win = open_dialog({ item_name: hebrew, conflict_count: 1, same_content_count: 1 })
            const isolated = "\u2068" + hebrew + "\u2069"
            compare(part(win, "question").text, "„" + isolated + "“ nach „\u2068Ablage\u2069“ kopieren oder verschieben?")
            compare(part(win, "alreadyThere").text, "„" + isolated + "“ gibt es dort schon.")
            compare(part(win, "sameContentNote").text, "„" + isolated + "“ liegt dort schon mit gleichem Inhalt.")
            // A screen reader is given the words without the marks.
            compare(part(win, "question").Accessible.name, "„" + hebrew + "“ nach „Ablage“ kopieren oder verschieben?")
            compare(part(win, "alreadyThere").Accessible.name, "„" + hebrew + "“ gibt es dort schon.")
        }

        function test_conflict_choice_and_folder_merge_note() {
            const win = open_dialog({ conflict_count: 2, has_folder_conflict: true })
            const choice = part(win, "conflictChoice")
            compare(choice.currentIndex, 0)
            compare(choice.currentText, "Beide behalten")
            compare(choice.model[1], "Ersetzen")
            verify(!shown(win, "folderMergeNote"))
            choice.currentIndex = 1
            compare(win.body.conflict_choice, 1)
            verify(shown(win, "folderMergeNote"), "some conflicts are folders: merging is said")
            choice.currentIndex = 2
            compare(win.body.conflict_choice, 2)
            verify(!shown(win, "folderMergeNote"))
            // Every conflict a folder: the choice itself says merge, no note.
            win.body.all_conflicts_folders = true
            compare(choice.model[1], "Zusammenführen")
            win.body.conflict_choice = 1
            compare(choice.currentIndex, 1)
            verify(!shown(win, "folderMergeNote"))
            // A new question resets the choice.
            win.body.conflict_choice = 0
            compare(choice.currentIndex, 0)
        }

        // The open list repaints its entries when the desktop switches its scheme.
        function test_open_list_follows_the_desktop_scheme() {
            const win = open_dialog({ conflict_count: 2 })
            const choice = part(win, "conflictChoice")
            choice.popup.open()
            tryVerify(() => choice.popup.opened)
            const list = choice.popup.contentItem
            tryVerify(() => list.count === 3 && list.itemAtIndex(1) !== null)
            verify(choice.highlightedIndex !== 1)
            for (const scheme of [1, 2]) {
                UiContext.colour_scheme = scheme
                compare(list.itemAtIndex(1).contentItem.color, DesktopPalette.text, "an entry's text, scheme " + scheme)
            }
            choice.popup.close()
        }

        function test_keys_and_default_button() {
            const win = open_dialog({ move_default: true })
            verify(part(win, "move").activeFocus, "Move is focused when it is the default")
            verify(part(win, "move").primary && !part(win, "copy").primary)
            keyClick(Qt.Key_Return)
            keyClick(Qt.Key_Escape)
            compare(answers, ["move", "cancel"])
            part(win, "cancel").forceActiveFocus()
            keyClick(Qt.Key_Return)
            compare(answers, ["move", "cancel", "cancel"])
            win.body.move_default = false
            win.body.focus_requested()
            verify(part(win, "copy").activeFocus)
            keyClick(Qt.Key_Return)
            compare(answers, ["move", "cancel", "cancel", "copy"])
        }

        function test_return_on_the_choice_answers_with_it() {
            const win = open_dialog({ conflict_count: 1 })
            const choice = part(win, "conflictChoice")
            choice.forceActiveFocus()
            keyClick(Qt.Key_Down)
            compare(win.body.conflict_choice, 1)
            compare(answers, [])
            keyClick(Qt.Key_Return)
            compare(answers, ["copy"])
            compare(win.body.conflict_choice, 1, "the answer keeps the choice made")
            win.body.move_default = true
            choice.forceActiveFocus()
            keyClick(Qt.Key_Enter)
            compare(answers, ["copy", "move"])
        }

        function test_right_to_left_mirrors_buttons_and_choice() {
            Look.right_to_left = true
            const win = open_dialog({ conflict_count: 1 })
            waitForRendering(win.contentItem)
            const x = name => part(win, name).mapToItem(win.contentItem, 0, 0).x
            verify(x("move") < x("copy") && x("copy") < x("cancel"), "Move, Copy, Cancel from the left")
            verify(x("move") < win.width / 2, "the buttons stand at the left edge")
            verify(x("conflictChoice") < x("sameNameLabel"), "the drop-down stands left of its label")
            compare(part(win, "question").effectiveHorizontalAlignment, Text.AlignRight)
        }

        function test_pictures_data() {
            return [
                { tag: "copy_move_light", mode: 1, rtl: false },
                { tag: "copy_move_dark", mode: 2, rtl: false },
                { tag: "copy_move_light_right_to_left", mode: 1, rtl: true },
            ]
        }
        function test_pictures(data) {
            Theme.colour_scheme_mode = data.mode
            Look.colour_scheme_mode = data.mode
            Look.right_to_left = data.rtl
            const win = open_dialog({ conflict_count: 1, same_content_count: 0, has_folder_conflict: false })
            waitForRendering(win.contentItem)
            const image = grabImage(win.contentItem)
            image.save(PictureCheck.grab_path(data.tag))
            compare(PictureCheck.compare(data.tag), "")
        }
    }
}
