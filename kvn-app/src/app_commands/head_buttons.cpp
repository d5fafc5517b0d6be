#include "app_commands/head_buttons.h"

#include "globals/window_globals.h"

namespace kvn {

namespace {

enum HeadButtonRole : int { command_role = Qt::UserRole + 1, head_label_role, key_hint_role, icon_path_role, toggle_role };

}  // namespace

int HeadButtonsModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(buttons_.size());
}

QVariant HeadButtonsModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() < 0 || static_cast<std::size_t>(index.row()) >= buttons_.size()) return {};
    const HeadButton& button = buttons_[static_cast<std::size_t>(index.row())];
    switch (role) {
        case command_role: return QString::fromStdString(button.id);
        case head_label_role: return QString::fromStdString(button.label);
        case key_hint_role: return QString::fromStdString(button.key);
        case icon_path_role: return QString::fromStdString(button.icon);
        case toggle_role: return button.is_pin;
        default: return {};
    }
}

QHash<int, QByteArray> HeadButtonsModel::roleNames() const {
    return {{command_role, "command"}, {head_label_role, "label"}, {key_hint_role, "key_hint"},
            {icon_path_role, "icon_path"}, {toggle_role, "toggle"}};
}

void HeadButtonsModel::set_buttons(std::vector<HeadButton> buttons) {
    if (buttons == buttons_) return;
    beginResetModel();
    buttons_ = std::move(buttons);
    endResetModel();
}

void show_header_buttons(MenuGlobals& globals, const Config& config) {
    // Owned by the globals, so the header never reads a model that is gone.
    auto* model = qobject_cast<HeadButtonsModel*>(globals.app_menu_row_model());
    if (!model) model = new HeadButtonsModel(&globals);
    model->set_buttons(header_button_rows(config));
    globals.set_app_menu_rows(model);
    const std::vector<AppMenuItem> menu = split_app_menu_commands(config, std::nullopt).menu;
    globals.set_extra_row(!menu.empty());
    // The app-menu button names the settings only while its menu holds them (not when they
    // are locked, hidden or a header button of their own).
    globals.set_extra_row_has_settings(app_menu_offers_settings(menu));
}

}  // namespace kvn
