/*
 * Watches a text document and gives its links the set colour whenever the text, the document or
 * the colour changes. Each of these ends in recolour(), which first collects the links of another
 * colour and then changes them in one edit.
 */
#include "preview_window/styled_text_links.h"

#include <QQuickTextDocument>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <utility>
#include <vector>

namespace kvn {

void StyledTextLinks::set_document(QQuickTextDocument* document) {
    if (document_ == document) return;
    // Without this, changes in the former document would still trigger a recolouring.
    if (changes_) disconnect(changes_);
    document_ = document;
    text_ = document ? document->textDocument() : nullptr;
    if (text_) changes_ = connect(text_, &QTextDocument::contentsChanged, this, [this] { recolour(); });
    Q_EMIT document_changed();
    recolour();
}

void StyledTextLinks::set_colour(const QColor& colour) {
    if (colour_ == colour) return;
    colour_ = colour;
    Q_EMIT colour_changed();
    recolour();
}

void StyledTextLinks::recolour() {
    // The edit below itself signals contentsChanged, which leads back here; the flag stops that
    // second run.
    if (!text_ || !colour_.isValid() || recolouring_) return;
    // The ranges first: a changed format may join fragments under the walk.
    std::vector<std::pair<int, int>> links;
    for (QTextBlock block = text_->begin(); block.isValid(); block = block.next()) {
        for (auto fragment = block.begin(); !fragment.atEnd(); ++fragment) {
            const QTextFragment part = fragment.fragment();
            if (part.isValid() && part.charFormat().isAnchor() && part.charFormat().foreground().color() != colour_)
                links.emplace_back(part.position(), part.position() + part.length());
        }
    }
    // Leaving before an edit is opened keeps an already coloured text from signalling another
    // change.
    if (links.empty()) return;
    recolouring_ = true;
    QTextCharFormat format;
    format.setForeground(colour_);
    // One edit for all links: the document is laid out once, not again after each link.
    QTextCursor edit(text_);
    edit.beginEditBlock();
    for (const auto& [from, to] : links) {
        QTextCursor cursor(text_);
        cursor.setPosition(from);
        cursor.setPosition(to, QTextCursor::KeepAnchor);
        // Merging sets only the foreground, so the link target and font stay. Text length is
        // unchanged, so the collected positions remain valid.
        cursor.mergeCharFormat(format);
    }
    edit.endEditBlock();
    recolouring_ = false;
}

}  // namespace kvn
