import QtQuick
import Korvelin
import Korvelin.App

// The measuring handle of the size setting under the pointer, laid on the sample menu's edge
// that the setting moves, and for heights and widths a dashed guide line across the stage.
// Dragging writes the window's edit value live; the release or a step applies it.
Item {
    id: overlays

    // The setting's measure: 2 gap, 3 size, 4 icon size, 5 row height, 6 and 7 heights,
    // 8 and 9 widths; any other number shows nothing.
    property int measure: 0
    property string hovered_key: ""
    property StageSampleMenu menu: null
    property SettingsWindowModel values: null

    readonly property bool ready: menu !== null && values !== null
    readonly property bool rtl: Look.right_to_left
    readonly property bool opens_right: ready && values.open_direction === 1
    readonly property real s: ready ? menu.size_factor : 1
    readonly property real content_top: ready ? menu.first_y : 0
    readonly property real fixed_width_part: ready ? menu.scroll_bar_width_pixels + 4 : 0
    readonly property real screen_span: ready ? menu.available_height - 20 : 0
    readonly property bool touch_rows: hovered_key === "row_height_percent_touch"
    readonly property real height_demo_px: !ready ? 0
        : (measure === 6 ? values.height_max_percent : values.height_min_percent) * screen_span / 100
    readonly property real width_demo_px: !ready ? 0
        : (opens_right ? 1 : -1) * menu.first_width_for(measure === 8 ? values.width_max_percent : values.width_min_percent)
    readonly property real width_handle_x: !ready ? 0
        : Math.max(4, Math.min(menu.first_x + (opens_right ? 0 : menu.first_width) + width_demo_px, width - 4))
    // The gap handle counts unscaled pixels: one column is 3 × the level's width percent.
    readonly property real column_px: ready ? 3 * menu.level_width_percent : 0
    readonly property int column_count: ready ? menu.first_columns : 1
    readonly property bool overlapping: ready && values.overlapping_submenus
    readonly property real gap_handle_value: !ready ? 0
        : overlapping ? values.overlapping_offset_pixels : column_px * column_count + values.submenu_gap_pixels

    function commit() { values.setting_changed() }
    function request_gap(v) {
        const choice = StageMeasures.gap(v, column_px / 3, column_count)
        values.overlapping_submenus = !choice.next_to
        if (choice.next_to) values.submenu_gap_pixels = choice.gap
        else values.overlapping_offset_pixels = choice.offset
    }

    // Whether the policy pins one of these keys.
    function pinned(keys) {
        return keys.some(key => PolicyLocks.locked_keys.indexOf(" " + key + " ") >= 0)
    }

    component Handle: StageMeasure {
        // Centred on the given point.
        property real centre_x: 0
        property real centre_y: 0
        // The settings a drag writes: a pinned one leaves the handle to show its value only,
        // dimmed as the page's locked rows are.
        property var keys: []
        readonly property bool locked: overlays.pinned(keys)  // qmllint disable unqualified
        enabled: !locked
        opacity: locked ? 0.45 : 1
        x: centre_x - 7
        y: centre_y - 7
        room_start: 0
        room_end: overlays.width  // qmllint disable unqualified
        step: 5
        unit: " %"
        value_by_callback: true
        onCommitted: overlays.commit()  // qmllint disable unqualified
    }

    Loader {
        objectName: "size_measure"
        active: overlays.ready && overlays.measure === 3
        // qmllint disable unqualified
        sourceComponent: Handle {
            label: StageTexts.size_label
            keys: ["size_percent"]
            minimum: 50
            maximum: 250
            value: overlays.values.size_percent
            centre_x: overlays.menu.first_x + (overlays.opens_right ? overlays.menu.first_width : 0)
            centre_y: overlays.content_top + overlays.menu.first_height
            drag_factor: overlays.values.size_percent * (overlays.opens_right ? 1 : -1)
                         / Math.max(overlays.menu.first_width - overlays.fixed_width_part, 1)
            onValue_requested: v => overlays.values.size_percent = v
        }
        // qmllint enable unqualified
    }
    Loader {
        objectName: "icon_size_measure"
        active: overlays.ready && overlays.measure === 4
        // qmllint disable unqualified
        sourceComponent: Handle {
            label: StageTexts.icon_size_label
            keys: ["icon_size_percent"]
            minimum: 50
            maximum: 200
            show_value: false
            value: overlays.values.icon_size_percent
            centre_x: overlays.rtl
                ? overlays.menu.first_x + overlays.menu.first_width - overlays.fixed_width_part - 16 * overlays.menu.icon_factor
                : overlays.menu.first_x + 16 + 16 * overlays.menu.icon_factor
            centre_y: overlays.content_top + overlays.menu.head + 4 + overlays.menu.row_height / 2
            drag_factor: (overlays.rtl ? -100 : 100) / (16 * overlays.s)
            onValue_requested: v => overlays.values.icon_size_percent = v
        }
        // qmllint enable unqualified
    }
    Loader {
        objectName: "row_height_measure"
        active: overlays.ready && overlays.measure === 5 && !overlays.touch_rows
        // qmllint disable unqualified
        sourceComponent: Handle {
            label: StageTexts.row_height_label
            keys: ["row_height_percent"]
            minimum: 70
            maximum: 200
            vertical: true
            value: overlays.values.row_height_percent
            centre_x: overlays.menu.first_x + overlays.menu.first_width / 2
            centre_y: overlays.content_top + overlays.menu.head + 4 + overlays.menu.row_height
            drag_factor: 100 / (24 * overlays.s)
            onValue_requested: v => overlays.values.row_height_percent = v
        }
        // qmllint enable unqualified
    }
    Loader {
        objectName: "height_measure"
        active: overlays.ready && (overlays.measure === 6 || overlays.measure === 7)
        // qmllint disable unqualified
        sourceComponent: Handle {
            readonly property bool maximum_height: overlays.measure === 6
            label: maximum_height ? StageTexts.maximum_height_label : StageTexts.minimum_height_label
            keys: [maximum_height ? "height_max_percent" : "height_min_percent"]
            minimum: maximum_height ? 20 : 0
            maximum: 100
            vertical: true
            value: maximum_height ? overlays.values.height_max_percent : overlays.values.height_min_percent
            centre_x: overlays.menu.first_x + overlays.menu.first_width / 2
            centre_y: overlays.content_top + overlays.height_demo_px
            drag_factor: 100 / Math.max(overlays.screen_span, 1)
            onValue_requested: v => {
                if (maximum_height) overlays.values.height_max_percent = v
                else overlays.values.height_min_percent = v
            }
        }
        // qmllint enable unqualified
    }
    Loader {
        objectName: "height_guide"
        active: overlays.ready && (overlays.measure === 6 || overlays.measure === 7)
        // qmllint disable unqualified
        sourceComponent: StageDashedLine {
            x: 4
            y: overlays.content_top + overlays.height_demo_px - 2
            length: overlays.width - 8
        }
        // qmllint enable unqualified
    }
    Loader {
        objectName: "width_measure"
        active: overlays.ready && (overlays.measure === 8 || overlays.measure === 9)
        // qmllint disable unqualified
        sourceComponent: Handle {
            readonly property bool maximum_width: overlays.measure === 8
            label: maximum_width ? StageTexts.width_label : StageTexts.minimum_width_label
            keys: [maximum_width ? "width_max_percent" : "width_min_percent"]
            minimum: 50
            maximum: 300
            bubble_leading: !overlays.opens_right
            value: maximum_width ? overlays.values.width_max_percent : overlays.values.width_min_percent
            centre_x: overlays.width_handle_x
            centre_y: overlays.content_top + overlays.menu.head / 2
            drag_factor: (overlays.opens_right ? 1 : -1) / Math.max(overlays.menu.sample_scale, 0.01)
            onValue_requested: v => {
                if (maximum_width) overlays.values.width_max_percent = v
                else overlays.values.width_min_percent = v
            }
        }
        // qmllint enable unqualified
    }
    Loader {
        objectName: "width_guide"
        active: overlays.ready && (overlays.measure === 8 || overlays.measure === 9)
        // qmllint disable unqualified
        sourceComponent: StageDashedLine {
            vertical: true
            x: overlays.width_handle_x - 2
            y: overlays.content_top - 16
            length: overlays.menu.first_height + 32
        }
        // qmllint enable unqualified
    }
    Loader {
        objectName: "gap_measure"
        active: overlays.ready && overlays.measure === 2
        // qmllint disable unqualified
        sourceComponent: Handle {
            label: overlays.overlapping ? StageTexts.offset_label : StageTexts.gap_label
            keys: ["appear_next_to_previous_menu", "overlapping_offset_pixels", "submenu_gap_pixels"]
            minimum: 20
            maximum: overlays.column_px * overlays.column_count + 20
            step: 1
            unit: " px"
            value: overlays.gap_handle_value
            shown_text: StageMeasures.value_text(overlays.overlapping ? overlays.values.overlapping_offset_pixels
                                                                      : overlays.values.submenu_gap_pixels, " px")
            centre_x: overlays.menu.second_x + overlays.menu.second_width / 2
            centre_y: overlays.menu.second_y + 8
            drag_factor: (overlays.menu.second_goes_right ? 1 : -1)
                         / Math.max((overlays.width - 36) / 600 * overlays.s, 0.01)
            onValue_requested: v => overlays.request_gap(v)
        }
        // qmllint enable unqualified
    }
}
