#pragma once

// The links of a styled text element in a colour of the window's own: the toolkit colours a
// Markdown text's links from the application's palette when it reads the text, so the links
// of the preview's lines are coloured again each time the text changes.

#include <QColor>
#include <QObject>
#include <QPointer>
#include <QQuickTextDocument>
#include <QtQml/qqml.h>

class QTextDocument;

namespace kvn {

class StyledTextLinks : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QQuickTextDocument* document READ document WRITE set_document NOTIFY document_changed)
    Q_PROPERTY(QColor colour READ colour WRITE set_colour NOTIFY colour_changed)

public:
    using QObject::QObject;

    QQuickTextDocument* document() const { return document_; }
    void set_document(QQuickTextDocument* document);
    QColor colour() const { return colour_; }
    void set_colour(const QColor& colour);

Q_SIGNALS:
    void document_changed();
    void colour_changed();

private:
    void recolour();

    QPointer<QQuickTextDocument> document_;
    QPointer<QTextDocument> text_;
    QMetaObject::Connection changes_;
    QColor colour_;
    bool recolouring_ = false;
};

}  // namespace kvn
