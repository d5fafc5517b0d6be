/*
 * Feeds arrows from the desktop previewer into the menu's own key handling: the hook posts each
 * arrow to the UI thread, where it runs as a key press without modifiers.
 */
#include "menu_keys/previewer_keys.h"

#include <QPointer>

#include "dbus/previewer_link.h"
#include "menu_keys/key_codes.h"
#include "levels/levels.h"
#include "menu_show/showing.h"
#include "menu_keys/keys.h"
#include "run/post_to.h"

namespace kvn {

std::string previewer_arrow_key(PreviewerArrow arrow) {
    switch (arrow) {
        case PreviewerArrow::Up: return key_char_text(menu_key::up);
        case PreviewerArrow::Down: return key_char_text(menu_key::down);
        case PreviewerArrow::Left: return key_char_text(menu_key::left);
        case PreviewerArrow::Right: return key_char_text(menu_key::right);
    }
    // Reached only by a value outside the four enumerators; it then counts as Down.
    return key_char_text(menu_key::down);
}

void apply_previewer_key(const Showing& showing, Keys& keys, PreviewerArrow arrow, bool preview_active) {
    if (!preview_active || !showing.menu_shown()) return;
    const std::string key = previewer_arrow_key(arrow);
    (void)keys.run_key_command(key, false, false);
}

void install_previewer_key_hook(Levels& menu, const Showing& showing, Keys& keys) {
    set_previewer_arrow_hook(
        [owner = QPointer<QObject>(&menu.post_target()), shown = &showing, keyed = &keys](PreviewerArrow arrow) {
            // The preview state is read when the posted call runs, not when the arrow arrives, so
            // an arrow still queued when the preview closes does nothing.
            post_to(owner, [shown, keyed, arrow] { apply_previewer_key(*shown, *keyed, arrow, desktop_preview_active()); });
        });
}

}  // namespace kvn
