import QtQuick
import QtTest

TestCase {
    name: "Texts"

    Component {
        id: labels
        Item {
            property alias quit: quitText.text
            property alias firstSort: sortView.firstText
            Text { id: quitText; text: texts.quit_label }
            Repeater {
                id: sortView
                property string firstText: count > 0 ? itemAt(0).text : ""
                model: texts.sort_choices
                Text { text: modelData }
            }
        }
    }

    function cleanup() { uiContext.language = 0 }

    function test_language_switch_retranslates_bound_texts() {
        uiContext.language = 0
        const item = createTemporaryObject(labels, null)
        compare(item.quit, "Beenden")
        compare(item.firstSort, "Ordner zuerst, nach Name")
        uiContext.language = 5
        compare(item.quit, "Quit")
        compare(item.firstSort, "Folders first, by name")
        uiContext.language = 9
        compare(item.quit, "Quitter")
        // A language number past the catalogue shows German.
        uiContext.language = 40
        compare(item.quit, "Beenden")
    }

    function test_text_functions_follow_the_language() {
        uiContext.language = 0
        compare(texts.text_moved_to_trash("a.txt", 1), "„a.txt“ liegt im Papierkorb")
        compare(texts.text_moved_to_trash("a.txt", 3), "3 Einträge liegen im Papierkorb")
        uiContext.language = 5
        compare(texts.text_moved_to_trash("a.txt", 3), "3 items are in the trash")
    }
}
