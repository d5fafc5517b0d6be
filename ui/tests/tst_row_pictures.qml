import QtQuick
import QtTest
import Korvelin
import Korvelin.App
import Korvelin.Testing

// One level's worth of rows in each menu style, light and dark, against committed pictures.
Item {
    id: stage
    width: 280
    height: 300

    Component {
        id: levelComponent
        Rectangle {
            id: level
            width: 260
            height: rows.length * 26
            color: Theme.window_background
            readonly property var rows: [
                { entry: { name: "Notizen.txt" } },
                { entry: { name: "Projekte", is_folder: true, submenu: true }, selected: true },
                { entry: { name: "Ein sehr langer Dateiname, der nicht in die Zeile passt.pdf" } },
                { entry: { name: "Bericht 2024.pdf", has_marks: true, marks: "Be<b>richt</b> 2024.pdf",
                           location: "Archiv/2024" } },
                { entry: { name: "Verknüpfung", symlink: true, is_folder: true, submenu: true }, open_child: true },
                { entry: { name: "", separator: true } },
                { entry: { name: "Werkzeuge", separator: true } },
                { entry: { name: "Programm startet", starting: true } },
                { entry: { name: "Umbenennen.txt" }, renaming: true, edit_cursor: 10 },
                { entry: { name: "Ablage", is_folder: true, submenu: true }, drop_into: true },
            ]
            Column {
                Repeater {
                    model: level.rows
                    MenuItemRow {
                        required property var modelData
                        row_width: 260
                        row_height: 26
                        icon_cell_width: 16
                        scale_factor: 1
                        entry: Object.assign({
                            column: 0, folded: false, location: "", has_icon: false, has_marks: false,
                            hidden: false, icon: undefined, is_folder: false, symlink: false, starting: false,
                            line: 0, marks: "", name: "", other_root: false, in_archive: false, marked: false,
                            plain_folder: false, separator: false, submenu: false, target_unanswered: false
                        }, modelData.entry)
                        selected: !!modelData.selected
                        open_child: !!modelData.open_child
                        drop_into: !!modelData.drop_into
                        renaming: !!modelData.renaming
                        edit_cursor: modelData.edit_cursor || 0
                    }
                }
            }
        }
    }

    TestCase {
        name: "RowPictures"
        when: windowShown

        function cleanup() {
            Theme.solid_style = true
            Theme.classic_style = false
            Theme.retro_style = false
            Theme.colour_scheme_mode = 0
            Look.reduce_motion = false
            RenameText.text = ""
            RenameText.caret = -1
        }

        function test_level_rows_match_the_reference_data() {
            const styles = [
                { tag: "cards", solid: true, classic: false, retro: false },
                { tag: "glass", solid: false, classic: false, retro: false },
                { tag: "classic", solid: true, classic: true, retro: false },
                { tag: "retro", solid: true, classic: false, retro: true },
            ]
            const out = []
            for (const style of styles)
                for (const scheme of [{ tag: "light", mode: 1 }, { tag: "dark", mode: 2 }])
                    out.push({ tag: "rows_" + style.tag + "_" + scheme.tag, style: style, mode: scheme.mode })
            return out
        }
        function test_level_rows_match_the_reference(data) {
            Theme.solid_style = data.style.solid
            Theme.classic_style = data.style.classic
            Theme.retro_style = data.style.retro
            Theme.colour_scheme_mode = data.mode
            // A still busy row: the band and the spinner would move between grabs.
            Look.reduce_motion = true
            RenameText.text = "Umbenennen.txt"
            RenameText.caret = -1
            const level = createTemporaryObject(levelComponent, stage)
            verify(level)
            waitForRendering(level)
            const name = data.tag
            grabImage(level).save(PictureCheck.grab_path(name))
            compare(PictureCheck.compare(name), "")
        }
    }
}
