pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls

// A drop-down of the dialogs, on a list of texts. Its entries take their colours from the box
// itself: those the style makes keep the text colour they were made with while the list stays
// open, white on a list turned light when the desktop switches its scheme.
ComboBox {
    id: box

    // A row that opens or scrolls under the pointer at rest does not take the keys' highlight:
    // only the row the pointer moved onto hovers.
    StillPointer {
        id: still
    }
    Connections {
        target: box.popup
        function onAboutToShow() {
            still.forget()
        }
    }

    delegate: MenuItem {
        id: entry
        required property int index
        required property var modelData

        width: ListView.view.width
        text: modelData
        font.weight: box.currentIndex === index ? Font.DemiBold : Font.Normal
        highlighted: box.highlightedIndex === index
        hoverEnabled: box.hoverEnabled && still.row === index
        palette.text: box.palette.text
        palette.highlight: box.palette.highlight
        palette.highlightedText: box.palette.highlightedText

        HoverHandler {
            enabled: box.hoverEnabled
            onPointChanged: if (hovered) still.at(entry.index, point.scenePosition)
            onHoveredChanged: if (!hovered) still.left(entry.index)
        }
    }
}
