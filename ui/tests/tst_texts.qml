import QtQuick
import QtTest
import Korvelin.App

TestCase {
    name: "Texts"

    Component {
        id: labels
        Item {
            property alias quit: quitText.text
            property alias firstSort: sortView.firstText
            Text { id: quitText; text: Texts.quit_label }
            Repeater {
                id: sortView
                property string firstText: count > 0 ? (itemAt(0) as Text).text : ""
                model: Texts.sort_choices
                Text {
                    required property string modelData
                    text: modelData
                }
            }
        }
    }

    function cleanup() { UiContext.language = 0 }

    function test_language_switch_retranslates_bound_texts() {
        UiContext.language = 0
        const item = createTemporaryObject(labels, null)
        compare(item.quit, "Beenden")
        compare(item.firstSort, "Ordner zuerst, nach Name")
        UiContext.language = 5
        compare(item.quit, "Quit")
        compare(item.firstSort, "Folders first, by name")
        UiContext.language = 9
        compare(item.quit, "Quitter")
        // A language number past the catalogue shows German.
        UiContext.language = 40
        compare(item.quit, "Beenden")
    }

    function test_text_functions_follow_the_language() {
        UiContext.language = 0
        compare(Texts.text_moved_to_trash("a.txt", 1), "„\u2068a.txt\u2069“ liegt im Papierkorb")
        compare(Texts.text_moved_to_trash("a.txt", 3), "3 Einträge liegen im Papierkorb")
        UiContext.language = 5
        compare(Texts.text_moved_to_trash("a.txt", 3), "3 items are in the trash")
    }
}
