import QtQuick
import QtQuick.Layouts

// Takes the found-files list's place when nothing was found: it only stretches.
Item {
    Layout.fillWidth: true
    Layout.fillHeight: true
    Layout.minimumHeight: 0
    Layout.preferredHeight: 0
}
