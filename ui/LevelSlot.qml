import QtQuick

// One level's place in the menu window: the window's level repeater makes a slot for each level
// record, the slot its view. While the start prepares the first opening (the window model's
// levels_incubated) the view is made in steps over several turns of the event loop; every other
// time at once. A file of its own: Qt 6.4's Loader refuses the window's bound components.
Loader {
    id: slot
    required property int index
    required property var model
    // The menu window, whose values and callbacks the view takes.
    required property var win

    asynchronous: win.window_model.levels_incubated
    onLoaded: win.levels_revision++

    // By its URL, so that the window's types do not include the view's.
    Component.onCompleted: setSource(Qt.resolvedUrl("LevelSlotView.qml"), { slot: slot })
}
