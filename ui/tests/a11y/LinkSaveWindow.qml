import QtQuick
import Korvelin
import Korvelin.App

// The link save dialog with a name taken by another address and the same link in another menu
// folder, for the screen-reader check. Its answers are logged; the site icon's fetch runs until
// the icon is chosen.
LinkSaveDialog {
    visible: true
    body: LinkDialogModel {
        link_name: "Artikel"
        address_text: "https://links.example/artikel"
        full_address: "https://links.example/artikel"
        targets: ["Schreibtisch", "Anderer Ordner …"]
        twin_kind: 2
        twin_name: "Artikel"
        elsewhere_folder: "Arbeit"
        elsewhere_name: "Doku"
        icon_loading: true
        onName_edited: text => console.info("name " + text)
        onSave: console.info("save")
        onReplace: console.info("replace")
        onKeep_both: console.info("keep_both")
        onCancel: console.info("cancel")
        onChoose_icon: {
            console.info("choose_icon")
            icon_loading = false
        }
        onReload_icon: console.info("reload_icon")
    }
}
