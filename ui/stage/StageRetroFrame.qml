import QtQuick
import Korvelin

// The retro style's raised edge around a sample level: the menu level's own frame.
Item {
    id: frame

    property StageMenuLevelBase level: null
    objectName: "stage_retro_frame"

    width: level.level_width
    height: level.level_height

    LevelBevelFrame {
        level_width: frame.level.level_width
        level_height: frame.level.level_height
    }
}
