#pragma once

#include <QObject>

#include <memory>

namespace kvn {

// The menu window's paste question: answered from the last read, with one read in flight; a
// question asked meanwhile gets another read once that one is done. A read's answer that
// finds the check gone is dropped. UI thread only.
class PasteCheck : public QObject {
    Q_OBJECT
public:
    explicit PasteCheck(QObject* parent = nullptr);

    // Whether the clipboard offered files when last read; starts a fresh read.
    bool can_paste_files();
    bool offered() const { return offered_; }

Q_SIGNALS:
    void offered_changed(bool offered);

private:
    void refresh();

    bool offered_ = false;
    bool reading_ = false;
    bool asked_again_ = false;
};

}  // namespace kvn
