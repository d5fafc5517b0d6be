#include "preview_window/styled_text_fill.h"

#include <QTextCursor>
#include <QTextDocument>

namespace kvn {

namespace {

// The toolkit's GitHub dialect reads "_x_" and "__x__" as underlines (its parser's underline
// extension); in Markdown they are emphasis and strong emphasis, as with stars.
constexpr int markdown_underline_extension = 0x4000;
const QTextDocument::MarkdownFeatures styled_text_features(QTextDocument::MarkdownDialectGitHub &
                                                           ~markdown_underline_extension);

}  // namespace

void StyledTextFill::set_document(QQuickTextDocument* document) {
    if (document_ == document) return;
    document_ = document;
    Q_EMIT document_changed();
}

void StyledTextFill::show(const QString& markdown) {
    QTextDocument* text = document_ ? document_->textDocument() : nullptr;
    if (!text) return;
    QTextCursor edit(text);
    edit.beginEditBlock();
    text->setMarkdown(markdown, styled_text_features);
    edit.endEditBlock();
}

}  // namespace kvn
