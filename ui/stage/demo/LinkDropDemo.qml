import QtQuick
import Korvelin
import Korvelin.App

// While the pointer rests on asking at a link drop or on the link hot key: a browser window
// beside the sample menu whose address the pointer drags onto the menu, or, for a set hot key,
// the address copied with Ctrl+C and the hot key typed; with asking on the link save question
// answered by Return. With reduced motion an arrow shows the drag's way.
Item {
    id: demo

    property bool active: false
    property bool ask: false
    property bool hotkey_mode: false
    property int demo_cycle: 0
    property real progress: 1
    property real demo_width: 0
    property real demo_height: 0
    property real sample_x: 0
    property real sample_width: 0
    property real sample_y: 0
    property real level_height: 0
    property var hotkey_caps: []
    property var site_icon: undefined
    property string folder_name: ""
    property bool touch_seen: false
    // A reserved example domain: the demo names no real site.
    readonly property string address: "www.example.com"

    readonly property bool rtl: Look.right_to_left
    readonly property bool h: hotkey_mode
    readonly property bool still: Look.reduce_motion || demo_cycle === 0
    readonly property bool dropped: active && (still || progress >= (h ? (ask ? 0.88 : 0.52) : (ask ? 0.78 : 0.42)))
    readonly property bool copy_phase: !still && progress < (h ? 0.3 : 0.2)
    readonly property bool dialog_shown: active && ask && !still && progress >= (h ? 0.52 : 0.42) && progress < (h ? 0.88 : 0.78)
    readonly property bool return_phase: dialog_shown && progress >= (h ? 0.76 : 0.66)
    readonly property bool address_selected: !still && (h ? progress < 0.4 : progress >= 0.12 && progress < 0.4)
    readonly property real travel: still ? 1 : smooth((progress - 0.14) / (h ? 0.34 : 0.24))
    readonly property bool dragging: !still && progress >= 0.12 && progress < (h ? 0.5 : 0.4)
    readonly property real appear: smooth(progress / 0.12)
    readonly property var copy_keys: [StageTexts.ctrl_key, "C"]
    readonly property real browser_width: Math.min(demo_width * 0.42, 190)
    readonly property real browser_x: sample_x + sample_width / 2 > demo_width / 2 ? 14 : demo_width - 14 - browser_width
    readonly property real browser_y: demo_height / 2 - 44
    readonly property real source_x: browser_x + 22 + browser.address_width / 2
    readonly property real source_y: demo_height / 2 + 1
    readonly property real drop_x: sample_x + sample_width / 2
    readonly property real drop_y: sample_y + Math.min(level_height / 2, 60)
    readonly property bool keys_shown: active && (return_phase || (h && !dialog_shown && (still || progress < 0.52)))
    readonly property var shown_keys: return_phase ? ["↩"] : copy_phase ? copy_keys : hotkey_caps
    readonly property int pressed_keys: {
        const n = hotkey_caps ? hotkey_caps.length : 0
        if (still) return n
        if (return_phase) return progress < (h ? 0.85 : 0.75) ? 1 : 0
        if (copy_phase) return progress < 0.06 ? 0 : progress < 0.12 ? 1 : progress < 0.24 ? 2 : 0
        const t = (progress - (h ? 0.5 : 0.4) + 0.2) / 0.14
        return Math.min(n, Math.floor(t * n))
    }
    readonly property bool way_in: !still && progress < 0.12
    readonly property real start_x: rtl ? 28 : demo_width - 28
    readonly property real start_y: demo_height - 24
    readonly property real pointer_x: way_in ? start_x + (source_x - start_x) * appear : source_x + (drop_x - source_x) * travel
    readonly property real pointer_y: way_in ? start_y + (source_y - start_y) * appear : source_y + (drop_y - source_y) * travel

    function smooth(t) {
        const c = Math.max(0, Math.min(1, t))
        return c * c * (3 - 2 * c)
    }

    visible: active
    width: demo_width
    height: demo_height

    StageLinkCard {
        id: browser
        objectName: "link_browser"
        x: demo.browser_x
        y: demo.browser_y
        width: demo.browser_width
        site_icon: demo.site_icon
        address: demo.address
        address_selected: demo.address_selected
    }
    Loader {
        active: demo.active && !demo.h && Look.reduce_motion
        // qmllint disable unqualified
        sourceComponent: StageArrow {
            width: demo.demo_width
            height: demo.demo_height
            from_x: demo.source_x
            from_y: demo.source_y
            to_x: demo.drop_x
            to_y: demo.drop_y
        }
        // qmllint enable unqualified
    }
    StageCardLoader {
        objectName: "link_dialog_card"
        demo_item: demo
        card_url: Qt.resolvedUrl("StageLinkDialogCard.qml")
        possible: demo.active && demo.ask
        active: demo.dialog_shown
    }
    Loader {
        objectName: "link_keys"
        active: demo.keys_shown
        // qmllint disable unqualified
        sourceComponent: KeyHintRow {
            y: demo.demo_height - 64
            width: demo.demo_width
            keys: demo.shown_keys
            pressed_count: demo.pressed_keys
        }
        // qmllint enable unqualified
    }
    Loader {
        active: demo.active && !demo.h
        // qmllint disable unqualified
        sourceComponent: StagePointer {
            x: demo.pointer_x
            y: demo.pointer_y
            drag_label: demo.dragging ? demo.address : ""
            pressed: demo.dragging
            touch_style: demo.touch_seen
        }
        // qmllint enable unqualified
    }
}
