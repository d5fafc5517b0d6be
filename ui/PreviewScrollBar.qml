import QtQuick
import QtQuick.Controls

// A scroll bar of the preview's lists: the toolkit's own, there only while its direction has
// more content than view.
ScrollBar {
    policy: ScrollBar.AsNeeded
    visible: size < 1
}
