#pragma once
// A polite announcement for screen readers: an invisible 1 x 1 text element whose name is
// `text`; each change of a non-empty text is sent to assistive technology as a name change.
#include <QQuickItem>
#include <QString>

namespace kvn {

class LiveAnnouncement : public QQuickItem {
    Q_OBJECT
    Q_PROPERTY(QString text READ text WRITE set_text NOTIFY text_changed)

public:
    explicit LiveAnnouncement(QQuickItem* parent = nullptr);

    QString text() const { return text_; }
    void set_text(const QString& text);

Q_SIGNALS:
    void text_changed();
    // After the change went out to assistive technology.
    void announced(const QString& text);

private:
    QString text_;
};

}  // namespace kvn
