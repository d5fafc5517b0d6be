#pragma once

#include <QObject>
#include <QPointer>
#include <QQuickWindow>

#include <memory>

namespace kvn {

// The menu window's paste question: answered from the last read, with one read in flight; a
// question asked meanwhile gets another read once that one is done. UI thread only.
class PasteCheck : public QObject {
    Q_OBJECT
public:
    explicit PasteCheck(QQuickWindow& window);

    Q_INVOKABLE bool can_paste_files();

private:
    struct Reads {
        bool reading = false;
        bool asked_again = false;
    };
    static void refresh(QPointer<QQuickWindow> window, const std::shared_ptr<Reads>& reads);

    QPointer<QQuickWindow> window_;
    std::shared_ptr<Reads> reads_ = std::make_shared<Reads>();
};

}  // namespace kvn
