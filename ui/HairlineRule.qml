import QtQuick
import Korvelin.App

// A line one device pixel thick, or the whole number of device pixels of the scale.
Rectangle {
    property real scale_factor: 1
    readonly property real thickness: RowPictures.hairline(scale_factor)
    height: thickness
}
