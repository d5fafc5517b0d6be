import QtQuick
import QtTest
import Korvelin

Item {
    id: stage
    width: 200
    height: 100

    TextInput {
        id: input
        width: 100
        height: 20
        onTextChanged: relay.edited(input)
    }
    SearchInputRelay {
        id: relay
        property var typed: []
        onText_typed: (text) => typed.push(text)
    }

    TestCase {
        name: "SearchInputRelay"
        when: windowShown

        function test_each_edit_is_one_key_event() {
            relay.typed = []
            input.forceActiveFocus()
            keyClick(Qt.Key_A)
            keyClick(Qt.Key_B)
            compare(relay.typed, ["a", "b"])
            compare(input.text, "")
            // A value set from outside (a screen reader's set-value) arrives whole.
            input.text = "foto"
            compare(relay.typed, ["a", "b", "foto"])
            compare(input.text, "")
        }
    }
}
