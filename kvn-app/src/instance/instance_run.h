#pragma once

// The request vocabulary for the tray and the app menu, which still hand their requests through
// the App (app/app_state.h) until they emit them to the Instance.

#include "run/instance_request.h"
#include "run/run_end.h"
