import QtQuick
import QtTest
import Korvelin
import Korvelin.Input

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

    // The menu's key scope: keys reach its key handlers while it also takes input methods.
    InputMethodKeys {
        id: keys
        y: 30
        width: 100
        height: 20
        property var pressed: []
        Keys.onPressed: (event) => { pressed.push(event.text); event.accepted = true }
    }

    TestCase {
        name: "SearchKeys"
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

        function test_key_scope_takes_keys() {
            keys.pressed = []
            keys.forceActiveFocus()
            verify(keys.activeFocus)
            keyClick(Qt.Key_X)
            keyClick(Qt.Key_Escape)
            compare(keys.pressed, ["x", "\u001b"])
        }
    }
}
