#pragma once

// Both ends of one exchange with the running instance over its socket.

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "lib/install.h"
#include "base/local_socket.h"
#include "run/instance_request.h"

namespace kvn {

// The answer words. "failed": the holder could not run the request (it is ending or not
// ready yet); a client treats it like an empty answer.
inline constexpr std::string_view answer_ok = "ok";
inline constexpr std::string_view answer_unknown = "unknown";
inline constexpr std::string_view answer_other = "other";
inline constexpr std::string_view answer_failed = "failed";

struct InstanceAnswer {
    // hung: the holder took the connection but never greeted while its pid file is 10 s old or
    // more (stopped as a whole). unanswered: it greeted, took the request and gave no answer in
    // time, with a pid file as old: its serving thread lives, so it is never ended. ended: the
    // socket's holder never greeted and the process its pid file names has ended; threads stuck
    // on a drive keep the socket open.
    enum class Kind : std::uint8_t {
        delivered,
        failed,
        other_installation,
        key_rejected,
        empty_answer,
        hung,
        unanswered,
        ended
    };
    Kind kind = Kind::delivered;
    std::string reason;                // failed
    std::optional<Install> install;    // other_installation, key_rejected
    std::uint32_t pid = 0;             // hung, unanswered, ended
    // A process of this user greeted: the holder's serving thread answers.
    bool greeted = false;

    bool operator==(const InstanceAnswer&) const = default;
};

struct InstanceContact {
    InstanceRequest request;
    std::filesystem::path key_path;
    Install own;
    std::optional<std::string> startup_id;
    std::chrono::milliseconds greeting_limit{1000};
    std::chrono::milliseconds answer_limit{3000};
    LocalAddress address;
};

InstanceAnswer parse_instance_answer(std::string_view line, const Install& own, const InstanceRequest& request);

// Connects, makes sure the other end is this user, checks the greeting and the key file, sends
// the request and reads the answer. The key goes to no other user.
InstanceAnswer send_instance_request(const InstanceContact& contact);

// "Delivered", "Failed(nicht erreichbar)", … for log lines.
std::string instance_answer_text(const InstanceAnswer& answer);

}  // namespace kvn
