import QtQuick
import QtQuick.Controls
import QtQuick.Layouts

// A number set by a slider: its title, the value as text, and the slider, which screen readers
// can step down, step up or set to a value.
RowLayout {
    id: row

    property alias title: titleText.text
    property alias valueText: valueLabel.text
    property alias from: slider.from
    property alias to: slider.to
    property alias stepSize: slider.stepSize
    property alias value: slider.value
    // The user moved the slider to a new value.
    signal moved(real value)

    spacing: 8

    TextPart {
        id: titleText
    }

    Slider {
        id: slider
        Layout.fillWidth: true
        onMoved: row.moved(slider.value)
        Accessible.role: Accessible.Slider
        Accessible.name: titleText.text
        Accessible.onDecreaseAction: {
            slider.decrease()
            row.moved(slider.value)
        }
        Accessible.onIncreaseAction: {
            slider.increase()
            row.moved(slider.value)
        }
    }

    TextPart {
        id: valueLabel
    }
}
