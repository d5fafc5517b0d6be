#pragma once
// Texts of the search field's clear button and of the footer for the markup, the singleton
// `SearchTexts` of Korvelin.App. `language` only re-evaluates bindings.
#include <QFont>
#include <QObject>
#include <QString>

namespace kvn {

class SearchFieldTexts : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

    Q_INVOKABLE QString clear_label(int language) const;
    // The footer's line: the note, else the counts when they are shown, else nothing.
    Q_INVOKABLE QString footer_text(const QString& notice_text, bool counts_shown, bool filtered, int entry_count,
                                    int folder_count, int language) const;
    // A notice in lines of at most `width`, broken only where the language allows a line break;
    // a word wider than a line ends in "…" rather than being split.
    Q_INVOKABLE QString wrapped_notice(const QString& text, const QFont& font, double width) const;
};

SearchFieldTexts& search_field_texts();

}  // namespace kvn
