#pragma once

// The thread "reports", once per start while reports are allowed: turns a fatal signal of the
// run before into a stored report, removes unfinished report files, and posts every stored
// report to the crash-report service, deleting each one it accepted or refused for good.

#include <optional>

#include "report/report_event.h"
#include "report/running_marker.h"

namespace kvn {

// The body of "reports"; runs to its end.
void send_crash_reports(const ReportsJob& job, const std::optional<ReportEndpoint>& endpoint);

// Starts "reports" with the service the build names; "Fehlerberichte nicht gesendet: …" when
// the thread cannot start.
void start_crash_report_thread(ReportsJob job);

}  // namespace kvn
