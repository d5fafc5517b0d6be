#pragma once

// One Qt application per test process, on the off-screen platform with the software scene
// graph, so window tests need no display. A UiLoop hands posted closures to it while it lives.

#include <QCoreApplication>
#include <QEventLoop>
#include <QApplication>
#include <QQuickWindow>
#include <QSGRendererInterface>
#include <QtGlobal>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>

#include "app/app_state.h"
#include "config/config.h"
#include "base/qt_main_thread.h"

namespace kvn::test {

inline QApplication& ui_test_application() {
    static QApplication* app = [] {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
        static int argc = 1;
        static char name[] = "kvn_app_tests";
        static char* argv[] = {name, nullptr};
        // Never destroyed: Qt allows one application object per process.
        return new QApplication(argc, argv);
    }();
    return *app;
}

class UiLoop {
public:
    UiLoop() { install_qt_main_thread_poster(&ui_test_application()); }
    ~UiLoop() { uninstall_qt_main_thread_poster(); }
    UiLoop(const UiLoop&) = delete;
    UiLoop& operator=(const UiLoop&) = delete;

    // Runs the event loop until `condition` holds or the generous limit passes.
    bool run_until(const std::function<bool()>& condition,
                   std::chrono::milliseconds limit = std::chrono::seconds(20)) {
        const auto end = std::chrono::steady_clock::now() + limit;
        while (!condition()) {
            if (std::chrono::steady_clock::now() > end) return false;
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        }
        return true;
    }

    // Lets the loop run the work already queued (zero-delay timers, posted closures).
    void settle() {
        for (int i = 0; i < 5; ++i) QCoreApplication::processEvents(QEventLoop::AllEvents);
    }
};

// An App in this thread's slot, as a scripted run builds it (no watcher, no saved places); the
// caller drops it with drop_app_state().
inline std::shared_ptr<App> build_test_app(const std::filesystem::path& config_path) {
    AppSetup setup;
    setup.config = std::make_shared<const Config>(default_config());
    setup.config_path = config_path;
    setup.keys_mode = true;
    return build_app_state(std::move(setup));
}

}  // namespace kvn::test
