import QtQuick
import Korvelin.App

// A screen reader's button over the footer's note while the keys are on it.
Item {
    property LevelViewBase level: null
    property LevelBodyBase body: null
    readonly property int item_index: body.entry_count

    x: body.footer_offset_x
    y: body.footer_offset_y
    width: body.footer_width
    height: body.footer_height
    Accessible.role: Accessible.Button
    Accessible.name: Texts.spoken(level.notice_text)
    Accessible.onPressAction: level.notice_action(level.level_index)
}
