#pragma once
// The arithmetic of the settings window's frame for the markup, the singleton `SettingsLayout`
// of Korvelin.App: the sidebar's width from its texts, the stage's share of the window, and
// the page area's scroll bar. Scroll offsets count down from the page's top (0 at the top,
// `range` at the bottom). It holds no state; every argument is a plain value.
#include <QObject>
#include <QtQml/qqml.h>

namespace kvn {

// The sidebar is at least 176 wide and wide enough for the widest page name (at the selected
// weight) and for the program's name in its header; a width that is not a number counts 0.
double settings_sidebar_width(double widest_page_name, double product_name_width);
// The window's least width beside a sidebar that wide: what the pages are laid out for.
double settings_least_width(double sidebar_width);
// 45 % of the window, rounded half away from zero and held to 32 bits; not a number gives 0.
// A window narrower than its least width (which a small screen makes it) leaves the page area
// as wide as at that width and takes the difference from the stage, never below 0.
int settings_stage_width(double window_width, double sidebar_width);

// The handle of a bar `bar_length` long over content that scrolls `range` past a view
// `visible` high: its share of the bar less 2 px at each end, never below 32 (or the bar).
double scroll_handle_length(double range, double visible, double bar_length);
// Where the handle starts at `offset`: 2 px below the bar's top at the top, 2 px above its
// bottom at the bottom.
double scroll_handle_y(double offset, double range, double bar_length, double handle_length);
// The offset a drag reaches: the offset at the press moved by the pointer's travel in the
// bar's scale, held to the content.
double scroll_drag_offset(double offset_at_press, double pointer_travel, double range, double bar_length,
                          double handle_length);
// `offset` turned by a wheel's `delta` (positive towards the top), held to the content.
double scroll_wheel_offset(double offset, double delta, double range);

class SettingsLayout : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(SettingsLayout)
    QML_SINGLETON

public:
    using QObject::QObject;

    Q_INVOKABLE double sidebar_width(double widest_page_name, double product_name_width) const;
    Q_INVOKABLE int stage_width(double window_width, double sidebar_width) const;
    Q_INVOKABLE double least_width(double sidebar_width) const;
    Q_INVOKABLE double scroll_handle_length(double range, double visible, double bar_length) const;
    Q_INVOKABLE double scroll_handle_y(double offset, double range, double bar_length, double handle_length) const;
    Q_INVOKABLE double scroll_drag_offset(double offset_at_press, double pointer_travel, double range,
                                          double bar_length, double handle_length) const;
    Q_INVOKABLE double scroll_wheel_offset(double offset, double delta, double range) const;
};

}  // namespace kvn
