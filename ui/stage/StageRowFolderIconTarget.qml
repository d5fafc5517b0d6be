import QtQuick
import Korvelin

// The colour target over a sample folder's icon: folders without an icon of their own.
ColourTarget {
    objectName: "row_folder_icon_target"
    part_index: 7
    radius: 5
}
