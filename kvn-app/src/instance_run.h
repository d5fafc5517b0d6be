#pragma once

// The ways out of the event loop, and the requests that the start, the tray, the app menu and
// a second start hand to the running program.

#include <string_view>

#include "instance_request.h"

namespace kvn {

struct App;

// Logs "Beendet: <reason>" and asks the event loop to quit (before it runs, only logs).
void end_event_loop(std::string_view reason);

// Runs a request on the UI thread. Quit and Restart end the event loop; the others reach the
// menus, the settings window and the feedback window once those exist.
void run_instance_request(App& app, const InstanceRequest& request);

// Set by a Restart request; read once after the event loop has ended.
bool restart_wished();

}  // namespace kvn
