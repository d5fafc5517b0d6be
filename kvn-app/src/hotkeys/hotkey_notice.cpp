#include "hotkeys/hotkey_notice.h"

#include "app/app_state.h"
#include "texts/ui_context.h"

namespace kvn {

HotkeyDisplayNames hotkey_display_names() {
    const UiContext& context = ui_context();
    const auto text = [&](std::uint32_t number) { return tr(context, number).toStdString(); };
    return {{text(136), text(137), text(138), text(139)}, {text(140), text(141), text(142)}, text(197)};
}

void connect_hotkey_display_text(App& app) {
    app.notice_hooks.hotkey_display_text = [](const std::string& hotkey) {
        return hotkey_display_text(hotkey, hotkey_display_names());
    };
}

}  // namespace kvn
