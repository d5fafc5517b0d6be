#pragma once

// One instance per user: the start claims the instance's socket or hands its request to the
// instance that holds it; the holder serves second starts on "single-serve".

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "instance/instance.h"
#include "lib/install.h"
#include "lib/unique_fd.h"
#include "run/instance_request.h"

namespace kvn {

struct InstanceClaim {
    // holder_busy: the running instance answers but did not take the request in time;
    // holder_stopped: it is stopped and stays so (a debugger holds it, or it runs another
    // program file). Neither is ever ended, and this start ends without a second menu.
    enum class Kind : std::uint8_t { go_on, handed_over, other_installation, holder_busy, holder_stopped };
    Kind kind = Kind::go_on;
    std::optional<Install> other;  // other_installation, when that instance told who it is
    // go_on while this start serves: give it to the Instance.
    std::shared_ptr<RequestDesk> desk;
    std::optional<std::uint32_t> holder_pid;  // holder_busy when its pid file tells, holder_stopped
};

// `wait`: the previous holder is expected to go away (a restart, or after a handed-over
// Quit), so lock and socket are waited for before a request is handed over.
InstanceClaim ensure_single_instance(const InstanceRequest& request, bool wait);

// The answer line a handed-over request gets: "ok <info>" while the instance's controller is
// there to run it, "failed <info>" when there is none.
std::string handed_answer(const Instance* instance, const std::string& info);

// The notice that another installation holds the instance: title and message.
std::pair<std::string, std::string> other_installation_notice(bool german, const std::optional<Install>& running);

// Continues a stopped holder with SIGCONT, only when it runs this very program file as this user.
bool continue_stopped_instance(std::int64_t pid);

// From the end of the event loop on, a second start hears at once that no request of it runs
// here, and takes the instance over once this run lets it go (after a restart, the restarted
// program has it first).
void refuse_instance_requests();

// A copy of the instance's lock for the restarted program to hold on (none without a lock):
// given to it, the lock never frees between this run and the next.
UniqueFd instance_lock_for_restart();

// For the update watcher: the instance's lock the ending run handed it, to hand on to the
// version it starts, or to the previous one it brings back (none when it was given none).
UniqueFd handed_lock_to_pass_on();

// Stops every serving thread of this process; their socket and lock are free afterwards.
void stop_instance_server();

}  // namespace kvn
