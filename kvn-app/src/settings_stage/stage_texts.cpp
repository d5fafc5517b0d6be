/*
 * Looks the stage's texts up in the shared UI context each time a getter is called, so nothing is
 * stored here that could go stale. A language change arrives as a signal from that context and is
 * passed on as `language_changed`. Bound markup then calls the getters again and gets the new
 * language.
 */
#include "settings_stage/stage_texts.h"

#include "texts/text_ids.h"
#include "texts/ui_context.h"

namespace kvn {

StageTexts::StageTexts(QObject* parent) : QObject(parent) {
    // Signal to signal: without this link bindings would keep the texts of the language they were
    // first read in.
    connect(&ui_context(), &UiContext::language_changed, this, &StageTexts::language_changed);
}

QString StageTexts::only_in_glass_style() const {
    // The `kvn::` is needed: inside a QObject subclass a plain `tr` finds the static `QObject::tr`
    // first.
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

QString StageTexts::size_label() const {
    return kvn::tr(ui_context(), txt::fact_size);
}

QString StageTexts::icon_size_label() const {
    return kvn::tr(ui_context(), txt::icon_size);
}

QString StageTexts::row_height_label() const {
    return kvn::tr(ui_context(), txt::row_height);
}

QString StageTexts::maximum_height_label() const {
    return kvn::tr(ui_context(), txt::maximum_height);
}

QString StageTexts::minimum_height_label() const {
    return kvn::tr(ui_context(), txt::minimum_height);
}

QString StageTexts::width_label() const {
    return kvn::tr(ui_context(), txt::width);
}

QString StageTexts::minimum_width_label() const {
    return kvn::tr(ui_context(), txt::minimum_width);
}

QString StageTexts::offset_label() const {
    return kvn::tr(ui_context(), txt::offset);
}

QString StageTexts::gap_label() const {
    return kvn::tr(ui_context(), txt::gap);
}

QString StageTexts::ctrl_key() const {
    return kvn::tr(ui_context(), txt::key_ctrl);
}

QString StageTexts::save_link() const {
    return kvn::tr(ui_context(), txt::save_link);
}

QString StageTexts::scheme_preview() const {
    return kvn::tr(ui_context(), txt::preview);
}

QStringList StageTexts::scheme_tabs() const {
    // A tab's index is its place here: 0 is light, 1 is dark.
    return {kvn::tr(ui_context(), txt::light), kvn::tr(ui_context(), txt::dark)};
}

}  // namespace kvn
