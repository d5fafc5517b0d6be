#pragma once

// Qt keeps one application per process, and a GUI one is never dropped: a test that needs a
// process without a window system runs again in a process of its own once another made one.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QGuiApplication>

#include <spawn.h>
#include <sys/wait.h>

#include <string>

extern char** environ;

namespace kvn::test {

// True when the running test was run in a fresh process of this binary (its result already
// recorded); the caller then returns, skipping its own body. It runs so once a GUI application
// exists, or any application when the test must make its own.
inline bool ran_in_own_process(bool makes_its_application = false) {
    QCoreApplication* existing = QCoreApplication::instance();
    if (!(makes_its_application ? existing != nullptr : qobject_cast<QGuiApplication*>(existing) != nullptr))
        return false;
    const testing::TestInfo* info = testing::UnitTest::GetInstance()->current_test_info();
    std::string filter = std::string("--gtest_filter=") + info->test_suite_name() + "." + info->name();
    char self[] = "/proc/self/exe";
    char* args[] = {self, filter.data(), nullptr};
    pid_t child = 0;
    int status = 0;
    if (posix_spawn(&child, self, nullptr, nullptr, args, environ) != 0 || waitpid(child, &status, 0) != child) {
        ADD_FAILURE() << "the test's own process did not start";
        return true;
    }
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "failed in a process of its own (output above)";
    return true;
}

}  // namespace kvn::test
