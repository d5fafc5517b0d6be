#pragma once

namespace kvn {

// The whole run of the program: set-up, event loop, orderly end. Returns the exit code.
int run_app(int argc, char** argv);

}  // namespace kvn
