import QtQuick
import QtTest

import Korvelin.App
import Korvelin.Testing

Item {
    id: stage
    width: 980
    height: 700
    // As a program window mirrors its content: the widgets mirror themselves all the same.
    LayoutMirroring.enabled: Look.right_to_left
    LayoutMirroring.childrenInherit: true

    Component {
        id: galleryComponent
        SettingsGallery {}
    }

    TestCase {
        name: "SettingsGallery"
        when: windowShown

        function cleanup() {
            Theme.colour_scheme_mode = 0
            Look.colour_scheme_mode = 0
            Look.right_to_left = false
            Look.reduce_motion = false
        }

        readonly property var order: ["toggle_off", "toggle_on", "push_plain", "push_primary", "text_button",
            "choice_beside", "choice_stacked", "text_placeholder", "text_error", "number", "number_stacked",
            "shortcut_idle", "shortcut_capturing", "head_changed", "head_reset", "tabs", "tabs_narrow"]

        // The widget of the gallery that holds the keyboard focus.
        function focused_part(gallery) {
            for (let item = gallery.Window.activeFocusItem; item && item !== gallery; item = item.parent)
                if (order.indexOf(item.objectName) >= 0) return item.objectName
            return ""
        }

        function test_tab_visits_the_controls_in_order_and_passes_blocked_ones() {
            const gallery = createTemporaryObject(galleryComponent, stage)
            gallery.set_globals()
            findChild(findChild(gallery, "toggle_off"), "keys").forceActiveFocus(Qt.TabFocusReason)
            const seen = [focused_part(gallery)]
            for (let i = 0; i < 17; ++i) {
                keyClick(Qt.Key_Tab)
                const part = focused_part(gallery)
                if (part !== seen[seen.length - 1]) seen.push(part)
            }
            gallery.clear_globals()
            compare(seen, order, "blocked and disabled controls are passed")
        }

        function test_pictures_data() {
            return [
                { tag: "settings_widgets_light", mode: 1, rtl: false, popups: false },
                { tag: "settings_widgets_dark", mode: 2, rtl: false, popups: false },
                { tag: "settings_widgets_light_right_to_left", mode: 1, rtl: true, popups: false },
                { tag: "settings_popups_light", mode: 1, rtl: false, popups: true },
                { tag: "settings_popups_dark", mode: 2, rtl: false, popups: true },
                { tag: "settings_popups_light_right_to_left", mode: 1, rtl: true, popups: true },
            ]
        }
        function test_pictures(data) {
            Theme.colour_scheme_mode = data.mode
            Look.colour_scheme_mode = data.mode
            Look.right_to_left = data.rtl
            Look.reduce_motion = true
            const gallery = createTemporaryObject(galleryComponent, stage)
            gallery.set_globals()
            findChild(gallery, "push_plain").children[2].forceActiveFocus(Qt.TabFocusReason)
            if (data.popups) {
                gallery.open_popups()
                tryVerify(() => findChild(gallery, "picker").opened)
            }
            waitForRendering(gallery)
            const image = grabImage(gallery)
            image.save(PictureCheck.grab_path(data.tag))
            gallery.clear_globals()
            compare(PictureCheck.compare(data.tag), "")
        }
    }
}
