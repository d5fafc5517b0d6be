import QtQuick
import Korvelin.App

// A line of text that screen readers read out as it is shown.
Text {
    textFormat: Text.PlainText
    color: DesktopPalette.window_text
    Accessible.role: Accessible.StaticText
    Accessible.name: text
}
