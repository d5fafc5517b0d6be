import QtQuick
import Korvelin
import Korvelin.App

// One of the two option rows of a file manager of the user's choice (its arguments, whether it
// also shows items): shown only while such a program is chosen. A change is written into the
// row before the window hears of it.
SettingByKind {
    id: section

    property SettingsWindowModel settings: null
    required property var model
    // The row's place, which picks its texts.
    required property int index
    required key
    required kind

    label: index >= 0 && index < 2 ? InteractionTexts.file_manager_labels[index] : ""
    description: index >= 0 && index < 2 ? InteractionTexts.file_manager_hints[index] : ""
    placeholder: "%1"
    shown: settings ? settings.file_manager_name !== "" : false
    onCheckedChanged: if (section.model && section.model.checked !== checked) section.model.checked = checked
    onTextChanged: if (section.model && section.model.text !== text) section.model.text = text
    onChanged: if (settings) settings.setting_changed()

    // Not plain bindings: the controls write these values, and what the window writes later
    // must still reach them.
    Binding { target: section; property: "checked"; value: section.model.checked === true }
    Binding { target: section; property: "text"; value: section.model.text !== undefined ? section.model.text : "" }
}
