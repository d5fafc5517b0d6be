import QtQuick
import Korvelin

// The colour targets over the sample scroll bar: track, thumb and, with arrows, each arrow.
// The thumb and the top arrow carry the dragged and pressed parts while those are pointed at.
Item {
    id: targets

    property StageScrollBarBase bar: null
    readonly property StageScrollBarBase scroll: bar

    width: scroll ? scroll.w : 0
    height: scroll ? Math.max(scroll.bar_height, 0) : 0

    ColourTarget {
        objectName: "track_target"
        part_index: 14
        y: targets.scroll ? targets.scroll.arrow_length : 0
        width: targets.width
        height: targets.scroll ? targets.scroll.bar_height - 2 * targets.scroll.arrow_length : 0
        onPicked: (index) => targets.scroll.level.colour_part_clicked(index)
    }
    ColourTarget {
        objectName: "thumb_target"
        part_index: targets.scroll && targets.scroll.level.pointed_part === 16 ? 16 : 15
        y: targets.scroll ? targets.scroll.thumb_y : 0
        width: targets.width
        height: targets.scroll ? targets.scroll.thumb_length : 0
        radius: targets.width / 2
        onPicked: (index) => targets.scroll.level.colour_part_clicked(index)
    }
    Repeater {
        model: targets.scroll && targets.scroll.level.scroll_bar_arrows ? [false, true] : []
        // qmllint disable unqualified
        StageArrowTarget {
            required property bool modelData
            lower: modelData
            bar: targets.bar
        }
        // qmllint enable unqualified
    }
}
