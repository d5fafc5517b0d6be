/*
 * Builds the texts of the search field and its footer, and breaks notices into lines that fit a
 * given width. The footer shows either a notice or the translated counts. Wrapping first lays the
 * whole text out to find its line breaks, then measures each line again by itself and shortens it
 * if it is still too wide. Both layouts take their design metrics setting from one helper, so
 * their widths can be compared.
 */
#include "level_ui/search_field_texts.h"

#include <algorithm>
#include <cstdint>

#include <QTextBoundaryFinder>
#include <QTextLayout>

#include "texts/text_ids.h"
#include "texts/text_resource.h"
#include "texts/ui_context.h"

namespace kvn {

QString SearchFieldTexts::clear_label(int) const { return kvn::tr(ui_context(), txt::clear_search); }

QString SearchFieldTexts::footer_text(const QString& notice_text, bool counts_shown, bool filtered, int entry_count,
                                 int folder_count, int) const {
    if (!notice_text.isEmpty()) return notice_text;
    if (!counts_shown) return {};
    QString counts;
    if (entry_count <= 0) {
        counts = kvn::tr(ui_context(), txt::zero_entries);
    } else {
        // A record that counts more folders than entries shows no negative file count.
        const std::int32_t folders = std::clamp(folder_count, 0, entry_count);
        // A record of 5 entries and 7 folders is clamped to 5 folders, which leaves 0 files, so
        // the folder text stands alone.
        const std::int32_t files = entry_count - folders;
        const QString folders_text = tr_plural(ui_context(), plural_folders, {}, folders);
        const QString files_text = tr_plural(ui_context(), plural_files, {}, files);
        if (folders == 0) counts = files_text;
        else if (files == 0) counts = folders_text;
        else counts = folders_text + QStringLiteral(", ") + files_text;
    }
    return filtered ? kvn::tr(ui_context(), txt::counts_filtered, {counts}) : counts;
}

namespace {

// Measured as a Qt Quick Text lays out its lines, with the font's design metrics.
QTextOption notice_option(QTextOption::WrapMode wrap) {
    QTextOption option;
    option.setWrapMode(wrap);
    option.setUseDesignMetrics(true);
    return option;
}

double line_width(const QString& text, const QFont& font) {
    QTextLayout layout(text, font);
    layout.setTextOption(notice_option(QTextOption::NoWrap));
    layout.beginLayout();
    QTextLine line = layout.createLine();
    // The width is far beyond that of a real text, so the natural width read next is that of the
    // unbroken text.
    if (line.isValid()) line.setLineWidth(1e9);
    const double width = line.isValid() ? line.naturalTextWidth() : 0;
    layout.endLayout();
    return width;
}

QString elided_word(const QString& word, const QFont& font, double width) {
    if (line_width(word, font) <= width) return word;
    const QString ellipsis(QChar(0x2026));
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, word);
    graphemes.toEnd();
    // Cuts whole graphemes from the end, so a letter never loses its accent and a surrogate pair
    // is never halved. The loop ends at the start of the word, where only the bare ellipsis is
    // left to try.
    while (graphemes.toPreviousBoundary() > 0) {
        const QString cut = word.left(graphemes.position()) + ellipsis;
        if (line_width(cut, font) <= width) return cut;
    }
    return line_width(ellipsis, font) <= width ? ellipsis : QString();
}

}  // namespace

QString SearchFieldTexts::wrapped_notice(const QString& text, const QFont& font, double width) const {
    QTextLayout layout(text, font);
    layout.setTextOption(notice_option(QTextOption::WordWrap));
    QStringList lines;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        // The width decides where the line breaks, so it must be set before the line's start and
        // length are read.
        line.setLineWidth(width);
        const QString part = text.mid(line.textStart(), line.textLength()).trimmed();
        if (!part.isEmpty()) lines.push_back(elided_word(part, font, width));
    }
    layout.endLayout();
    return lines.join(QChar('\n'));
}

SearchFieldTexts& search_field_texts() {
    // Never deleted, so no destructor of this QObject runs while the process exits.
    static SearchFieldTexts* texts = new SearchFieldTexts;
    return *texts;
}

}  // namespace kvn
