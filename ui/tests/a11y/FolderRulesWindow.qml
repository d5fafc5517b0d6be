import QtQuick
import Korvelin
import Korvelin.App
import Korvelin.Testing

// The Folder rules page for the screen-reader check: two folders, the second a separate menu
// chosen on the Menu tab. The button "Sperren" pins the page's keys, as the policy does. The
// model's callbacks are logged.
ProgramWindow {
    id: shell
    visible: true
    width: 640
    height: 900
    title: "Einstellungen"

    readonly property SettingsWindowModel model: SettingsWindowFixture.model(true)

    Component.onCompleted: {
        SettingsWindowFixture.show_defaults(model)
        model.rule_folders = [{ title: "Projekte", detail: "~/Projekte · Dokumente", icon_loaded: false },
                              { title: "Rechnungen", detail: "~/Rechnungen · eigenes Menü", icon_loaded: false }]
        model.other_root_rows = [{ title: "Rechnungen", folder_name: "Rechnungen", icon_loaded: false }]
        model.selected_rule_folder = 1
        model.separate_menu = true
        model.rules_menu_index = 0
        model.menu_hotkey_text = "Strg+Alt+R"
    }

    Flickable {
        width: 600
        height: shell.height - 40
        contentHeight: page.implicitHeight + 24
        SettingsFolderRulesPage { id: page; x: 16; y: 12; width: 568; settings: shell.model }
    }
    PushButton {
        x: 16
        y: shell.height - 32
        text: "Sperren"
        onClicked: PolicyLocks.locked_keys = " other_roots folder_filter "
    }
}
