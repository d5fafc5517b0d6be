import QtQuick
import Korvelin

// The colour target over one arrow of the sample scroll bar; the top one carries the pressed
// arrow's parts while one of them is pointed at.
ColourTarget {
    id: target

    property bool lower: false
    property StageScrollBarBase bar: null
    readonly property StageScrollBarBase scroll: bar
    readonly property int pointed: scroll ? scroll.level.pointed_part : -2

    part_index: lower ? 11 : (pointed === 12 || pointed === 13 ? pointed : 11)
    y: lower && scroll ? scroll.bar_height - scroll.arrow_length : 0
    width: scroll ? scroll.w : 0
    height: scroll ? scroll.arrow_length : 0
    onPicked: (index) => { if (target.scroll) target.scroll.level.colour_part_clicked(index) }
}
