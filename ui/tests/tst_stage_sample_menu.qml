import QtQuick
import QtTest
import Korvelin
import Korvelin.App
import Korvelin.Testing

// The settings stage's sample menu, fed by the stage's driver with its built-in sample: both
// levels in each menu style, light and dark, against committed pictures; its geometry, header
// keys, search, footer, rows and their demonstrations, scroll bar, colour targets, style note
// and the panel's tray.
Item {
    id: host
    width: 436
    height: 260

    ListModel {
        id: commands
        ListElement { command: "settings"; label: "Einstellungen"; key_hint: ""; toggle: false
            icon_path: "M 7 4.6 A 2.4 2.4 0 1 0 7 9.4 A 2.4 2.4 0 1 0 7 4.6 Z M 7 1.5 L 7 3 M 7 11 L 7 12.5 M 1.5 7 L 3 7 M 11 7 L 12.5 7" }
        ListElement { command: "pin"; label: "Anheften"; key_hint: ""; toggle: true
            icon_path: "M 4.5 1.5 L 9.5 1.5 M 5.5 1.5 L 5.5 5.5 L 3.5 8 L 10.5 8 L 8.5 5.5 L 8.5 1.5 Z M 7 8 L 7 12.5" }
    }
    ListModel {
        id: one_command
        ListElement { command: "settings"; label: "Einstellungen"; key_hint: ""; toggle: false
            icon_path: "M 7 4.6 A 2.4 2.4 0 1 0 7 9.4 A 2.4 2.4 0 1 0 7 4.6 Z" }
    }
    ListModel {
        id: separate_menus
        ListElement { title: "Projekte"; tray_icon: true; taskbar_button: true; icon_kind: 0; icon_loaded: false; has_own_icon: false }
        ListElement { title: "Musik"; tray_icon: false; taskbar_button: false; icon_kind: 2; icon_loaded: false; has_own_icon: false }
        ListElement { title: "Fotos"; tray_icon: true; taskbar_button: false; icon_kind: 1; icon_loaded: false; has_own_icon: false }
    }

    Component {
        id: menuComponent
        StageSampleMenu {
            stage_width: 436
            stage_height: 260
            first_title: "Menü"
            clock_line1_text: "15.01.2027"
            clock_line2_text: "08:00"
            app_label: "Korvelin"
            property var clicks: []
            onColour_part_clicked: (index) => clicks.push(index)
        }
    }

    TestCase {
        name: "StageSampleMenu"
        when: windowShown

        function init() {
            Look.reduce_motion = true
        }
        function cleanup() {
            Theme.solid_style = true
            Theme.classic_style = false
            Theme.retro_style = false
            Theme.colour_scheme_mode = 0
            Theme.paint_transparency = false
            Theme.opacity_lift = 1
            Look.reduce_motion = false
            Look.right_to_left = false
            ColourPartNames.pointed_part = -2
            MenuGlobals.app_menu_row_model = null
            MenuGlobals.extra_row = true
            MenuGlobals.open_folder_key_shown = true
            MenuGlobals.show_function_key_feedback = false
            MenuGlobals.names_shown = true
            UiContext.language = 0
            HoverState.reset()
            mouseMove(host, 435, 259)
        }

        function make_menu(properties, settings) {
            const stage = StageFixture.sample_stage(settings || {})
            const values = {
                stage_level: stage.stage_level, stage_sample_rows: stage.stage_sample_rows,
                stage_sample_sub_rows: stage.stage_sample_sub_rows, stage_search_rows: stage.stage_search_rows,
                stage_search_frames: stage.stage_search_frames, demo_kind: stage.demo_kind,
                stage_part: stage.stage_part, tray_picture: stage.stage_tray_picture,
                sample_picture: stage.stage_sample_picture,
            }
            for (const key in properties) values[key] = properties[key]
            const menu = createTemporaryObject(menuComponent, host, values)
            verify(menu)
            return menu
        }
        function first(menu) { return findChild(menu, "first_level") }
        function second(menu) { return findChild(menu, "second_level") }
        function sample_rows(level) {
            const out = []
            const repeater = findChild(level, "sample_rows")
            for (let i = 0; i < repeater.count; ++i) out.push(repeater.itemAt(i))
            return out
        }
        function row_named(level, name) {
            return sample_rows(level).find(r => r.row.name === name)
        }

        // --- pictures -----------------------------------------------------------------------

        function test_stage_matches_the_reference_data() {
            const styles = [
                { tag: "cards", solid: true, classic: false, retro: false },
                { tag: "glass", solid: false, classic: false, retro: false },
                { tag: "classic", solid: true, classic: true, retro: false },
                { tag: "retro", solid: true, classic: false, retro: true },
            ]
            const out = []
            for (const style of styles)
                for (const scheme of [{ tag: "light", mode: 1 }, { tag: "dark", mode: 2 }])
                    out.push({ tag: "stage_" + style.tag + "_" + scheme.tag, style: style, mode: scheme.mode })
            return out
        }
        // The Colours page with the held folder's colour pointed at: its ring on the opened row
        // and on the open folder's target; the picture row's thumbnail, the scroll bar, the
        // function keys, and the glass style's blurred wallpaper behind the levels.
        function test_stage_matches_the_reference(data) {
            Theme.solid_style = data.style.solid
            Theme.classic_style = data.style.classic
            Theme.retro_style = data.style.retro
            Theme.colour_scheme_mode = data.mode
            // The glass style's panel lets the blurred wallpaper through.
            Theme.paint_transparency = !data.style.solid
            Theme.opacity_lift = data.style.solid ? 1 : 0.4
            MenuGlobals.app_menu_row_model = one_command
            ColourPartNames.pointed_part = 10
            const wallpaper = StageFixture.wallpaper(436, 260)
            const menu = make_menu({ colour_targets: true, show_thumbnails: true, folder_rows: separate_menus,
                                     show_in_taskbar: true, background_image: wallpaper,
                                     background_image_alt: StageFixture.blurred(wallpaper) })
            waitForRendering(menu)
            grabImage(menu).save(PictureCheck.grab_path(data.tag))
            compare(PictureCheck.compare(data.tag), "")
        }
    }
}
