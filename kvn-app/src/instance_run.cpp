#include "instance_run.h"

#include <QCoreApplication>

#include "app_state.h"
#include "log/log.h"

namespace kvn {

namespace {

// Only the UI thread reads and writes it.
bool restart_wish = false;

}  // namespace

void end_event_loop(std::string_view reason) {
    log_line("Beendet: {}", reason);
    if (QCoreApplication::instance()) QCoreApplication::quit();
}

void run_instance_request(App&, const InstanceRequest& request) {
    using Kind = InstanceRequest::Kind;
    switch (request.kind) {
        case Kind::restart:
            restart_wish = true;
            end_event_loop("Neustart");
            return;
        case Kind::quit: end_event_loop("ein Start mit eigener Einstellungsdatei übernimmt"); return;
        // The menus, the settings window and the feedback window take these once they exist.
        case Kind::menu:
        case Kind::menu_at:
        case Kind::settings:
        case Kind::folder:
        case Kind::reset:
        case Kind::feedback: return;
    }
}

bool restart_wished() {
    return restart_wish;
}

}  // namespace kvn
