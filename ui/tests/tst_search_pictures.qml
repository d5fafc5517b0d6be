import QtQuick
import QtTest
import Korvelin
import Korvelin.App
import Korvelin.Testing

// The search field and the footer in their states, light and dark, against committed pictures.
Item {
    id: stage
    width: 280
    height: 320

    Component {
        id: sheetComponent
        Rectangle {
            id: sheet
            width: 260
            height: column.height + 8
            color: Theme.window_background

            LevelViewBase {
                id: counts_level
                notice_text: ""
                notice_has_action: false
                notice_is_error: false
                entry_count: 5
                folder_count: 2
                filtered: true
            }
            LevelViewBase {
                id: link_level
                notice_text: "Rückgängig: 2 Einträge verschoben"
                notice_has_action: true
                notice_is_error: false
                entry_count: 0
                folder_count: 0
                filtered: false
            }
            LevelViewBase {
                id: warning_level
                notice_text: "Der Ordner antwortet nicht"
                notice_has_action: false
                notice_is_error: true
                entry_count: 0
                folder_count: 0
                filtered: false
            }

            Column {
                id: column
                x: 8
                y: 4
                spacing: 6
                SearchField {
                    width: 244; height: 24; on_header: false
                    search_text: "bericht"; keyboard_active: true; blinking: false
                }
                SearchField {
                    width: 244; height: 24; on_header: false
                    search_text: "Grüße an "; composition_text: "Köln"; keyboard_active: true; blinking: false
                }
                SearchField {
                    width: 244; height: 24; on_header: false
                    search_text: "ganzer Text"; text_selected: true; keyboard_active: true
                }
                Rectangle {
                    width: 244; height: 28; color: Theme.header_fill
                    SearchField {
                        x: 0; y: 2; width: 244; height: 24
                        search_text: "ein sehr langer Suchtext, der nicht mehr in das Feld passt"
                        keyboard_active: true; blinking: false
                    }
                }
                SearchField {
                    width: 244; height: 24; on_header: false; static_clear_icon: true
                }
                MenuFooter { width: 244; height: 20; level: counts_level }
                MenuFooter { width: 244; height: 20; level: link_level }
                MenuFooter { width: 244; height: 20; level: link_level; has_focus: true; alignment: 2 }
                MenuFooter { width: 244; height: 20; level: warning_level; alignment: 4 }
            }
        }
    }

    TestCase {
        name: "SearchPictures"
        when: windowShown

        function cleanup() {
            Theme.colour_scheme_mode = 0
        }

        function test_search_and_footer_match_the_reference_data() {
            return [
                { tag: "search_footer_light", mode: 1 },
                { tag: "search_footer_dark", mode: 2 },
            ]
        }
        function test_search_and_footer_match_the_reference(data) {
            Theme.colour_scheme_mode = data.mode
            const sheet = createTemporaryObject(sheetComponent, stage)
            verify(sheet)
            waitForRendering(sheet)
            grabImage(sheet).save(PictureCheck.grab_path(data.tag))
            compare(PictureCheck.compare(data.tag), "")
        }
    }
}
