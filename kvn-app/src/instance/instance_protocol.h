#pragma once

// Both ends of one exchange with the running instance over the loopback port.

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "run/instance_request.h"
#include "lib/install.h"

namespace kvn {

// The answer words. "failed": the holder could not run the request (it is ending or not
// ready yet); a client treats it like an empty answer.
inline constexpr std::string_view answer_ok = "ok";
inline constexpr std::string_view answer_unknown = "unknown";
inline constexpr std::string_view answer_other = "other";
inline constexpr std::string_view answer_failed = "failed";

struct InstanceAnswer {
    enum class Kind : std::uint8_t { delivered, failed, other_installation, key_rejected, empty_answer, hung };
    Kind kind = Kind::delivered;
    std::string reason;                // failed
    std::optional<Install> install;    // other_installation, key_rejected
    std::uint32_t pid = 0;             // hung

    bool operator==(const InstanceAnswer&) const = default;
};

struct InstanceContact {
    InstanceRequest request;
    std::filesystem::path key_path;
    Install own;
    std::optional<std::string> startup_id;
    std::chrono::milliseconds greeting_limit{1000};
    std::chrono::milliseconds answer_limit{3000};
    std::uint16_t default_port = 0;
};

InstanceAnswer parse_instance_answer(std::string_view line, const Install& own, const InstanceRequest& request);

// Connects, checks the greeting, the key file and the pid file, sends the request and reads
// the answer.
InstanceAnswer send_instance_request(const InstanceContact& contact, std::uint16_t port);

// "Delivered", "Failed(nicht erreichbar)", … for log lines.
std::string instance_answer_text(const InstanceAnswer& answer);

}  // namespace kvn
