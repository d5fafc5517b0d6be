pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Korvelin.App

// The members of a previewed archive, in the archive's order, 24 px a row.
Item {
    id: view

    required property PreviewModel preview
    readonly property alias list: list

    Accessible.role: Accessible.List

    Text {
        id: dots
        visible: false
        font.pixelSize: 14
        text: "…"
    }

    ListView {
        id: list
        objectName: "listingList"
        x: 2
        y: 2
        width: Math.max(view.width - 4, 0)
        height: Math.max(view.height - 4, 0)
        clip: true
        model: view.preview.listing
        reuseItems: true
        boundsBehavior: Flickable.StopAtBounds
        activeFocusOnTab: false
        delegate: ListingRow {
            width: list.width
            dots_width: dots.implicitWidth
        }
        ScrollBar.vertical: PreviewScrollBar {
            objectName: "verticalBar"
            parent: view
            x: view.width - width
            height: view.height
        }
        ScrollBar.horizontal: PreviewScrollBar {
            objectName: "horizontalBar"
            parent: view
            y: view.height - height
            width: view.width
        }
    }
}
