import QtQuick
import Korvelin

// The colour target over a sample level's body below its header: the area behind the items.
ColourTarget {
    property StageMenuLevelBase level: null
    objectName: "stage_background_target"

    part_index: 0
    y: level.header_height
    width: level.level_width
    height: level.level_height - level.header_height
    onPicked: (index) => level.colour_part_clicked(index)
}
