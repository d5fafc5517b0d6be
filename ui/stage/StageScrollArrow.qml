import QtQuick
import Korvelin
import Korvelin.App

// One arrow cell of the sample scroll bar; it fades in with the bar's width and shows pressed
// while its zone is held or its pressed colour is pointed at.
Item {
    id: arrow

    property bool lower: false
    property StageScrollBarBase bar: null
    readonly property StageScrollBarBase scroll: bar
    readonly property real w: scroll ? scroll.w : 0
    readonly property bool pressed: scroll !== null && scroll.shown_zone === (lower ? 2 : 1)

    opacity: scroll ? scroll.active_progress : 0
    y: lower && scroll ? scroll.bar_height - w : 0
    width: w
    height: w

    Item {
        width: 0
        height: 0
        clip: !(arrow.scroll && arrow.scroll.level.scroll_bar_arrows && arrow.scroll.active_progress > 0)

        Rectangle {
            objectName: arrow.lower ? "bottom_arrow_cell" : "top_arrow_cell"
            width: arrow.w
            height: arrow.w
            color: arrow.pressed ? Theme.scroll_arrow_cell_pressed : "transparent"
        }
        Image {
            x: 4 * arrow.w / 15
            y: 11 * arrow.w / 30
            width: 7 * arrow.w / 15
            height: 4 * arrow.w / 15
            readonly property color colour: arrow.pressed ? Theme.scroll_arrow_pressed : Theme.scroll_arrow
            source: width <= 0 ? "" : RowPictures.path_box_source(arrow.lower ? "M 0 0 L 7 0 L 3.5 4 Z" : "M 0 4 L 3.5 0 L 7 4 Z",
                                                                   7, 4, colour, 0, colour)
            sourceSize.width: Math.max(1, Math.round(width * 2))
            sourceSize.height: Math.max(1, Math.round(height * 2))
        }
    }
}
