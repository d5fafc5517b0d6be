#pragma once
// The texts of the settings window's About page, the singleton `AboutTexts` of Korvelin.App;
// every property follows the UI language.
#include <QObject>
#include <QString>
#include <QtQml/qqml.h>

namespace kvn {

class AboutTexts : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(AboutTexts)
    QML_SINGLETON
    Q_PROPERTY(QString whats_new READ whats_new NOTIFY language_changed)
    Q_PROPERTY(QString help READ help NOTIFY language_changed)
    Q_PROPERTY(QString tagline READ tagline NOTIFY language_changed)
    // The toolkit the program is drawn with and its version, as its badge names it.
    Q_PROPERTY(QString toolkit READ toolkit CONSTANT)

public:
    explicit AboutTexts(QObject* parent = nullptr);

    QString whats_new() const;
    QString help() const;
    QString tagline() const;
    QString toolkit() const;

Q_SIGNALS:
    void language_changed();
};

}  // namespace kvn
