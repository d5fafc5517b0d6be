import QtQuick
import Korvelin

// The colour target over the line under a sample level's header.
ColourTarget {
    property StageMenuLevelBase level: null
    objectName: "stage_separator_target"

    part_index: 5
    radius: 3
    x: 10
    y: level.header_height - 4
    width: level.level_width - 20
    height: 7
    onPicked: (index) => level.colour_part_clicked(index)
}
