import QtQuick

// A loader whose item, once wanted, stays made and is only hidden while it is not: a part that
// comes and goes with a search is then made once, not at each search's first letter and clearing.
// It latches instead of binding `active` to its own item, which would loop.
Loader {
    property bool wanted: false
    active: false
    visible: wanted
    onWantedChanged: if (wanted) active = true
    Component.onCompleted: if (wanted) active = true
}
