import QtQuick
import Korvelin
import Korvelin.App

// One level of the stage's sample menu, drawn as the menu window draws a level with the edited
// settings: panel with shadow, border and corners, background picture or (glass) the blurred
// wallpaper behind it, header band with title, search and function keys, the sample rows,
// scroll bar, bottom search field, footer, the notice line, the retro frame, the style note
// and, on the Colours page, the colour targets above everything.
StageMenuLevelBase {
    id: sample

    readonly property real bw: Theme.border_width
    readonly property real title_width: title_measure.item ? (title_measure.item as StageHeaderTitle).title_width : 0
    readonly property color solid_background: Qt.rgba(Theme.window_background.r, Theme.window_background.g,
                                                       Theme.window_background.b, 1)
    // Qt 6.4 describes no QML type for a picture: qmllint is told so where one is passed on.
    readonly property string backdrop_source: backdrop_image ? RowPictures.icon_source(backdrop_image, "transparent") : ""  // qmllint disable type
    readonly property bool glass_backdrop: !Theme.solid_style && backdrop_source !== ""

    width: level_width
    height: level_height

    RowShadow {
        x: -2 * blur
        y: -2 * blur + 4
        width: sample.level_width + 4 * blur
        height: sample.level_height + 4 * blur
        radius: Theme.window_corner_radius
        blur: 12
        colour: "#40000000"
    }
    Rectangle {
        objectName: "panel_base"
        visible: !sample.glass_backdrop
        width: sample.level_width
        height: sample.level_height
        radius: Theme.window_corner_radius
        color: sample.solid_background
    }
    // The inline components of the Loaders and Repeaters reach the level through the file's
    // scope, unbound: Qt 6.4's Loader refuses bound components, so qmllint is told so at each.
    Loader {
        objectName: "glass_backdrop"
        active: sample.glass_backdrop
        // qmllint disable unqualified
        sourceComponent: Item {
            width: sample.level_width
            height: sample.level_height
            clip: true
            Image {
                x: -sample.backdrop_x
                y: -sample.backdrop_y
                width: sample.backdrop_width
                height: sample.backdrop_height
                source: sample.backdrop_source
                fillMode: Image.PreserveAspectCrop
                horizontalAlignment: sample.rtl ? Image.AlignLeft : Image.AlignRight
                // The window's own picture, as the wallpaper behind the sample.
                cache: false
            }
        }
        // qmllint enable unqualified
    }
    Rectangle {
        objectName: "panel"
        width: sample.level_width
        height: sample.level_height
        radius: Theme.window_corner_radius
        color: Theme.window_background
        border.width: sample.bw
        border.color: Theme.border
    }

    Item {
        objectName: "content_clip"
        x: sample.bw
        y: sample.bw
        width: Math.max(0, sample.level_width - 2 * sample.bw)
        height: Math.max(0, sample.level_height - 2 * sample.bw)
        clip: true

        Item {
            id: content
            x: -sample.bw
            y: -sample.bw
            width: sample.level_width
            height: sample.level_height

            Loader {
                active: Theme.has_background_image
                sourceComponent: LevelBackdrop { level_width: sample.level_width; level_height: sample.level_height }  // qmllint disable unqualified
            }

            // The header band, rounded at the top only: the rectangle reaches below the clip.
            Item {
                objectName: "header_band"
                width: sample.level_width
                height: sample.header_height
                clip: true
                Rectangle {
                    width: sample.level_width
                    height: sample.header_height + radius
                    radius: Math.max(Theme.window_corner_radius - sample.bw, 0)
                    color: Theme.header
                }
            }

            Loader {
                active: sample.show_title && !sample.header_search_active
                sourceComponent: StageHeaderTitle { level: sample }  // qmllint disable unqualified
            }
            // A deeper level is as wide as its title, searching or not: measured where none sees it.
            Loader {
                id: title_measure
                active: !sample.first_level
                visible: false
                sourceComponent: StageHeaderTitle { level: sample }  // qmllint disable unqualified
            }
            Loader {
                active: sample.search_in_header && !sample.header_search_active
                sourceComponent: StageSearchButton { level: sample }  // qmllint disable unqualified
            }
            Loader {
                active: sample.header_search_active
                sourceComponent: StageHeaderSearchField { level: sample }  // qmllint disable unqualified
            }
            Loader {
                active: sample.first_level && MenuGlobals.extra_row && sample.buttons_shown
                sourceComponent: StageMoreButton { level: sample }  // qmllint disable unqualified
            }
            Repeater {
                model: MenuGlobals.app_menu_row_model
                // qmllint disable unqualified
                StageHeaderButton { level: sample }
                // qmllint enable unqualified
            }
            Loader {
                active: sample.show_pin_button && sample.buttons_shown
                sourceComponent: StagePinButton { level: sample }  // qmllint disable unqualified
            }
            Loader {
                active: !sample.first_level && MenuGlobals.open_folder_key_shown && sample.buttons_shown
                sourceComponent: StageOpenFolderButton { level: sample }  // qmllint disable unqualified
            }

            Rectangle {
                objectName: "separator_line"
                visible: !Theme.solid_style || sample.pointed_part === 5
                x: 14
                y: sample.header_height - 1
                width: sample.level_width - 28
                height: 1
                color: Theme.separator
            }

            Loader {
                active: sample.colour_targets
                sourceComponent: StageBackgroundTarget { level: sample }  // qmllint disable unqualified
            }

            // The rows stay above the footer, as in a real level.
            Item {
                objectName: "list_clip"
                y: sample.header_height
                width: sample.level_width
                height: Math.max(0, sample.level_height - sample.header_height - sample.footer_height)
                clip: true
                Item {
                    y: -sample.header_height
                    width: sample.level_width
                    height: sample.level_height
                    Repeater {
                        objectName: "sample_rows"
                        model: sample.rows
                        // qmllint disable unqualified
                        StageLevelRow { level: sample }
                        // qmllint enable unqualified
                    }
                }
            }

            Loader {
                active: sample.scroll_column_width > 0
                sourceComponent: StageScrollBar { level: sample }  // qmllint disable unqualified
            }
            Loader {
                active: sample.search_bar_shown && sample.search_bar_at_bottom
                sourceComponent: StageBottomSearchField { level: sample }  // qmllint disable unqualified
            }
            Loader {
                active: sample.first_level && sample.footer_height > 0 && !sample.bottom_search_active
                sourceComponent: StageLevelFooter { level: sample }  // qmllint disable unqualified
            }
            Loader {
                active: sample.show_feedback_button
                sourceComponent: StageFeedbackIcon { level: sample }  // qmllint disable unqualified
            }

            Text {
                objectName: "notice_line"
                visible: sample.show_notice
                x: sample.rtl ? 12 : 16
                y: sample.header_height + sample.list_height + 8
                width: sample.level_width - 28
                height: 30
                text: Texts.folder_not_responding
                textFormat: Text.PlainText
                font.pixelSize: 11
                color: Theme.warning
                elide: Text.ElideRight
                verticalAlignment: Text.AlignVCenter
                horizontalAlignment: sample.rtl ? Text.AlignRight : Text.AlignLeft
            }
        }
    }

    Loader {
        active: Theme.retro_style
        sourceComponent: StageRetroFrame { level: sample }  // qmllint disable unqualified
    }
    Loader {
        active: Theme.solid_style && sample.pointed_part === 5
        sourceComponent: StageCardsNote { level: sample }  // qmllint disable unqualified
    }
    Loader {
        active: sample.colour_targets
        sourceComponent: StageColourTargets { level: sample }  // qmllint disable unqualified
    }
}
