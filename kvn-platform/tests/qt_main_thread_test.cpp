/*
 * Posts a task from a worker thread and checks that it runs on the thread of the Qt event loop,
 * and that posting fails once the poster is uninstalled.
 */
#include "base/qt_main_thread.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QThread>
#include <QTimer>

#include <thread>

#include "lib/main_thread.h"

namespace kvn {
namespace {

TEST(QtMainThreadPoster, TasksFromWorkersRunOnTheLoopThread) {
    int argc = 1;
    char name[] = "kvn_platform_tests";
    char* argv[] = {name, nullptr};
    QCoreApplication app(argc, argv);
    install_qt_main_thread_poster(&app);

    const QThread* loop_thread = QThread::currentThread();
    const QThread* ran_on = nullptr;
    std::thread worker([&] {
        post_to_main_thread([&] {
            ran_on = QThread::currentThread();
            QCoreApplication::quit();
        });
    });
    // Ends the loop with code 1 after ten seconds, so a lost task fails the test instead of
    // hanging it.
    QTimer::singleShot(10'000, &app, [] { QCoreApplication::exit(1); });
    EXPECT_EQ(app.exec(), 0);
    worker.join();
    EXPECT_EQ(ran_on, loop_thread);

    uninstall_qt_main_thread_poster();
    EXPECT_FALSE(post_to_main_thread([] {}));
}

}  // namespace
}  // namespace kvn
