import QtQuick
import Korvelin
import Korvelin.App

// Every widget of the settings window in its states, for the reference pictures and the
// screen-reader walk. The globals say: "sort" is pinned by the policy, another menu is edited,
// which sets "show_tray_icon" itself and cannot set "autostart".
Rectangle {
    id: gallery

    width: 980
    height: 700
    color: Look.dark ? "#1e1e1e" : "#ececec"

    // What a user's action reached, for the screen-reader window's log.
    signal acted(string line)

    property var folder_rows: [
        { title: "Projekte", detail: "~/Projekte · mit Unterordnern", icon: null, icon_loaded: false },
        { title: "Dokumente", detail: "~/Dokumente", icon: null, icon_loaded: false },
        { title: "Musik", detail: "~/Musik · nur Dateien · nur bei Suche", icon: null, icon_loaded: false }
    ]

    // The lists of one edited menu and the policy, as the settings window writes them.
    function set_globals() {
        PolicyLocks.locked_keys = " sort "
        EditedMenu.editing_other_menu = true
        EditedMenu.per_menu_keys = " show_tray_icon sort glass_style size_percent root_name title_mode "
        EditedMenu.menu_keys = " show_tray_icon "
        SettingsTarget.highlighted_keys = " glass_style "
        ColourPartNames.pointed_part = 4
    }

    // The drop-down's list and the colour picker, open.
    function open_popups() {
        popup_dropdown.open_list()
        picker.load("#3b82f6")
        picker.open()
    }

    function clear_globals() {
        PolicyLocks.locked_keys = ""
        EditedMenu.editing_other_menu = false
        EditedMenu.per_menu_keys = ""
        EditedMenu.menu_keys = ""
        SettingsTarget.highlighted_keys = ""
        SettingsTarget.selected_key = ""
        ColourPartNames.pointed_part = -2
    }

    Column {
        id: first
        x: 16
        y: 16
        width: 300
        spacing: 4

        SettingToggle { objectName: "toggle_off"; width: 300; label: "Symbol in der Leiste"; description: "Zeigt das Symbol"; key: "show_tray_icon"; checked: false; onToggled: gallery.acted("toggled show_tray_icon " + checked) }
        SettingToggle { objectName: "toggle_on"; width: 300; label: "Beim Anmelden starten"; key: "size_percent"; checked: true }
        SettingToggle { objectName: "toggle_disabled"; width: 300; label: "Abgeschaltet"; checked: true; enabled: false }
        SettingToggle { objectName: "toggle_locked"; width: 300; label: "Von der Firma festgelegt"; key: "sort"; checked: true; onToggled: gallery.acted("toggled sort") }
        SettingToggle { objectName: "toggle_global"; width: 300; label: "Nur im Hauptmenü"; key: "autostart" }

        Row {
            spacing: 8
            height: 28
            PushButton { objectName: "push_plain"; text: "Ändern …"; y: 3; onClicked: gallery.acted("pressed Ändern") }
            PushButton { objectName: "push_primary"; text: "Fertig"; primary: true; y: 3 }
            PushButton { objectName: "push_disabled"; text: "Löschen"; enabled: false; y: 3; onClicked: gallery.acted("pressed Löschen") }
            TextButton { objectName: "text_button"; text: "Zurücksetzen"; font_size: 11; y: 6; onClicked: gallery.acted("pressed Zurücksetzen") }
        }

        SettingChoice {
            objectName: "choice_beside"
            width: 300
            height: implicitHeight
            label: "Glas"
            description: "Normal, klar oder milchig"
            key: "glass_style"
            model: ["Normal", "Klar", "Milchglas", "Aus"]
            selected_index: 2
            onSelected: index => gallery.acted("glass " + index)
        }
        SettingChoice {
            objectName: "choice_stacked"
            width: 200
            height: implicitHeight
            label: "Sortierung der Einträge"
            key: "title_mode"
            model: ["Ordner zuerst nach Name", "Nach Datum"]
            selected_index: 0
        }
        SettingChoice {
            objectName: "choice_locked"
            width: 300
            height: implicitHeight
            label: "Sortieren"
            key: "sort"
            model: ["Nach Name", "Nach Datum"]
        }
        SettingTextField {
            objectName: "text_placeholder"
            width: 300
            height: implicitHeight
            label: "Name"
            note: "Leer = Ordnername"
            placeholder: "Ordnername"
            onTextChanged: gallery.acted("name " + text)
        }
        SettingTextField {
            objectName: "text_error"
            width: 300
            height: implicitHeight
            label: "Dateitypen"
            text: "re:(["
            error: "Ungültiger Ausdruck"
            key: "root_name"
        }
        SettingTextField {
            objectName: "text_disabled"
            width: 300
            height: implicitHeight
            label: "Argumente"
            text: "--select"
            enabled: false
        }
        SettingNumber {
            objectName: "number"
            width: 300
            height: implicitHeight
            label: "Größe"
            key: "size_percent"
            minimum: 50
            maximum: 250
            step: 5
            value: 100
            unit: " %"
            onChanged: gallery.acted("size " + value)
        }
        SettingNumber {
            objectName: "number_stacked"
            width: 200
            height: implicitHeight
            label: "Verzögerung beim Öffnen"
            minimum: 0
            maximum: 1000
            step: 10
            value: 250
            unit: " ms"
        }
        SettingNumber {
            objectName: "number_locked"
            width: 300
            height: implicitHeight
            label: "Sortieren"
            key: "sort"
            value: 3
            minimum: 1
            maximum: 6
        }
    }

    Column {
        id: second
        x: 340
        y: 16
        width: 300
        spacing: 6

        Row {
            spacing: 8
            ShortcutPicker { objectName: "shortcut_idle"; label: "Menü öffnen und schließen"; value_text: "Strg+Alt+M"; onActivated: gallery.acted("capture hot key") }
            ShortcutPicker { objectName: "shortcut_capturing"; label: "Kürzel für Links"; value_text: "Keins"; capturing: true }
        }
        SectionHead { objectName: "head_plain"; width: 300; title: "Start"; reset_state: 0 }
        SectionHead { objectName: "head_changed"; width: 300; title: "App-Symbol"; reset_state: 1; onReset_clicked: gallery.acted("reset App-Symbol") }
        SectionHead { objectName: "head_reset"; width: 300; title: "Menü öffnen und schließen, mit einem sehr langen Titel"; reset_state: 2 }
        SectionFooter {
            objectName: "footer"
            width: 300
            height: implicitHeight
            first_line: "Das Bild konnte nicht kopiert werden."
            second_line: "Ohne Symbol öffnet sich das Menü nur über das Tastenkürzel. Die Einstellungen erreichst du dann über das Zahnrad im Menü."
        }
        TabBar {
            objectName: "tabs"
            width: 220
            title: "Erscheinungsbild"
            tabs: ["Automatisch", "Hell", "Dunkel"]
            current_index: 1
            onTab_chosen: index => gallery.acted("theme " + index)
        }
        TabBar {
            objectName: "tabs_narrow"
            width: 228
            title: "Regeln"
            tabs: ["Menü", "Inhalt", "Darstellung", "Namen"]
            current_index: -1
        }
        FolderListEditor {
            objectName: "folders"
            width: 300
            heading: "Zusätzliche Ordner"
            empty_text: "Keine zusätzlichen Ordner"
            extra_button_text: "Anwendungen hinzufügen"
            rows: gallery.folder_rows
            selected_index: 1
            visible_rows: 4
            onRow_chosen: index => gallery.acted("folder " + index)
            onAdd_clicked: gallery.acted("add folder")
            onRemove: index => gallery.acted("remove folder " + index)
        }
        FolderListEditor {
            objectName: "folders_empty"
            width: 300
            heading: "Ordner-Regeln"
            empty_text: "Kein Ordner mit eigenen Regeln"
            rows: []
            visible_rows: 2
        }
    }

    Column {
        x: 664
        y: 16
        width: 300
        spacing: 10

        Row {
            spacing: 12
            FolderIcon { objectName: "folder_icon" }
            FolderIcon { size: 16; y: 6 }
        }
        StageDialogFrame {
            id: stage_dialog
            objectName: "stage_dialog"
            title: "Kopieren oder verschieben"
            rows: [1, 2]
            Rectangle {
                x: stage_dialog.rtl ? stage_dialog.content_start - width : stage_dialog.content_start
                y: 8
                width: 100
                height: 8
                radius: 4
                color: stage_dialog.mark_colour
            }
        }
        Item {
            width: 200
            height: 60
            Rectangle { anchors.fill: parent; radius: 8; color: "#4fb4f5" }
            ColourTarget { objectName: "colour_target"; x: 10; y: 10; width: 80; height: 40; radius: 6; part_index: 4 }
            ColourTarget { x: 110; y: 10; width: 80; height: 40; radius: 1; part_index: 0 }
        }
        Dropdown {
            id: popup_dropdown
            objectName: "popup_dropdown"
            width: 160
            accessible_label: "Position"
            model: ["Oben", "Mitte", "Unten", "Am Mauszeiger"]
            current_index: 1
        }
        Rectangle {
            width: 300
            height: swatches.height
            radius: 8
            color: Look.dark ? "#2c2c2e" : "#f6f6f6"
            SwatchGrid {
                id: swatches
                objectName: "swatches"
                label: "Hintergrund"
                current_code: "#3b82f6"
                onSwatch_picked: code => gallery.acted("swatch " + code)
            }
        }
    }

    ColourPickerPopup {
        id: picker
        objectName: "picker"
        target: 0
        current_code: "#3b82f6"
        page_column_x: 330
        page_column_width: 320
    }
}
