import QtQuick
import QtQuick.Controls
import QtQuick.Layouts

// A setting chosen from a list: its title and a drop-down named by it.
RowLayout {
    id: row

    property alias title: titleText.text
    property alias model: box.model
    property alias currentIndex: box.currentIndex
    // The user chose another entry.
    signal activated(int index)

    spacing: 8

    TextPart {
        id: titleText
        Layout.fillWidth: true
    }

    ComboBox {
        id: box
        onActivated: index => row.activated(index)
        Accessible.role: Accessible.ComboBox
        Accessible.name: titleText.text
    }
}
