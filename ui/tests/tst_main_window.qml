import QtQuick
import QtTest
import Korvelin

TestCase {
    name: "MainWindow"

    Component {
        id: mainComponent
        Main {}
    }

    function test_root_window_starts_hidden() {
        const win = createTemporaryObject(mainComponent, null)
        verify(win !== null, "Main.qml must instantiate")
        compare(win.visible, false)
        compare(win.objectName, "korvelinRoot")
    }
}
