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
        // The Colours page's presets and accents.
        const presets = [], accents = []
        for (let i = 0; i < 8; ++i) {
            presets.push(["#0a84ff", "#26282d", "#64d2ff", "#31343a", "#ffffff", "#007aff", "#ffffff", "#4fb4f5", "#eef0f3", "#000000"])
            accents.push({ light: "#007aff", dark: "#0a84ff" })
        }
        shell.settings.preset_swatches = presets
        shell.settings.colour_pairs = accents
        shell.settings.colour_preset_choice = 2
        EditedMenu.editing_other_menu = true
    }

    Connections {
        target: shell.settings
        function onCurrent_pageChanged() { console.info("page " + shell.settings.current_page) }
    }
}
