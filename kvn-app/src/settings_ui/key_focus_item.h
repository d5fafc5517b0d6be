#pragma once
// The base of the settings widgets' key area, the type `KeyFocusItem` of Korvelin.App: an item
// that says why it gained the keyboard focus (Tab, a click, the program), which the markup
// cannot learn by itself.
#include <QQuickItem>
#include <QtQml/qqml.h>

class QFocusEvent;

namespace kvn {

class KeyFocusItem : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
    // A Qt::FocusReason.
    Q_PROPERTY(int focus_reason READ focus_reason NOTIFY focus_gained)

public:
    explicit KeyFocusItem(QQuickItem* parent = nullptr);
    int focus_reason() const { return reason_; }

Q_SIGNALS:
    void focus_gained(int reason);

protected:
    void focusInEvent(QFocusEvent* event) override;

private:
    int reason_ = Qt::OtherFocusReason;
};

}  // namespace kvn
