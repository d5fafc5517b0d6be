import QtQuick
import Korvelin
import Korvelin.App
import Korvelin.Testing

// The settings window itself, for the screen-reader check: another menu is edited, so the
// chooser and the all-menus notice show. Page changes and the model's callbacks are logged.
SettingsWindow {
    id: shell
    visible: true
    settings: SettingsWindowFixture.model(true)

    Component.onCompleted: {
        shell.settings.show_settings_stage = true
        shell.settings.menu_choices = ["Hauptmenü", "Fotos"]
        shell.settings.edited_menu = 1
        EditedMenu.editing_other_menu = true
    }

    Connections {
        target: shell.settings
        function onCurrent_pageChanged() { console.info("page " + shell.settings.current_page) }
    }
}
