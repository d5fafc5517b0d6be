#pragma once
// One pass of the event loop for the benchmarks that run it by hand.
#include <QCoreApplication>

// Handles what came, or sleeps until something comes (with a time limit Qt does not wait for
// events, and a loop around it would keep a core busy). Outside a running event loop the
// objects handed to deleteLater (a page or view that went, a closed window's parts) would live
// on and grow the script heap, as the program's loop never lets them: they go here.
inline void bench_handle_events() {
    QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}
