#pragma once
// The UI thread's language state: which catalogue language the texts speak and the decimal
// separator numbers use. Every text getter reads `language` so bindings follow a switch.
#include <QColor>
#include <QObject>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "texts/text_id.h"
#include "texts/text_resource.h"

namespace kvn {

class UiContext : public QObject {
    Q_OBJECT
    Q_PROPERTY(int language READ language WRITE set_language NOTIFY language_changed)
    Q_PROPERTY(QString decimal_separator READ decimal_separator NOTIFY language_changed)
    Q_PROPERTY(int colour_scheme READ colour_scheme WRITE set_colour_scheme NOTIFY colour_scheme_changed)
    Q_PROPERTY(QColor desktop_accent READ desktop_accent WRITE set_desktop_accent RESET clear_desktop_accent NOTIFY desktop_accent_changed)
    Q_PROPERTY(bool compositing READ compositing WRITE set_compositing NOTIFY compositing_changed)

public:
    explicit UiContext(QObject* parent = nullptr);

    int language() const { return language_; }
    void set_language(int language);
    QString decimal_separator() const { return decimal_separator_; }
    void set_decimal_separator(const QString& separator) { decimal_separator_ = separator; }
    // The catalogue languages by number; German, the source, is the empty name.
    const QStringList& language_names() const { return language_names_; }
    void clear_language_names() { language_names_.clear(); }
    // The desktop's colour scheme: 0 none reported, 1 dark, 2 light.
    int colour_scheme() const { return colour_scheme_; }
    void set_colour_scheme(int scheme) {
        if (scheme == colour_scheme_) return;
        colour_scheme_ = scheme;
        Q_EMIT colour_scheme_changed();
    }

    // The desktop's accent colour; invalid while it reports none.
    QColor desktop_accent() const { return desktop_accent_; }
    void set_desktop_accent(const QColor& accent) {
        if (accent == desktop_accent_) return;
        desktop_accent_ = accent;
        Q_EMIT desktop_accent_changed();
    }
    void clear_desktop_accent() { set_desktop_accent(QColor()); }

    // Whether a compositing manager runs, as last reported; false until one is reported.
    bool compositing() const { return compositing_; }
    void set_compositing(bool compositing) {
        if (compositing == compositing_) return;
        compositing_ = compositing;
        Q_EMIT compositing_changed();
    }

Q_SIGNALS:
    void language_changed();
    void colour_scheme_changed();
    void desktop_accent_changed();
    void compositing_changed();

private:
    int language_ = 0;
    QString decimal_separator_ = QStringLiteral(".");
    QStringList language_names_;
    int colour_scheme_ = 0;
    QColor desktop_accent_;
    bool compositing_ = false;
};

// The UI thread's context, created on first use.
UiContext& ui_context();

// Whether the context's language is written right to left (ar, fa, he).
bool writes_right_to_left(const UiContext& context);

// The decimal separator of catalogue language `language`.
QString decimal_separator_of(std::size_t language);

// A catalogue text in the context's language with its placeholders filled.
QString tr(const UiContext& context, TextId text, const QStringList& arguments = {});
// A path, command or name to fill into a sentence, isolated so it keeps its own direction: in
// a right-to-left line a path's leading "/" or "~/" would otherwise move to the far end, and a
// name's right-to-left letters or direction marks would reorder the sentence around it.
QString isolated_path(const QString& path);
// Several catalogue texts in the context's language, in the order given (choice lists).
QStringList tr_each(const UiContext& context, std::initializer_list<TextId> texts);
// The form of a plural text for count `n` in the context's language, its placeholders and
// "{n}" filled.
QString tr_plural(const UiContext& context, const PluralText& text, const QStringList& arguments,
                  std::int32_t n);
std::string format_placeholders_plural(std::string_view form, const std::vector<std::string>& arguments,
                                       std::int32_t n);

}  // namespace kvn
