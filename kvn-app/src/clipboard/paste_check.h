#pragma once

#include <QObject>
#include <QPointer>
#include <QQuickWindow>

#include <atomic>
#include <memory>

namespace kvn {

// The menu window's paste question: answered from the last read, with one refresh in flight.
class PasteCheck : public QObject {
    Q_OBJECT
public:
    explicit PasteCheck(QQuickWindow& window);

    Q_INVOKABLE bool can_paste_files();

private:
    void refresh();

    QPointer<QQuickWindow> window_;
    std::shared_ptr<std::atomic<bool>> reading_ = std::make_shared<std::atomic<bool>>(false);
};

}  // namespace kvn
