import QtQuick
import Korvelin
import Korvelin.App

// One of the three one-click rows of the Interaction page (open files with one click, for which
// file types, folders in the file manager): the control its row's kind asks for, with the texts
// of its place. A change is written into the row before the window hears of it.
SettingByKind {
    id: section

    property SettingsWindowModel settings: null
    required property var model
    // The row's place, which picks its texts.
    required property int index
    required key
    required kind

    readonly property bool extensions_row: key === "open_item_with_one_click_extensions"

    readonly property bool one_click_on: settings ? settings.open_item_with_one_click : false

    label: index >= 0 && index < 3 ? InteractionTexts.one_click_labels[index] : ""
    description: extensions_row && !one_click_on ? InteractionTexts.only_with_single_click_open
        : extensions_row && text === "" ? InteractionTexts.empty_is_all_file_types
        : index >= 0 && index < 3 ? InteractionTexts.one_click_hints[index] : ""
    enabled: !extensions_row || one_click_on
    options: InteractionTexts.folder_click_choices
    placeholder: InteractionTexts.extensions_placeholder
    onCheckedChanged: if (section.model && section.model.checked !== checked) section.model.checked = checked
    onTextChanged: if (section.model && section.model.text !== text) section.model.text = text
    onSelected_indexChanged: if (section.model && section.model.choice !== selected_index) section.model.choice = selected_index
    onChanged: if (settings) settings.setting_changed()

    // Not plain bindings: the controls write these values, and what the window writes later
    // must still reach them.
    Binding { target: section; property: "checked"; value: section.model.checked === true }
    Binding { target: section; property: "text"; value: section.model.text !== undefined ? section.model.text : "" }
    Binding { target: section; property: "selected_index"; value: section.model.choice !== undefined ? section.model.choice : 0 }
}
