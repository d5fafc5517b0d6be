import QtQuick
import Korvelin.App

// The line an empty or unreadable folder shows in place of its entries.
Text {
    property LevelBodyBase body: null

    objectName: "status_line"

    x: Look.border_width - 1
    y: body.notice_y
    width: body.level_width - 2 * (Look.border_width - 1)
    height: body.base_row_height
    text: body.level.status_text
    textFormat: Text.PlainText
    color: Theme.secondary_text
    horizontalAlignment: Text.AlignHCenter
    verticalAlignment: Text.AlignVCenter
    elide: Text.ElideRight
    Accessible.role: Accessible.StaticText
    Accessible.name: text
}
