import QtQuick
import Korvelin.App

// The cross at the end of the footer that dismisses the level's note.
Item {
    id: badge

    property LevelBodyBase body: null
    readonly property LevelViewBase level: body.level
    readonly property bool focused: body.focus_row === 2

    x: Look.right_to_left ? body.footer_left : body.footer_right - body.badge_width
    y: 0
    width: body.badge_width
    height: body.footer_height

    function dismiss() { level.notice_dismissed(level.level_index) }

    Item {
        visible: !badge.focused
        anchors.fill: parent
        Accessible.role: Accessible.Button
        Accessible.name: LevelParts.dismiss_label(UiContext.language)
        Accessible.onPressAction: badge.dismiss()
    }
    Rectangle {
        visible: badge.focused
        anchors.fill: parent
        color: "transparent"
        border.width: 1
        border.color: Theme.accent
        radius: 3
    }
    Canvas {
        id: cross
        x: (badge.width - 8) / 2
        y: (badge.height - 8) / 2
        width: 8
        height: 8
        readonly property color stroke: area.containsMouse || area.pressed ? Theme.accent : Theme.secondary_text
        onStrokeChanged: requestPaint()
        onPaint: {
            const ctx = getContext("2d")
            ctx.reset()
            ctx.scale(width / 10, height / 10)
            ctx.lineWidth = 1.5
            ctx.lineCap = "round"
            ctx.strokeStyle = stroke
            ctx.beginPath()
            ctx.moveTo(1.5, 1.5); ctx.lineTo(8.5, 8.5)
            ctx.moveTo(8.5, 1.5); ctx.lineTo(1.5, 8.5)
            ctx.stroke()
        }
    }
    MouseArea {
        id: area
        anchors.fill: parent
        hoverEnabled: true
        onClicked: badge.dismiss()
    }
}
