/*
 * Sets up logging and the Qt application, loads the QML interface and runs the event loop until
 * something quits it. SIGTERM and SIGINT reach the loop through a pipe: the handler writes the
 * signal's number, and a socket notifier reads it and quits. Both a failed load and a normal end
 * take the main-thread poster down first and then flush the log.
 */
#include "lifecycle.h"

#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickWindow>
#include <QSGRendererInterface>
#include <QSocketNotifier>
#include <QUrl>
#include <QtGlobal>
#include <QtQml/qqmlextensionplugin.h>

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <string>

#include "linux/qt_main_thread.h"
#include "log/log.h"

Q_IMPORT_QML_PLUGIN(KorvelinPlugin)

namespace kvn {

namespace {

// Global because a signal handler gets no data of its own; [0] is read by the notifier, [1] is
// written by the handler.
int signal_pipe[2] = {-1, -1};

// Only async-signal-safe work here: the event loop picks the number up from the pipe.
void on_quit_signal(int number) {
    const unsigned char byte = static_cast<unsigned char>(number);
    // The result may be dropped: the write end does not block, and a full pipe already holds bytes
    // that wake the notifier.
    [[maybe_unused]] auto n = ::write(signal_pipe[1], &byte, 1);
}

void watch_quit_signals(QGuiApplication& app) {
    // Without the pipe no handler is installed, and both signals keep the action they had.
    if (::pipe2(signal_pipe, O_CLOEXEC | O_NONBLOCK) != 0) return;
    auto* notifier = new QSocketNotifier(signal_pipe[0], QSocketNotifier::Read, &app);
    QObject::connect(notifier, &QSocketNotifier::activated, &app, [] {
        unsigned char byte = 0;
        if (::read(signal_pipe[0], &byte, 1) == 1) {
            log_line("Beendet: Signal {}", byte == SIGINT ? "SIGINT" : "SIGTERM");
        }
        QGuiApplication::quit();
    });
    struct sigaction action {};
    action.sa_handler = on_quit_signal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    ::sigaction(SIGTERM, &action, nullptr);
    ::sigaction(SIGINT, &action, nullptr);
}

// Qt's own warnings (a QML error, a missing plugin) go through the log queue like ours.
void forward_qt_message(QtMsgType, const QMessageLogContext&, const QString& message) {
    log_line("{}", message.toStdString());
}

void flush_logs() {
    // The wait ends after five seconds, so a stuck log cannot hold up the exit for good.
    flush_log_queue(main_log_queue(), std::chrono::steady_clock::now() + std::chrono::seconds(5));
}

}  // namespace

int run_app(int argc, char** argv) {
    // The software scene graph: no GL context, identical pictures under X11 and offscreen.
    QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    set_up_log_file();
    qInstallMessageHandler(forward_qt_message);

    QGuiApplication app(argc, argv);
    QGuiApplication::setApplicationName(QStringLiteral("Korvelin"));
    QGuiApplication::setQuitOnLastWindowClosed(false);
    install_qt_main_thread_poster(&app);
    watch_quit_signals(app);

    QQmlApplicationEngine engine;
    engine.load(QUrl(QStringLiteral("qrc:/qt-project.org/imports/Korvelin/Main.qml")));
    // load() returns nothing; a failed load shows only in the empty list of root objects.
    if (engine.rootObjects().isEmpty()) {
        log_line("Start abgebrochen: Oberfläche nicht geladen");
        uninstall_qt_main_thread_poster();
        flush_logs();
        return 1;
    }

    const int code = QGuiApplication::exec();
    uninstall_qt_main_thread_poster();
    flush_logs();
    return code;
}

}  // namespace kvn
