/*
 * Passes arrow keys that arrive through the previewer hook on to the menu as if typed there. The
 * hook only posts; the check and the key command run later in the posted call.
 */
#include "preview_window/previewer_keys.h"

#include <QPointer>

#include "dbus/previewer_link.h"
#include "menu_keys/key_codes.h"
#include "menu_keys/keyed_menu.h"
#include "menu_keys/menu_keys.h"
#include "run/post_to.h"

namespace kvn {

std::string previewer_arrow_key(PreviewerArrow arrow) {
    switch (arrow) {
        case PreviewerArrow::Up: return key_char_text(menu_key::up);
        case PreviewerArrow::Down: return key_char_text(menu_key::down);
        case PreviewerArrow::Left: return key_char_text(menu_key::left);
        case PreviewerArrow::Right: return key_char_text(menu_key::right);
    }
    return key_char_text(menu_key::down);
}

void apply_previewer_key(KeyedMenu& menu, PreviewerArrow arrow, bool preview_active) {
    // An arrow that comes after the menu or the preview has gone is dropped.
    if (!preview_active || !menu.show.menu_shown) return;
    const std::string key = previewer_arrow_key(arrow);
    (void)run_key_command(menu, key, false, false);
}

void install_previewer_key_hook(KeyedMenu& menu) {
    set_previewer_arrow_hook([owner = QPointer<QObject>(&menu.post_target()), shown = &menu](PreviewerArrow arrow) {
        // The preview's state is asked when the posted call runs, not when the arrow arrived. The
        // menu is held by plain pointer, so it must outlive that call.
        post_to(owner, [shown, arrow] { apply_previewer_key(*shown, arrow, desktop_preview_active()); });
    });
}

}  // namespace kvn
