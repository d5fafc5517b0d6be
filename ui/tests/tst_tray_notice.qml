import QtQuick
import QtTest
import Korvelin
import Korvelin.App
import Korvelin.Testing

// The tray notice: its sizes, its texts with and without a hot key, the keys that close it,
// and its look light and dark against committed pictures.
TestCase {
    id: test
    name: "TrayNotice"
    when: windowShown

    Component {
        id: noticeComponent
        TrayNotice {}
    }
    Component {
        id: viewComponent
        TrayNoticeView {}
    }

    SignalSpy {
        id: okSpy
        signalName: "ok_clicked"
    }

    function child(win, name) {
        return findChild(win.contentItem, name)
    }

    function shown_notice() {
        const view = createTemporaryObject(viewComponent, test)
        const win = createTemporaryObject(noticeComponent, null, { view: view })
        verify(win)
        okSpy.target = view
        okSpy.clear()
        win.show()
        win.requestActivate()
        tryCompare(win, "active", true)
        return win
    }

    function cleanup() {
        Look.colour_scheme_mode = 0
        UiContext.language = 0
    }

    function test_sizes_and_wrapping() {
        const win = shown_notice()
        compare(win.width, 520)
        compare(win.height, 250)
        compare(win.minimumWidth, 400)
        compare(win.minimumHeight, 210)
        compare(win.title, "Korvelin")
        win.width = 400
        const tip = child(win, "tip")
        tryCompare(tip, "width", 400 - 2 * 16)
        verify(tip.lineCount > 1, "the tip wraps within the window")
        const ok = child(win, "ok")
        verify(ok.x + ok.width <= 400 - 16 + 0.5, "the button stays inside the padding")
    }

    function test_texts_with_and_without_a_hot_key() {
        const win = shown_notice()
        compare(child(win, "headline").text, "Korvelin läuft jetzt im Infobereich")
        compare(child(win, "headline").font.weight, 600)
        compare(child(win, "usage").text,
                "Ein Klick auf das Symbol öffnet das Menü, ein Rechtsklick führt zu den Einstellungen.")
        compare(child(win, "hotkey").text, "")
        win.view.hotkey_text = "Strg+Win+M"
        compare(child(win, "hotkey").text, "Das Menü öffnet auch das Tastenkürzel Strg+Win+M.")
        compare(child(win, "ok").text, "OK")
        // Another language with the same key names: the line follows all the same.
        win.view.hotkey_text = "Ctrl+Alt+K"
        UiContext.language = 5
        compare(child(win, "hotkey").text, "The shortcut Ctrl+Alt+K opens the menu too.")
    }

    function test_keys_close_it_data() {
        return [
            { tag: "return", key: Qt.Key_Return },
            { tag: "escape", key: Qt.Key_Escape },
            { tag: "space on the focused button", key: Qt.Key_Space },
        ]
    }
    function test_keys_close_it(data) {
        const win = shown_notice()
        tryCompare(child(win, "ok"), "activeFocus", true)
        keyClick(data.key)
        tryCompare(okSpy, "count", 1)
    }

    function test_ok_button_closes_it() {
        const win = shown_notice()
        mouseClick(child(win, "ok"))
        compare(okSpy.count, 1)
    }

    function test_look_matches_the_reference_data() {
        return [
            { tag: "tray_notice_light", mode: 1 },
            { tag: "tray_notice_dark", mode: 2 },
        ]
    }
    function test_look_matches_the_reference(data) {
        Look.colour_scheme_mode = data.mode
        const win = shown_notice()
        win.view.hotkey_text = "Strg+Win+M"
        waitForRendering(win.contentItem)
        grabImage(win.contentItem).save(PictureCheck.grab_path(data.tag))
        compare(PictureCheck.compare(data.tag), "")
    }
}
