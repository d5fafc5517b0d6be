import QtQuick
import Korvelin
import Korvelin.App

// The About page: the program's tile, name and version, the links to what is new, the help
// and the support mail, the tagline, and the badge of the toolkit it is drawn with. It edits
// no setting; each link asks the window's logic to leave the program for the desktop.
Item {
    id: page
    LayoutMirroring.enabled: false
    LayoutMirroring.childrenInherit: true

    required property SettingsWindowModel settings
    property string title: ""

    readonly property real content_width: Math.max(0, width)
    readonly property color primary: Look.dark ? "#d9ffffff" : "#d9000000"
    readonly property color secondary: Look.dark ? "#8cffffff" : "#80000000"
    // Too wide for one line beside the other two links, the support address takes a line of its
    // own under them rather than stand out of the page.
    readonly property bool mail_apart: whats_new.implicitWidth + help.implicitWidth + support_mail.implicitWidth
                                       + 2 * last_dot.implicitWidth + 4 * links.spacing > content_width

    implicitHeight: column.implicitHeight

    Column {
        id: column
        width: page.content_width
        topPadding: 8
        spacing: 6

        Item {
            objectName: "tile_cell"
            width: column.width
            height: 72

            Rectangle {
                objectName: "tile_shadow"
                x: Math.max(0, column.width - 72) / 2
                y: 0.5
                width: 72
                height: 72
                radius: 19.44
                color: "#33000000"
            }
            Rectangle {
                objectName: "tile"
                x: Math.max(0, column.width - 72) / 2
                width: 72
                height: 72
                radius: 19.44
                gradient: Gradient {
                    GradientStop { position: 0; color: "#0c9cff" }
                    GradientStop { position: 1; color: "#0a84ff" }
                }

                SettingsPathIcon {
                    x: 7.92
                    y: 7.92
                    width: 56.16
                    height: 56.16
                    path: "M 3.5 6.5 Q 3.5 5 5 5 L 8 5 L 9.5 6.5 L 15 6.5 Q 16.5 6.5 16.5 8 L 16.5 14 Q 16.5 15.5 15 15.5 L 5 15.5 Q 3.5 15.5 3.5 14 Z"
                    stroke_width: 2.4
                }
            }
        }
        Item { width: 1; height: 8 }
        Text {
            objectName: "name"
            width: column.width
            text: SettingsTexts.app_name
            textFormat: Text.PlainText
            font.pixelSize: 22
            font.weight: Font.Bold
            horizontalAlignment: Text.AlignHCenter
            elide: Text.ElideRight
            maximumLineCount: 1
            color: page.primary
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }
        Text {
            objectName: "version"
            width: column.width
            text: SettingsTexts.version_line(page.settings.app_version)
            textFormat: Text.PlainText
            horizontalAlignment: Text.AlignHCenter
            elide: Text.ElideRight
            maximumLineCount: 1
            color: page.secondary
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }
        Row {
            id: links
            objectName: "links"
            x: Math.max(0, (column.width - width) / 2)
            spacing: 6
            // Read from the right in right-to-left languages: the support address first.
            layoutDirection: Look.right_to_left ? Qt.RightToLeft : Qt.LeftToRight

            TextButton {
                id: whats_new
                objectName: "whats_new"
                text: AboutTexts.whats_new
                onClicked: page.settings.show_whats_new()
            }
            Text {
                text: "·"
                height: parent.height
                verticalAlignment: Text.AlignVCenter
                color: page.secondary
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }
            TextButton {
                id: help
                objectName: "help"
                text: AboutTexts.help
                onClicked: page.settings.show_help()
            }
            Text {
                id: last_dot
                visible: !page.mail_apart
                text: "·"
                height: parent.height
                verticalAlignment: Text.AlignVCenter
                color: page.secondary
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }
            TextButton {
                id: support_mail
                objectName: "support_mail"
                parent: page.mail_apart ? mail_line : links
                width: Math.min(implicitWidth, column.width)
                text: page.settings.support_address
                onClicked: page.settings.write_support_mail()
            }
        }
        Row {
            id: mail_line
            objectName: "mail_line"
            x: Math.max(0, (column.width - width) / 2)
            visible: page.mail_apart
        }
        Item { width: 1; height: 10 }
        Text {
            objectName: "tagline"
            width: column.width
            text: AboutTexts.tagline
            textFormat: Text.PlainText
            wrapMode: Text.WordWrap
            horizontalAlignment: Text.AlignHCenter
            color: page.primary
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }
        Item { width: 1; height: 14 }
        Item {
            objectName: "badge_cell"
            width: column.width
            height: 22

            Rectangle {
                objectName: "badge"
                readonly property real badge_width: Math.max(badge_text.implicitWidth + 16, Math.min(column.width, 110))
                x: Math.max(0, column.width - badge_width) / 2
                width: badge_width
                height: 22
                radius: 11
                color: Look.dark ? "#1affffff" : "#0d000000"

                Text {
                    id: badge_text
                    anchors.centerIn: parent
                    text: AboutTexts.toolkit
                    textFormat: Text.PlainText
                    font.pixelSize: 11
                    color: page.secondary
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                }
            }
        }
    }
}
