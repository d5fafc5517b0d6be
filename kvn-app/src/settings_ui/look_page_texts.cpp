/*
 * Translates the texts of the Appearance and Colours pages at each call and passes on the
 * context's language change so that bindings read them again. The style, glass and theme lists
 * follow the order of their settings' values, so a position stands for a value.
 */
#include "settings_ui/look_page_texts.h"

#include <initializer_list>

#include "texts/text_ids.h"
#include "texts/ui_context.h"

namespace kvn {

namespace {

QStringList look_page_text_list(std::initializer_list<TextId> ids) {
    QStringList list;
    for (const TextId id : ids) list.push_back(kvn::tr(ui_context(), id));
    return list;
}

}  // namespace

LookPageTexts::LookPageTexts(QObject* parent) : QObject(parent) {
    connect(&ui_context(), &UiContext::language_changed, this, &LookPageTexts::language_changed);
}

// Property and id may differ: `scroll_bar_width` reads `txt::width`, `glass` reads
// `txt::style_glass`.
#define KVN_LOOK_PAGE_TEXT_GETTER(name, id) \
    QString LookPageTexts::name() const { return kvn::tr(ui_context(), txt::id); }
KVN_LOOK_PAGE_TEXTS(KVN_LOOK_PAGE_TEXT_GETTER)
#undef KVN_LOOK_PAGE_TEXT_GETTER

QStringList LookPageTexts::style_names() const {
    return look_page_text_list({txt::style_cards, txt::style_glass, txt::style_classic, txt::preset_retro});
}
QStringList LookPageTexts::style_descriptions() const {
    // Index for index with `style_names`: entry 3, `grey_3d_border`, describes `preset_retro`.
    return look_page_text_list({txt::opaque_with_header_bar, txt::translucent, txt::plain_like_v1, txt::grey_3d_border});
}
QStringList LookPageTexts::glass_styles() const {
    // Off is the last glass style, index 3, not 0.
    return look_page_text_list({txt::glass_regular, txt::glass_clear, txt::glass_frosted, txt::off});
}
QStringList LookPageTexts::theme_tabs() const { return look_page_text_list({txt::automatic, txt::light, txt::dark}); }
QString LookPageTexts::accent_hint(const QString& accent) const {
    return kvn::tr(ui_context(), txt::accent_colour_hint, {accent});
}

}  // namespace kvn
