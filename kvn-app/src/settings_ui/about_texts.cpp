/*
 * Reads the About page's texts from the shared UI context at every call and passes on its language
 * change, so bound texts are read again.
 */
#include "settings_ui/about_texts.h"

#include <QtGlobal>

#include "texts/text_ids.h"
#include "texts/ui_context.h"

namespace kvn {

AboutTexts::AboutTexts(QObject* parent) : QObject(parent) {
    connect(&ui_context(), &UiContext::language_changed, this, &AboutTexts::language_changed);
}

QString AboutTexts::whats_new() const { return kvn::tr(ui_context(), txt::whats_new); }
QString AboutTexts::help() const { return kvn::tr(ui_context(), txt::help); }
QString AboutTexts::tagline() const { return kvn::tr(ui_context(), txt::welcome_tagline); }
// `qVersion()` names the Qt loaded at run time, not the one compiled against.
QString AboutTexts::toolkit() const { return QStringLiteral("Qt ") + QString::fromLatin1(qVersion()); }

}  // namespace kvn
