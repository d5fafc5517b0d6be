#pragma once
// The menu's key scope as an item that accepts input methods: the markup's key handlers never
// see composition events, so this item turns them into signals. Keys still reach `Keys` handlers
// attached to it.
#include <QQuickItem>
#include <QRectF>
#include <QString>

class QInputMethodEvent;

namespace kvn {

class InputMethodKeys : public QQuickItem {
    Q_OBJECT
    // Where the input method should place its window, in this item's coordinates.
    Q_PROPERTY(QRectF input_area READ input_area WRITE set_input_area NOTIFY input_area_changed)

public:
    explicit InputMethodKeys(QQuickItem* parent = nullptr);

    QRectF input_area() const { return input_area_; }
    void set_input_area(const QRectF& area);

    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;

Q_SIGNALS:
    void input_area_changed();
    // The text being composed; empty when the composition ends.
    void composition_changed(const QString& text);
    // Text the input method committed; it follows an empty composition.
    void committed(const QString& text);

protected:
    void inputMethodEvent(QInputMethodEvent* event) override;

private:
    QRectF input_area_;
    QString composing_;
};

}  // namespace kvn
