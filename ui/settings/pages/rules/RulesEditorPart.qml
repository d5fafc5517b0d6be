import QtQuick

// One place of the rules editor's column: its part exists only while `shown`, is as wide as
// the place and as high as it asks to be; while absent the column gives it no room or gap.
Loader {
    id: place
    property bool shown: false

    active: shown
    visible: shown
    height: item ? (item as Item).implicitHeight : 0
}
