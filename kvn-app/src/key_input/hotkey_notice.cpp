#include "key_input/hotkey_notice.h"

#include "texts/text_ids.h"
#include "texts/ui_context.h"

namespace kvn {

HotkeyDisplayNames hotkey_display_names() {
    const UiContext& context = ui_context();
    const auto text = [&](TextId id) { return tr(context, id).toStdString(); };
    return {{text(txt::key_ctrl), text(txt::key_alt), text(txt::key_shift), text(txt::key_win)},
            {text(txt::mouse_middle_button), text(txt::mouse_back_button), text(txt::mouse_forward_button)},
            text(txt::space_key)};
}

}  // namespace kvn
