#pragma once

// Fills a text element's document with a line's styled text (Markdown) in one edit. The
// toolkit's own reading lays the document out again after each piece it puts in, so a long
// paragraph of many links and spans held the UI thread for seconds; in one edit it is laid
// out once, when the edit ends.

#include <QObject>
#include <QPointer>
#include <QQuickTextDocument>
#include <QString>
#include <QtQml/qqml.h>

namespace kvn {

class StyledTextFill : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QQuickTextDocument* document READ document WRITE set_document NOTIFY document_changed)

public:
    using QObject::QObject;

    QQuickTextDocument* document() const { return document_; }
    void set_document(QQuickTextDocument* document);
    // The document's text becomes `markdown`, read as the toolkit reads a Markdown text.
    Q_INVOKABLE void show(const QString& markdown);

Q_SIGNALS:
    void document_changed();

private:
    QPointer<QQuickTextDocument> document_;
};

}  // namespace kvn
