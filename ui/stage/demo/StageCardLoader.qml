import QtQuick

// A demo's copy of a dialog, loaded by its URL: the toolkit's controls the copies are built of
// are not among the settings window's types. They load on the engine's thread once a demo that
// may show the copy plays, before the copy's turn comes.
Loader {
    id: loader

    // The demo the copy takes its values from.
    required property Item demo_item
    required property url card_url
    // The demo plays and may show the copy.
    property bool possible: false
    property Component card_type: null

    function load_card_type() {
        if (possible && !card_type) card_type = Qt.createComponent(card_url, Component.Asynchronous, loader)
    }
    onPossibleChanged: load_card_type()
    Component.onCompleted: {
        setSource(card_url, { demo: demo_item })
        load_card_type()
    }
}
