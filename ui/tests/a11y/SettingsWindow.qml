import QtQuick
import Korvelin
import Korvelin.App
import ".."

// Every settings widget in its states, for the screen-reader check. What the user's actions
// reach is written to the log, one line each.
ProgramWindow {
    visible: true
    width: 980
    height: 700
    title: "Einstellungen"

    SettingsGallery {
        id: gallery
        onActed: line => console.info(line)
        Component.onCompleted: set_globals()
    }

    Connections {
        target: EditedMenu
        function onMain_menu_value_wanted(key) { console.info("main menu value " + key) }
    }
}
