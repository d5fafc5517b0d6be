import QtQuick
import QtQuick.Layouts

// The media player's pause sign: two bars of 3 × 12 px, 4 px apart.
RowLayout {
    property color colour: "black"
    width: 10
    height: 12
    spacing: 4
    Rectangle { Layout.fillWidth: true; Layout.fillHeight: true; Layout.minimumWidth: 0; color: parent.colour }
    Rectangle { Layout.fillWidth: true; Layout.fillHeight: true; Layout.minimumWidth: 0; color: parent.colour }
}
