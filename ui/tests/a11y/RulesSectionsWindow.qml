import QtQuick
import Korvelin
import Korvelin.App
import Korvelin.Testing

// The rules editor's sections side by side for the screen-reader check: the folder rules
// pinned by the policy (the custom order card stays free), the items' own names free, an
// expression the engine refuses among the file types. The model's callbacks are logged, one
// line each.
ProgramWindow {
    id: shell
    visible: true
    width: 1240
    height: 560
    title: "Einstellungen"

    readonly property SettingsWindowModel model: SettingsWindowFixture.model(true)

    Component.onCompleted: {
        PolicyLocks.locked_keys = " folder_filter "
        SettingsWindowFixture.show_defaults(shell.model)
        shell.model.filter_show_text = "*.pdf | re:(a"
        shell.model.override_rows = [{ title: "Rechnung", detail: "~/Ablage/r.pdf" }, { title: "b.txt", detail: "~/Ablage/b.txt" }]
        shell.model.override_file_name = "r.pdf"
    }

    Row {
        spacing: 8
        Column {
            width: 400
            spacing: 10
            RulesFilterSection { settings: shell.model; width: 400 }
            RulesSearchSection { settings: shell.model; width: 400 }
        }
        Column {
            width: 400
            spacing: 10
            RulesAppearanceSection { settings: shell.model; width: 400 }
            RulesCustomOrderSection { settings: shell.model; width: 400 }
        }
        Column {
            width: 400
            spacing: 10
            RulesNamesSection { settings: shell.model; width: 400 }
            RulesEntryOverrideEditor { settings: shell.model; width: 400 }
        }
    }
}
