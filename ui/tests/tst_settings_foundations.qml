import QtQuick
import QtTest
import Korvelin
import Korvelin.App

Item {
    id: stage
    width: 400
    height: 300

    Component {
        id: toggles
        Column {
            property alias first: first
            property alias second: second
            SettingToggle { id: first; width: 300; label: "Beim Anmelden starten"; key: "autostart" }
            SettingToggle { id: second; width: 300; label: "Symbol zeigen"; key: "show_tray_icon" }
        }
    }

    TestCase {
        name: "SettingsFoundations"
        when: windowShown

        function test_tab_shows_the_halo_and_a_click_hides_it() {
            const item = createTemporaryObject(toggles, stage)
            const keys = findChild(item.first, "keys")
            keys.forceActiveFocus(Qt.TabFocusReason)
            verify(keys.show_focus)
            mouseClick(findChild(item.first, "content_area"))
            verify(keys.activeFocus)
            verify(!keys.show_focus)
            compare(item.first.checked, true)
        }
    }
}
