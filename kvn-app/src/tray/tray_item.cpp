#include "tray_item.h"

#include <QAction>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QIcon>
#include <QMenu>
#include <QPainter>
#include <QPalette>
#include <QPixmap>
#include <QProxyStyle>
#include <QScreen>
#include <QStyleOption>
#include <QSystemTrayIcon>
#include <QTimer>
#include <QToolTip>

#include "globals/palette.h"
#include "levels/entry_rows.h"
#include "log/timed_step.h"
#include "texts/text_ids.h"
#include "texts/ui_context.h"
#include "tray/desktop_tray.h"

namespace kvn {

namespace {

QString tray_label(TextId text, const QStringList& arguments = {}) {
    return tr(ui_context(), text, arguments);
}

// A line break in a folder's name would split the panel's one-line title and menu entry, a tab
// open a gap: each shows as a space, as in the menu's rows.
QString tray_text(const std::string& text) { return entry_row_text(text); }

// Qt lays a menu's texts out in the application's direction, not in the menu's own.
class MenuDirectionStyle : public QProxyStyle {
public:
    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override {
        if (element == CE_MenuItem && option) painter->setLayoutDirection(option->direction);
        QProxyStyle::drawControl(element, option, painter, widget);
    }
};

}  // namespace

QString TrayItem::tooltip() const {
    const QString text = tray_text(tray_title());
    if (menu_over_dbus_) return text;
    // In the X11 tray the toolkit draws the tool tip itself and takes text that looks like
    // markup for it, pictures included: the name goes escaped. Laid out as the toolkit lays out
    // a plain tool tip: on one line, wrapped only when wider than the screen.
    constexpr int tip_frame = 16;
    const QScreen* screen = QGuiApplication::primaryScreen();
    const bool fits = !screen || QFontMetrics(QToolTip::font()).horizontalAdvance(text) + tip_frame <=
                                     screen->geometry().width();
    return (fits ? QStringLiteral("<p style=\"white-space:pre\">") : QStringLiteral("<p>")) + text.toHtmlEscaped() +
           QStringLiteral("</p>");
}

QString TrayItem::entry_name(const std::string& name) const {
    QString text = tray_text(name);
    text.replace(QLatin1Char('&'), QStringLiteral("&&"));
    if (menu_over_dbus_) text.replace(QLatin1Char('_'), QStringLiteral("__"));
    return text;
}

namespace {

// Where the tray is X11's the toolkit draws the menu itself, in the application's colours,
// which know nothing of the desktop's scheme: it takes those of the program's windows.
void colour_menu(QMenu& menu) {
    const Palette colours(ui_context());
    QPalette palette = menu.palette();
    palette.setColor(QPalette::Window, colours.window());
    palette.setColor(QPalette::WindowText, colours.window_text());
    palette.setColor(QPalette::Base, colours.base());
    palette.setColor(QPalette::AlternateBase, colours.alternate_base());
    palette.setColor(QPalette::Text, colours.text());
    palette.setColor(QPalette::Button, colours.button());
    palette.setColor(QPalette::ButtonText, colours.button_text());
    palette.setColor(QPalette::Mid, colours.mid());
    palette.setColor(QPalette::PlaceholderText, colours.placeholder_text());
    palette.setColor(QPalette::Highlight, colours.accent());
    palette.setColor(QPalette::HighlightedText, colours.accent_text());
    palette.setColor(QPalette::Disabled, QPalette::Text, colours.placeholder_text());
    palette.setColor(QPalette::Disabled, QPalette::WindowText, colours.placeholder_text());
    palette.setColor(QPalette::Disabled, QPalette::ButtonText, colours.placeholder_text());
    menu.setPalette(palette);
}

}  // namespace

TrayItem::TrayItem() : menu_style_(std::make_unique<MenuDirectionStyle>()), menu_(std::make_unique<QMenu>()) {
    menu_->setStyle(menu_style_.get());
    connect(&ui_context(), &UiContext::language_changed, this, &TrayItem::refresh);
    colour_menu(*menu_);
    auto recolour = [this] { colour_menu(*menu_); };
    connect(&ui_context(), &UiContext::colour_scheme_changed, this, recolour);
    connect(&ui_context(), &UiContext::desktop_accent_changed, this, recolour);
}

TrayItem::~TrayItem() {
    // The item leaves the tray before its menu goes.
    icon_.reset();
}

void TrayItem::set_tray_icon_image(const QImage& image) {
    use_image_ = !image.isNull();
    image_ = image;
    if (icon_) icon_->setIcon(picture());
}

QIcon TrayItem::picture() const {
    return QIcon(QPixmap::fromImage(use_image_ ? image_ : builtin_tray_picture()));
}

void TrayItem::show() {
    if (icon_) return;
    // Shown only once the desktop's tray is known: a panel's host reads the menu over D-Bus.
    menu_over_dbus_ = desktop_tray_takes_png();
    refresh();
    icon_ = std::make_unique<QSystemTrayIcon>();
    icon_->setIcon(picture());
    icon_->setContextMenu(menu_.get());
    if (!menu_over_dbus_) {
        connect(menu_.get(), &QMenu::aboutToShow, this, [this] { Q_EMIT own_menu_shown(true); });
        connect(menu_.get(), &QMenu::aboutToHide, this, [this] { Q_EMIT own_menu_shown(false); });
    }
    icon_->setToolTip(tooltip());
    connect(icon_.get(), &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        // In the X11 tray the second click of a double click arrives as a double click only:
        // one activation for the pair, so that it does not close the menu its first click opened.
        if (reason != QSystemTrayIcon::Trigger) return;
        auto step = open_timed_step();
        Q_EMIT activated();
    });
    icon_->show();
}

