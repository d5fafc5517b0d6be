import QtQml

// The pointer over the rows of a list, told in points of one item: a row it moves onto takes the
// highlight, one that comes under it at rest does not, as the list opens over it or the keys or
// the wheel scroll it, so that Return chooses what the keys chose.
QtObject {
    id: pointer
    // Where the pointer was last seen, and the row it came onto.
    property point seen: Qt.point(NaN, NaN)
    property int row: -1

    signal moved_onto(int row)

    // The first report is where the pointer rests: the list came to it.
    function at(index, point) {
        const known = !isNaN(pointer.seen.x)
        // A row's own mapping may differ in the last bits.
        const moved = !(Math.abs(point.x - pointer.seen.x) < 0.01 && Math.abs(point.y - pointer.seen.y) < 0.01)
        pointer.seen = point
        if (!known || !moved || index === pointer.row) return
        pointer.row = index
        pointer.moved_onto(index)
    }
    // A list shown anew: where the pointer rests is not known yet.
    function forget() {
        pointer.seen = Qt.point(NaN, NaN)
        pointer.row = -1
    }
    // Back on a row it left, the pointer takes the highlight again.
    function left(index) {
        if (index === pointer.row) pointer.row = -1
    }
}
