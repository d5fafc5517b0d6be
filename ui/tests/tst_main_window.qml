import QtQuick
import QtTest
import Korvelin
import Korvelin.App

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

    function cleanup() {
        UiContext.colour_scheme = 0
        UiContext.desktop_accent = undefined
    }

    // The standard widgets' palette follows the desktop's scheme and accent.
    function test_palette_follows_the_desktop() {
        const win = createTemporaryObject(mainComponent, null)
        compare(win.palette.window, "#efefef")
        UiContext.colour_scheme = 1
        compare(win.palette.window, "#2b2b2b")
        compare(win.palette.highlight, "#0a84ff")
        UiContext.desktop_accent = "#808080"
        const grey = win.palette.highlight
        verify(Math.abs(grey.r - grey.g) < 0.01 && Math.abs(grey.g - grey.b) < 0.01, "a grey accent stays grey")
    }
}
