import QtQuick

// The inset part of a menu row (its hover and selection fill): the row less its side margins.
Item {
    property real sideMargin: 0
    property real rowHeight: 0
    x: sideMargin
    y: 0
    width: (parent ? parent.width : 0) - 2 * sideMargin
    height: rowHeight
}
