#include "settings_stage/stage_texts.h"

#include "texts/text_ids.h"
#include "texts/ui_context.h"

namespace kvn {

StageTexts::StageTexts(QObject* parent) : QObject(parent) {
    connect(&ui_context(), &UiContext::language_changed, this, &StageTexts::language_changed);
}

QString StageTexts::only_in_glass_style() const {
    return kvn::tr(ui_context(), txt::only_in_glass_style);
}

QString StageTexts::click_preview_part_hint() const {
    return kvn::tr(ui_context(), txt::click_preview_part_hint);
}

QString StageTexts::point_at_setting_hint() const {
    return kvn::tr(ui_context(), txt::point_at_setting_hint);
}

QString StageTexts::desktop() const {
    return kvn::tr(ui_context(), txt::desktop);
}

QString StageTexts::scheme_preview() const {
    return kvn::tr(ui_context(), txt::preview);
}

QStringList StageTexts::scheme_tabs() const {
    return {kvn::tr(ui_context(), txt::light), kvn::tr(ui_context(), txt::dark)};
}

}  // namespace kvn
