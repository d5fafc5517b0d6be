import QtQuick
import Korvelin

// The colour target over a sample row's name: the colour of the item names.
ColourTarget {
    objectName: "row_name_target"
    part_index: 1
    radius: 4
}
