import QtQuick
import QtTest
import Korvelin
import Korvelin.App

TestCase {
    name: "Look"

    Component {
        id: sample
        Item {
            width: 200
            height: 20
            LayoutMirroring.enabled: Look.right_to_left
            LayoutMirroring.childrenInherit: true
            property alias first: first
            property alias second: second
            Row {
                anchors.left: parent.left
                Rectangle { id: first; width: 40; height: 20 }
                Rectangle { id: second; width: 60; height: 20 }
            }
        }
    }

    function cleanup() { Look.right_to_left = false }

    function test_right_to_left_mirrors_the_layout() {
        const item = createTemporaryObject(sample, null)
        compare(item.first.mapToItem(item, 0, 0).x, 0)
        Look.right_to_left = true
        // The row now starts at the right edge and places its first child rightmost.
        const firstInItem = item.first.mapToItem(item, 0, 0).x
        const secondInItem = item.second.mapToItem(item, 0, 0).x
        verify(firstInItem > secondInItem, "first child must sit right of the second")
        compare(firstInItem + item.first.width, item.width)
    }

    Component {
        id: programWindow
        ProgramWindow {
            visible: true
            width: 200
            height: 20
            property alias first: first
            Row {
                anchors.left: parent.left
                Rectangle { id: first; width: 40; height: 20 }
            }
        }
    }

    // Every program window mirrors its content for a right-to-left language.
    function test_program_window_mirrors_its_content() {
        const win = createTemporaryObject(programWindow, null)
        tryCompare(win.contentItem, "width", 200)
        compare(win.first.mapToItem(win.contentItem, 0, 0).x, 0)
        Look.right_to_left = true
        compare(win.first.mapToItem(win.contentItem, 0, 0).x, 160)
    }
}
