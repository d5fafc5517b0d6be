#pragma once

// The requests that the start, the tray, the app menu and a second start hand to the running
// program.

#include "run/instance_request.h"
#include "run/run_end.h"

namespace kvn {

struct App;

// Runs a request on the UI thread. Quit and Restart end the event loop; Menu opens the main
// menu unless a menu is open (a second start never closes it); MenuAt opens another menu;
// Folder opens the menu's folder in the file manager; Reset forgets the menu's position.
// Feedback opens the feedback window.
void run_instance_request(App& app, const InstanceRequest& request,
                          RequestOrigin origin = RequestOrigin::second_start);

}  // namespace kvn
