#pragma once

// The header's command buttons as the markup draws them.

#include <QAbstractListModel>

#include <vector>

#include "app_commands/app_commands.h"

namespace kvn {

class MenuGlobals;

// Roles as the header buttons read them: command, label, key_hint, icon_path, toggle.
class HeadButtonsModel : public QAbstractListModel {
    Q_OBJECT
public:
    using QAbstractListModel::QAbstractListModel;
    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    // Resets only when the buttons changed.
    void set_buttons(std::vector<HeadButton> buttons);
    const std::vector<HeadButton>& buttons() const { return buttons_; }

private:
    std::vector<HeadButton> buttons_;
};

// The header's command buttons, and whether its app-menu button shows (not for an empty menu)
// and with what name.
void show_header_buttons(MenuGlobals& globals, const Config& config);

}  // namespace kvn
