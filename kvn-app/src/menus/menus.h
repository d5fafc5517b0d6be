#pragma once

// The menus' controller: owns the open menu's state in all its layers and is what the rest of
// the program (tray, hot keys, app menu, second starts) and work posted from threads address.

#include <QObject>

#include "menu_keys/keyed_menu.h"

namespace kvn {

class Menus : public QObject, public KeyedMenu {
    Q_OBJECT

public:
    explicit Menus(RunState& run);
    ~Menus() override;
};

}  // namespace kvn
