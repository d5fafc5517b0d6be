/*
 * Turns a text id and the context's language number into a finished string: the catalogue pattern
 * is looked up, its placeholders are filled in UTF-8 and the result is converted back to QString.
 * The language number is the shared index into the catalogue, the plural columns and the plural
 * rules, so their order must agree. Plural texts fall back to column 0, while tr returns an empty
 * string for an empty pattern.
 */
#include "texts/ui_context.h"

#include "texts/plural_rules.h"
#include "texts/text_catalogue.h"

namespace kvn {
namespace {

std::vector<std::string> utf8_arguments(const QStringList& arguments) {
    std::vector<std::string> out;
    out.reserve(static_cast<std::size_t>(arguments.size()));
    for (const QString& argument : arguments) out.push_back(argument.toStdString());
    return out;
}

}  // namespace

UiContext::UiContext(QObject* parent) : QObject(parent) {
    // The empty name fills slot 0, so that a position in the list equals the language number; the
    // loop therefore starts at 1.
    language_names_.append(QString());
    for (std::size_t i = 1; i < catalogue_language_count; ++i)
        language_names_.append(QString::fromLatin1(catalogue_languages[i].data(),
                                                   static_cast<qsizetype>(catalogue_languages[i].size())));
}

void UiContext::set_language(int language) {
    if (language == language_) return;
    language_ = language;
    // The signal also announces decimal_separator, whose setter is silent, so set the separator
    // before the language.
    Q_EMIT language_changed();
}

UiContext& ui_context() {
    static UiContext* context = new UiContext;  // lives as long as the UI thread's texts
    return *context;
}

bool writes_right_to_left(const UiContext& context) {
    // A negative number becomes a huge unsigned value here, so the single range check below covers
    // it too.
    const auto language = static_cast<std::size_t>(context.language());
    if (language >= catalogue_language_count) return false;
    const std::string_view code = catalogue_languages[language];
    return code == "ar" || code == "fa" || code == "he";
}

QString decimal_separator_of(std::size_t language) {
    if (language >= catalogue_language_count) return QStringLiteral(".");
    const std::string_view code = catalogue_languages[language];
    if (code == "fa") return QString(QChar(0x066B));
    for (std::string_view dot : {"de", "ar", "en", "he", "ja", "ko", "th", "zh"})
        if (code == dot) return QStringLiteral(".");
    return QStringLiteral(",");
}

QString isolated_path(const QString& path) { return QChar(0x2068) + path + QChar(0x2069); }

QStringList tr_each(const UiContext& context, std::initializer_list<TextId> texts) {
    QStringList out;
    // Adds one entry per id, even an empty one, so positions stay aligned with the ids.
    for (const TextId text : texts) out.push_back(tr(context, text));
    return out;
}

QString tr(const UiContext& context, TextId text, const QStringList& arguments) {
    const auto language = static_cast<std::size_t>(context.language());
    const std::string_view pattern = catalogue_text(language, text);
    if (pattern.empty()) return {};
    return QString::fromStdString(format_placeholders(pattern, utf8_arguments(arguments)));
}

std::string format_placeholders_plural(std::string_view form, const std::vector<std::string>& arguments,
                                       std::int32_t n) {
    return format_placeholders(form, arguments, n);
}

QString tr_plural(const UiContext& context, const PluralText& text, const QStringList& arguments,
                  std::int32_t n) {
    const auto language = static_cast<std::size_t>(context.language());
    std::size_t column = language;
    if (language >= catalogue_language_count || text.columns[language].forms == nullptr) column = 0;
    const PluralColumn& forms = text.columns[column];
    if (forms.forms == nullptr || forms.count == 0) return {};
    // The rule must come from the column actually used: after a fallback, the forms are those of
    // column 0.
    std::size_t index = plural_rules[column](n);
    // A rule result of 2 with only two forms would read past the array, so form 0 is used.
    if (index >= forms.count) index = 0;
    return QString::fromStdString(format_placeholders_plural(forms.forms[index], utf8_arguments(arguments), n));
}

}  // namespace kvn
