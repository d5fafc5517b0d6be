import QtQuick
import Korvelin
import Korvelin.App

// The colour target over a sample row's highlight: the open folder's row (the held folder's
// frame while that colour is pointed at) or the selected row (its click border while that is
// pointed at, else the accent).
ColourTarget {
    objectName: "row_state_target"
    property int row_state: 0
    property int pointed: -2

    part_index: row_state === 1 ? (pointed === 10 ? 10 : 6) : (pointed === 9 ? 9 : -1)
    radius: Theme.retro_style ? 0 : 8
}
