import QtQuick
import Korvelin.App

// A screen reader's button over the note's dismiss badge while the keys are on it.
Item {
    property LevelViewBase level: null
    property LevelBodyBase body: null
    readonly property int item_index: body.entry_count + 1

    x: Look.right_to_left ? body.footer_offset_x - body.badge_width : body.footer_offset_x + body.footer_width
    y: body.footer_offset_y
    width: body.badge_width
    height: body.footer_height
    Accessible.role: Accessible.Button
    Accessible.name: LevelParts.dismiss_label(UiContext.language)
    Accessible.onPressAction: level.notice_dismissed(level.level_index)
}
