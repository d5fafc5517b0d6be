import QtQuick
import Korvelin
import Korvelin.App
import Korvelin.Testing

// The settings pages about the menu, side by side on the defaults, for the screen-reader
// check: three keys pinned by the policy, an expression the engine refuses among the file types. The
// model's callbacks are logged, one line each.
ProgramWindow {
    id: shell
    visible: true
    width: 1240
    height: 780
    title: "Einstellungen"

    readonly property SettingsWindowModel model: SettingsWindowFixture.model(true)

    Component.onCompleted: {
        PolicyLocks.locked_keys = " size_percent show_thumbnails close_after_open "
        SettingsWindowFixture.show_defaults(shell.model)
        shell.model.menu_folder_path_text = "~/Menü"
        SettingsWindowFixture.set_row_text(shell.model.content_rows, "search_pattern", "*.pdf | re:(a")
    }

    Row {
        spacing: 8
        PositionSizePage { settings: shell.model; width: 300 }
        ContentPage { settings: shell.model; width: 300 }
        HeaderFooterPage { settings: shell.model; width: 300 }
        OpenClosePage { settings: shell.model; width: 300 }
    }
}
