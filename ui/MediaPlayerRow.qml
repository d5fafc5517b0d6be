pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Korvelin.App

// The controls of an audio or video preview: play or pause, the timeline, the time, the
// volume. It plays nothing itself; it shows the window's media state and reports the user's
// actions.
RowLayout {
    id: player

    required property PreviewModel preview
    readonly property color ink: Look.dark ? "#ffffff" : "#1a1a1a"
    readonly property color muted_ink: Look.dark ? "#a0ffffff" : "#90000000"

    spacing: 8
    height: 30

    // The timeline's value has reached the logic through media_position already.
    function seek_now() {
        player.preview.seek_requested(timeline.value)
    }

    Item {
        id: play
        objectName: "playButton"
        Layout.preferredWidth: 30
        Layout.minimumWidth: 30
        Layout.maximumWidth: 30
        Layout.preferredHeight: 30
        Rectangle {
            width: 30
            height: 30
            radius: 15
            color: play_area.containsMouse ? (Look.dark ? "#14ffffff" : "#0d000000") : "transparent"
        }
        Item {
            objectName: "playTriangle"
            x: 8
            y: 8
            width: player.preview.playing ? 0 : 14
            height: player.preview.playing ? 0 : 14
            clip: true
            // The 11 × 13 triangle at (9.5, 8.5) of the button.
            PathIcon {
                width: 14
                height: 14
                commands: "M 1.5 0.5 L 12.5 7 L 1.5 13.5 Z"
                stroke_colour: "transparent"
                stroke: 0
                fill: player.ink
            }
        }
        Repeater {
            model: player.preview.playing ? 1 : 0
            delegate: PauseIcon {
                objectName: "pauseIcon"
                x: 10
                y: 9
                colour: player.ink
            }
        }
        MouseArea {
            id: play_area
            width: 30
            height: 30
            hoverEnabled: true
            onClicked: player.preview.play_toggled()
        }
        Accessible.role: Accessible.Button
        Accessible.name: player.preview.playing ? Texts.preview_pause : Texts.preview_play
        Accessible.onPressAction: player.preview.play_toggled()
    }
    Slider {
        id: timeline
        objectName: "timeline"
        Layout.fillWidth: true
        Layout.minimumWidth: 0
        Layout.preferredHeight: 30
        from: 0
        to: Math.max(player.preview.media_duration, 1)
        stepSize: 5
        value: player.preview.media_position
        enabled: player.preview.media_duration > 0
        onMoved: player.preview.media_position = value
        onPressedChanged: if (!pressed) player.seek_now()
        Accessible.name: Texts.preview_timeline
        Accessible.onIncreaseAction: {
            increase()
            player.preview.media_position = value
            player.seek_now()
        }
        Accessible.onDecreaseAction: {
            decrease()
            player.preview.media_position = value
            player.seek_now()
        }
    }
    Text {
        objectName: "timeText"
        Layout.preferredHeight: 30
        font.pixelSize: 14
        verticalAlignment: Text.AlignVCenter
        color: player.muted_ink
        text: player.preview.media_time_text
        textFormat: Text.PlainText
        Accessible.role: Accessible.StaticText
        Accessible.name: text
    }
    Item {
        Layout.preferredWidth: 14
        Layout.minimumWidth: 14
        Layout.maximumWidth: 14
        Layout.preferredHeight: 30
        // The 14 × 12 speaker and its two waves, at y 9.
        PathIcon {
            objectName: "speaker"
            y: 8
            width: 14
            height: 14
            commands: "M 0 5 L 3 5 L 8 1 L 8 13 L 3 9 L 0 9 Z M 10 4 L 11 4 L 11 10 L 10 10 Z M 12.5 2 L 13.5 2 L 13.5 12 L 12.5 12 Z"
            stroke_colour: "transparent"
            stroke: 0
            fill: player.muted_ink
        }
    }
    Slider {
        id: volume
        objectName: "volume"
        Layout.preferredWidth: 72
        Layout.minimumWidth: 72
        Layout.maximumWidth: 72
        Layout.preferredHeight: 30
        from: 0
        to: 1
        stepSize: 0.1
        value: player.preview.volume
        onValueChanged: {
            if (player.preview.volume !== value)
                player.preview.volume = value
            player.preview.volume_changed(value)
        }
        Accessible.name: Texts.preview_volume
        Accessible.onIncreaseAction: increase()
        Accessible.onDecreaseAction: decrease()
    }
}
