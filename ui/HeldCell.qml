import QtQuick

// A cell of a layout that comes and goes, made inside a holder that stays: Qt 6.4 lays out a
// changed layout that is resized before its own polish with the children it listed, a destroyed
// one among them. The holder takes its size from the item it was handed: a window made over
// several turns counts the item before itemAt() gives it.
Item {
    id: holder
    // Whether the cell is made.
    property bool shown: false
    property Component cell: null
    property Item made: null
    visible: cells.count > 0
    implicitWidth: made ? made.implicitWidth : 0
    implicitHeight: made ? made.implicitHeight : 0

    Repeater {
        id: cells
        model: holder.shown ? 1 : 0
        delegate: holder.cell
        onItemAdded: (index, item) => holder.made = item
        onItemRemoved: holder.made = null
    }
}
