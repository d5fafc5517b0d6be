#pragma once
// A feedback window's model as the window's tests need it: no server behind it, German texts,
// a short log that names the home folder, and pictures of one colour each.
#include <QObject>
#include <QString>
#include <QTemporaryDir>

namespace kvn {

class FeedbackModel;

class FeedbackFixture : public QObject {
    Q_OBJECT

public:
    explicit FeedbackFixture(QObject* parent = nullptr);

    // A model owned by `parent`, with the draft a closed window left: `message`, and `newest`
    // as the newest version known. Pictures attached before come with it.
    Q_INVOKABLE kvn::FeedbackModel* make_model(QObject* parent, const QString& message, const QString& newest);
    // Attaches `count` pictures (red, green, blue, …) and `pending` ones still being prepared.
    Q_INVOKABLE void attach(kvn::FeedbackModel* model, int count, int pending) const;
    // No pictures and no draft, as at the start of the program.
    Q_INVOKABLE void clear() const;

private:
    QTemporaryDir dir_;
};

}  // namespace kvn
