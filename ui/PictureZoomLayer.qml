import QtQuick
import Korvelin.App

// Over a picture of known size: a double click, or Control and the wheel, zooms around the
// pointer, measured from the picture area's visible corner.
MouseArea {
    id: layer

    required property PreviewModel preview

    onDoubleClicked: (mouse) => layer.preview.zoom_toggle_requested(mouse.x + layer.preview.picture_viewport_x,
                                                                     mouse.y + layer.preview.picture_viewport_y)
    onWheel: (wheel) => {
        if (!(wheel.modifiers & Qt.ControlModifier)) {
            wheel.accepted = false
            return
        }
        wheel.accepted = true
        // A notch is 120 eighths of a degree, the 60 px of one step.
        layer.preview.zoom_wheel(wheel.angleDelta.y / 120, wheel.x + layer.preview.picture_viewport_x,
                                 wheel.y + layer.preview.picture_viewport_y)
    }
}
