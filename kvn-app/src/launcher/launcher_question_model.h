#pragma once

// What the launcher question shows and what leaves it: the dialog's root takes the model as
// its required `question`. The answers leave as its signals; the dialog's key focus goes to
// the cancel button on request.

#include <QObject>
#include <QString>
#include <QtQml/qqml.h>

namespace kvn {

class LauncherQuestionModel : public QObject {
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(QString launcher_name READ launcher_name WRITE set_launcher_name NOTIFY launcher_name_changed)
    Q_PROPERTY(QString launcher_command READ launcher_command WRITE set_launcher_command NOTIFY
                   launcher_command_changed)
    // The launcher is to open files dropped on it.
    Q_PROPERTY(bool has_dropped_files READ has_dropped_files WRITE set_has_dropped_files NOTIFY
                   has_dropped_files_changed)

public:
    using QObject::QObject;

    QString launcher_name() const { return launcher_name_; }
    void set_launcher_name(const QString& name);
    QString launcher_command() const { return launcher_command_; }
    void set_launcher_command(const QString& command);
    bool has_dropped_files() const { return has_dropped_files_; }
    void set_has_dropped_files(bool dropped);

Q_SIGNALS:
    void launcher_name_changed();
    void launcher_command_changed();
    void has_dropped_files_changed();

    // Asks the dialog to give the cancel button the key focus.
    void cancel_focus_requested();

    // The user's answers; close_requested is the title bar's close.
    void cancel();
    void start_anyway();
    void mark_trusted();
    void close_requested();

private:
    QString launcher_name_;
    QString launcher_command_;
    bool has_dropped_files_ = false;
};

}  // namespace kvn
