import QtQuick
import Korvelin

// The colour target over a sample level's notice line: the colour of warnings.
ColourTarget {
    property StageMenuLevelBase level: null
    objectName: "stage_notice_target"

    part_index: 8
    radius: 5
    x: 10
    y: level.header_height + 4 + level.list_height
    width: level.level_width - 20
    height: 34
    onPicked: (index) => level.colour_part_clicked(index)
}
