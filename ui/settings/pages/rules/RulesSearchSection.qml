import QtQuick
import Korvelin.App

// Stands in for the section until it is built.
Item {
    objectName: "rules_search_section"
    required property SettingsWindowModel settings
    implicitHeight: 40
}
