#include "hotkeys/hotkey_notice.h"

#include "app_state.h"
#include "hotkeys/hotkey_slots.h"
#include "linux/session_kind.h"
#include "notices/notice_types.h"
#include "text/ui_context.h"

namespace kvn {

HotkeyDisplayNames hotkey_display_names() {
    const UiContext& context = ui_context();
    const auto text = [&](std::uint32_t number) { return tr(context, number).toStdString(); };
    return {{text(136), text(137), text(138), text(139)}, {text(140), text(141), text(142)}, text(197)};
}

void queue_hotkey_taken_notice(App& app, const std::string& hotkey) {
    if (wayland_session()) return;
    if (!app.hotkey_slots) app.hotkey_slots = std::make_shared<HotkeySlots>();
    app.hotkey_slots->failed_hotkey = hotkey;
    const QString shown = QString::fromStdString(hotkey_display_text(hotkey, hotkey_display_names()));
    app.queued_notices.push_back(
        QueuedNotice{NoticeAction::open_general_settings, {}, tr(ui_context(), 115, {shown}).toStdString(), 0});
}

}  // namespace kvn
