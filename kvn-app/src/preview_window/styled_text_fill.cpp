#include "preview_window/styled_text_fill.h"

#include <QTextCursor>
#include <QTextDocument>

namespace kvn {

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
    text->setMarkdown(markdown, QTextDocument::MarkdownDialectGitHub);
    edit.endEditBlock();
}

}  // namespace kvn