void TrayItem::refresh() {
    menu_->clear();
    // Drawn by the program in the X11 tray: mirrored in a right-to-left language, as its windows are.
    menu_->setLayoutDirection(writes_right_to_left(ui_context()) ? Qt::RightToLeft : Qt::LeftToRight);
    fill_menu(*menu_);
    if (icon_) icon_->setToolTip(tooltip());
}

void TrayItem::set_entry_icon(QAction& action, const QImage& icon) {
    action.setIcon(icon.isNull() ? QIcon() : QIcon(QPixmap::fromImage(icon)));
}

QAction* TrayItem::add_entry(QMenu& menu, const QString& label, std::function<void()> chosen, const QImage& icon) {
    QAction* action = menu.addAction(label);
    if (!icon.isNull()) set_entry_icon(*action, icon);
    // The choice leaves the menu's own event handling first: the callback may rebuild the menu.
    connect(action, &QAction::triggered, this, [this, chosen = std::move(chosen)] {
        QTimer::singleShot(0, this, [chosen] {
            auto step = open_timed_step();
            chosen();
        });
    });
    return action;
}

void TrayItem::add_settings_entry(QMenu& menu, std::function<void()> chosen) {
    QAction* action = add_entry(menu, tray_label(txt::settings_ellipsis), std::move(chosen));
    connect(action, &QAction::hovered, this, &TrayItem::settings_pointed);
}

MainTray::MainTray() {
    refresh();
}

void MainTray::set_custom_title(std::string title) {
    if (title == custom_title_) return;
    custom_title_ = std::move(title);
    refresh();
}

void MainTray::set_entries(const MainTrayEntries& entries) {
    entries_ = entries;
    refresh();
}

void MainTray::set_menu_rows(std::vector<TrayMenuRow> rows) {
    rows_ = std::move(rows);
    refresh();
}

void MainTray::set_row_icon(std::size_t row, const QImage& icon) {
    if (row >= rows_.size()) return;
    rows_[row].icon = icon;
    if (row < row_actions_.size() && row_actions_[row]) {
        set_entry_icon(*row_actions_[row], icon);
        return;
    }
    refresh();
}

void MainTray::fill_menu(QMenu& menu) {
    row_actions_.clear();
    if (entries_.open_menu) add_entry(menu, tray_label(txt::open_menu), [this] { Q_EMIT open_menu_chosen(); });
    if (entries_.other_menus) {
        for (std::size_t i = 0; i < rows_.size(); ++i) {
            row_actions_.emplace_back(add_entry(
                menu, tray_label(txt::open_named_menu, {entry_name(rows_[i].name)}),
                [this, row = static_cast<int>(i)] { Q_EMIT open_other_menu_chosen(row); }, rows_[i].icon));
        }
    }
    if (entries_.open_folder)
        add_entry(menu, tray_label(txt::open_folder_in_file_manager), [this] { Q_EMIT open_folder_chosen(); });
    if (entries_.settings) add_settings_entry(menu, [this] { Q_EMIT settings_chosen(); });
    if (entries_.reset_position)
        add_entry(menu, tray_label(txt::reset_menu_position), [this] { Q_EMIT reset_position_chosen(); });
    if (entries_.feedback)
        add_entry(menu, tray_label(txt::send_feedback_ellipsis), [this] { Q_EMIT feedback_chosen(); });
    if (entries_.separator()) menu.addSeparator();
    if (entries_.restart) add_entry(menu, tray_label(txt::restart), [this] { Q_EMIT restart_chosen(); });
    if (entries_.quit) add_entry(menu, tray_label(txt::quit), [this] { Q_EMIT quit_chosen(); });
}

OtherTray::OtherTray(std::string display_name, bool has_own_name)
    : display_name_(std::move(display_name)), has_own_name_(has_own_name) {
    refresh();
}

void OtherTray::set_folder_icon(const QImage& icon) {
    folder_icon_ = icon;
    if (open_action_) {
        set_entry_icon(*open_action_, icon);
        return;
    }
    refresh();
}

void OtherTray::set_entries(const OtherTrayEntries& entries) {
    entries_ = entries;
    refresh();
}

void OtherTray::fill_menu(QMenu& menu) {
    open_action_ = nullptr;
    if (entries_.open_menu) {
        open_action_ = add_entry(menu, tray_label(txt::open_named_menu, {entry_name(display_name_)}),
                                 [this] { Q_EMIT open_menu_chosen(); }, folder_icon_);
    }
    if (entries_.open_folder)
        add_entry(menu, tray_label(txt::open_folder_in_file_manager), [this] { Q_EMIT open_folder_chosen(); });
    if (entries_.settings) add_settings_entry(menu, [this] { Q_EMIT settings_chosen(); });
    if (entries_.separator()) menu.addSeparator();
    if (entries_.quit) add_entry(menu, tray_label(txt::quit), [this] { Q_EMIT quit_chosen(); });
}

}  // namespace kvn
