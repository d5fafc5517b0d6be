pragma ComponentBehavior: Bound
import QtQuick
import Korvelin.App

// What the preview knows of the entry, one row each: kind, size, what a folder or an archive
// holds, the change date, the facts read from the file, a link's target and the location.
// A column and not a layout: its rows come and go with the entry, and Qt 6.4 may lay out a
// changed layout with a row already destroyed.
Column {
    id: column

    required property PreviewModel preview
    readonly property color label_color: Look.dark ? "#a0ffffff" : "#90000000"
    readonly property color value_color: Look.dark ? "#ffffff" : "#1a1a1a"
    readonly property string counts_text: (Texts.preview_close,
        Texts.text_file_count(preview.folder_file_count) + ", " + Texts.text_folder_count(preview.folder_subfolder_count))

    spacing: 6

    component Row: PreviewInfoRow {
        width: column.width
        label_color: column.label_color
        value_color: column.value_color
    }
    // A row that exists only while `shown`.
    component Conditional: Repeater {
        property bool shown: false
        model: shown ? 1 : 0
    }

    Row {
        objectName: "kind"
        label: Texts.preview_kind_label
        value: {
            if (column.preview.kind_text !== "")
                return column.preview.kind_text
            const names = Texts.preview_kind_names
            const kind = column.preview.kind
            return kind >= 0 && kind < names.length ? names[kind] : ""
        }
    }
    Conditional {
        shown: column.preview.size_text !== "" || column.preview.size_pending
        delegate: Row {
            objectName: "size"
            label: Texts.preview_size_label
            value: column.preview.size_pending ? Texts.preview_calculating
                 : column.preview.size_incomplete ? (Texts.preview_close, Texts.text_more_than(column.preview.size_text))
                 : column.preview.size_text
        }
    }
    Conditional {
        shown: column.preview.archive_file_count >= 0
        delegate: Row {
            objectName: "archiveContent"
            label: Texts.preview_content_label
            value: (Texts.preview_close, Texts.text_file_count(column.preview.archive_file_count) + ", "
                    + Texts.text_folder_count(column.preview.archive_folder_count) + ", "
                    + Texts.text_unpacked(column.preview.archive_unpacked_text))
        }
    }
    Conditional {
        shown: column.preview.folder_file_count >= 0
        delegate: Row {
            objectName: "folderContent"
            label: Texts.preview_content_label
            value: column.preview.size_incomplete ? (Texts.preview_close, Texts.text_more_than(column.counts_text))
                                                  : column.counts_text
        }
    }
    Conditional {
        shown: column.preview.entry_count >= 0 && column.preview.folder_file_count < 0
        delegate: Row {
            objectName: "entryCount"
            label: Texts.preview_content_label
            value: (Texts.preview_close, Texts.text_entry_count(column.preview.entry_count))
        }
    }
    Conditional {
        shown: column.preview.modified_text !== ""
        delegate: Row {
            objectName: "modified"
            label: Texts.preview_modified_label
            value: column.preview.modified_text
        }
    }
    Repeater {
        model: column.preview.facts
        delegate: Row {
            required property int key
            required property string text
            objectName: "fact"
            label: {
                const labels = Texts.preview_fact_labels
                return key >= 0 && key < labels.length ? labels[key] : ""
            }
            value: text
        }
    }
    Conditional {
        shown: column.preview.target_text !== ""
        delegate: Row {
            objectName: "target"
            label: column.preview.target_is_address ? Texts.preview_address_label
                 : column.preview.target_is_shortcut ? Texts.preview_shortcut_to_label
                 : Texts.preview_target_label
            value: column.preview.target_text
        }
    }
    Row {
        objectName: "location"
        label: Texts.preview_location_label
        value: column.preview.location_text
    }
}
