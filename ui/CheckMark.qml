import QtQuick
import Korvelin.App

// The check mark of a chosen row: 12 x 12 px, one pixel in from its holder's corner.
Text {
    x: 1
    y: 1
    width: 12
    height: 12
    text: "\u2713"
    font.pixelSize: 12
    horizontalAlignment: Text.AlignHCenter
    verticalAlignment: Text.AlignVCenter
    color: DesktopPalette.accent
    Accessible.ignored: true
}
