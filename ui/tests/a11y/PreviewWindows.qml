import QtQuick
import Korvelin
import Korvelin.App

// Two preview windows for the screen-reader check: an audio file with its media controls and
// facts, and a cut text with its copy button. What their buttons raise is logged.
QtObject {
    id: windows

    property ListModel facts: ListModel {
        ListElement { key: 6; text: "Die Band" }
    }
    property ListModel rows: ListModel {
        ListElement { text: "erste Zeile" }
        ListElement { text: "zweite Zeile" }
    }

    property PreviewWindow media: PreviewWindow {
        visible: true
        preview: PreviewModel {
            entry_name: "Aufnahme.mp3"
            kind: 4
            media_shown: true
            media_time_text: "0:00 / 0:00"
            open_with_text: "Spieler"
            location_text: "/home/anna"
            facts: windows.facts
            onPlay_toggled: {
                playing = !playing
                console.info("play " + playing)
            }
            onClose_requested: console.info("close media")
            onOpen_requested: console.info("open")
        }
    }

    property PreviewWindow text: PreviewWindow {
        visible: true
        x: 500
        preview: PreviewModel {
            entry_name: "notizen.txt"
            kind: 2
            view_mode: 2
            cut_line_limit: 1000
            text_rows: windows.rows
            onCopy_text_requested: console.info("copy")
            onClose_requested: console.info("close text")
        }
    }
}
