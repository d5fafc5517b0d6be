import QtQuick

// The square part of a menu row (its icon cell): at the row's start, centred vertically.
Item {
    property real size: 0
    x: 0
    y: parent ? (parent.height - height) / 2 : 0
    width: size
    height: size
}
