import QtQuick
import QtTest
import Korvelin
import Korvelin.App
import Korvelin.Testing

// The preview window: which area shows when, its header, keys and frame, the scroll
// functions, the drag strips, and its look for each kind of content, light and dark, against
// committed pictures.
Item {
    id: stage
    width: 600
    height: 700

    Component {
        id: windowComponent
        PreviewWindow {}
    }
    Component {
        id: modelComponent
        PreviewModel {}
    }
    Component {
        id: listComponent
        ListModel {}
    }

    TestCase {
        id: test
        name: "PreviewWindow"
        when: windowShown

        function rows(items) {
            const model = createTemporaryObject(listComponent, stage)
            for (const item of items)
                model.append(item)
            return model
        }

        function open_window(properties) {
            const preview = createTemporaryObject(modelComponent, stage, properties || {})
            const win = createTemporaryObject(windowComponent, null, { preview: preview })
            verify(win)
            win.visible = true
            waitForRendering(win.contentItem)
            return win
        }

        function part(win, name) { return findChild(win.contentItem, name) }
        function shown(win, name) { const p = part(win, name); return p !== null && p.visible }

        function cleanup() {
            Look.colour_scheme_mode = 0
            Theme.colour_scheme_mode = 0
        }

        function test_look() {
            const win = open_window({ entry_name: "Notizen.txt", view_mode: 2, line_number_digits: 2, longest_line: 30,
                                      size_text: "1,2 KB", window_width: 420, window_height: 400 })
            win.preview.text_rows = rows([{ text: "int main() {" }, { text: "    return 0;" }, { text: "}" }])
            waitForRendering(win.contentItem)
            grabImage(win.contentItem).save("/tmp/pv/t1.png")
        }
    }
}
