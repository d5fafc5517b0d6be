import QtQuick
import QtQuick.Window
import Korvelin

// What the sample scroll bar is apart from its elements: its lengths, the thumb's place and
// width on whole device pixels, the zone held and the simulated scroll offset. Its arrows and
// colour targets read it typed; StageScrollBar adds the elements and the pointer handling.
Item {
    id: bar

    property StageMenuLevelBase level: null

    readonly property real w: level.scroll_column_width - 4
    readonly property real arrow_length: level.scroll_bar_arrows ? w : 0
    readonly property real bar_height: level.level_height - level.header_height - 8
    readonly property real track_length: Math.max(bar_height - 2 * arrow_length, 0)
    readonly property real thumb_length: Math.min(track_length,
        Math.max(56, track_length * 0.8 * bar_height / Math.max(1.8 * bar_height, 1)))
    property real offset: 0.1 * bar_height
    readonly property real thumb_y: bar_height <= 0 ? arrow_length
        : arrow_length + (offset / bar_height) * (track_length - thumb_length)
    readonly property real scale_factor: Screen.devicePixelRatio > 0 ? Screen.devicePixelRatio : 1
    readonly property int line_width: Math.max(1, round_away(w * scale_factor / 8))
    readonly property real thumb_width: (line_width + active_progress * 2
        * Math.max(0, round_away(scale_factor * (3 * w / 8 - line_width / scale_factor) / 2))) / scale_factor
    readonly property real thumb_x: (Math.floor(scale_factor * (w - line_width / scale_factor) / 2)
        + line_width / 2) / scale_factor - thumb_width / 2
    // 0 idle, 1 top arrow, 2 bottom arrow, 3 track above the thumb, 4 below it, 5 thumb held.
    property int zone: 0
    readonly property int shown_zone: zone > 0 ? zone
        : (level.pointed_part === 12 || level.pointed_part === 13) ? 1 : level.pointed_part === 16 ? 5 : 0
    readonly property bool active: hovered || shown_zone > 0 || level.colour_targets || level.scroll_bar_active
    property real active_progress: active ? 1 : 0
    property int repeat_count: 0
    property real drag_offset: 0
    property real drag_y: 0
    property real drag_height: 0
    property real pointer_y: 0
    // Set by the bar's touch area.
    property bool hovered: false

    function round_away(value) { return value < 0 ? -Math.round(-value) : Math.round(value) }
    function scroll_by(d) {
        const next = offset + d
        offset = isNaN(next) ? bar_height : Math.max(0, Math.min(bar_height, next))
    }

}
