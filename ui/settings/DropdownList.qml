import QtQuick

// A drop-down's open option list. Loaded by its URL: the toolkit's popup it is made of is not
// among the settings window's types, which its first opening waits for; they load after the
// window's first frame.
DropdownPopup {
    id: list

    required property Dropdown dropdown

    anchor: dropdown
    model: dropdown.model
    current_index: dropdown.current_index
    highlighted_index: dropdown.highlighted_index
    first_visible_row: dropdown.first_visible_row
    accessible_label: dropdown.accessible_label
    onHighlight_wanted: index => list.dropdown.highlighted_index = index
    onChosen: index => list.dropdown.choose(index)
    onEscaped: {
        list.dropdown.list_handle = 0
        list.close()
    }
}
