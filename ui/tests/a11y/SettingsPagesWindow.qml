import QtQuick
import Korvelin
import Korvelin.App
import Korvelin.Testing

// The General and Folder pages side by side, for the screen-reader check: the hot key is
// pinned by the policy, one additional folder is listed. The model's callbacks are logged.
ProgramWindow {
    id: shell
    visible: true
    width: 1240
    height: 900
    title: "Einstellungen"

    readonly property SettingsWindowModel model: SettingsWindowFixture.model(true)

    Component.onCompleted: {
        SettingsWindowFixture.fill_defaults(model)
        model.section_states = [0, 0, 0, 0]
        model.mouse_hotkey_text = ""
        model.menu_folder_name = "Menü"
        model.menu_folder_path_text = "~/Menü"
        model.extra_folder_rows = [{ title: "Projekte", detail: "~/Projekte", icon: null, icon_loaded: false,
                                     recursive: false, only_files: true, search_only: false }]
        PolicyLocks.locked_keys = " hotkey "
    }

    Flickable {
        width: 600
        height: shell.height
        contentHeight: general.implicitHeight + 24
        GeneralPage { id: general; x: 16; y: 12; width: 568; settings: shell.model }
    }
    Flickable {
        x: 620
        width: 600
        height: shell.height
        contentHeight: folders.implicitHeight + 24
        FoldersPage { id: folders; x: 16; y: 12; width: 568; settings: shell.model }
    }
}
