#include "instance/instance_protocol.h"

#include <unistd.h>

#include "instance/instance_files.h"
#include "linux/loopback_socket.h"
#include "log/log.h"
#include "text/utf8.h"

namespace kvn {

namespace {

using Kind = InstanceAnswer::Kind;

InstanceAnswer failed(std::string reason) {
    return {Kind::failed, std::move(reason), std::nullopt, 0};
}

bool starts_with_word(std::string_view line, std::string_view word) {
    return line.starts_with(word) && (line.size() == word.size() || line[word.size()] == ' ');
}

std::string_view trimmed(std::string_view text) {
    return trim_unicode_space(text);
}

// The pid file names another process that has served for 10 s or more at this port.
std::optional<InstanceAnswer> hung_holder(const InstanceContact& contact, std::uint16_t port) {
    const auto file = read_pid_file(contact.key_path);
    const auto age = pid_file_age(contact.key_path);
    if (!file || file->pid == static_cast<std::uint32_t>(::getpid()) || !age || *age < 10) return std::nullopt;
    if ((file->port ? *file->port : contact.default_port) != port) return std::nullopt;
    return InstanceAnswer{Kind::hung, {}, std::nullopt, file->pid};
}

InstanceAnswer exchange(const InstanceContact& contact, std::uint16_t port, bool with_startup_id) {
    UniqueFd connection = connect_loopback(port, std::chrono::milliseconds(500));
    if (!connection) return failed("nicht erreichbar");
    // Another user's program on our port never sees our key.
    if (auto uid = loopback_peer_uid(connection.get()); uid && *uid != ::getuid()) return failed("keine Begrüßung");
    auto greeting = read_line_timeout(connection.get(), contact.greeting_limit);
    // A holder that is stopped as a whole accepts through the kernel but never greets.
    if (!greeting) {
        if (auto hung = hung_holder(contact, port)) return *hung;
    }
    if (!greeting || trimmed(*greeting) != trimmed(instance_greeting())) return failed("keine Begrüßung");
    auto key = read_key_file(contact.key_path);
    if (!key) return failed("kein Schlüssel");
    const auto pid_file = read_pid_file(contact.key_path);
    const std::uint16_t expected = pid_file && pid_file->port ? *pid_file->port : contact.default_port;
    if (expected != port) return failed("Port passt nicht zur Prozessnummer-Datei");

    std::string line = *key + " " + format_instance_request(contact.request);
    if (with_startup_id && contact.startup_id) line += " " + *contact.startup_id;
    line += "\n";
    if (!send_all(connection.get(), line)) return failed("Anfrage nicht gesendet");

    auto answer = read_line_timeout(connection.get(), contact.answer_limit);
    if (!answer) {
        if (auto hung = hung_holder(contact, port)) return *hung;
        // The holder took the request and runs it once its UI thread is free again.
        log_line("Laufende Instanz antwortet nicht in {} ms, Anfrage übergeben", contact.answer_limit.count());
        return {};
    }
    if (with_startup_id && contact.startup_id && answer->starts_with(answer_unknown)) {
        connection.reset();
        return exchange(contact, port, false);
    }
    return parse_instance_answer(*answer, contact.own, contact.request);
}

}  // namespace

InstanceAnswer parse_instance_answer(std::string_view line, const Install& own, const InstanceRequest& request) {
    line = trimmed(line);
    if (line.empty() || starts_with_word(line, answer_failed)) return {Kind::empty_answer, {}, std::nullopt, 0};
    if (line.starts_with("other ")) {
        return {Kind::key_rejected, {}, parse_install_text(line.substr(6)), 0};
    }
    if (line.starts_with("unknown ")) {
        return {Kind::other_installation, {}, parse_install_text(line.substr(8)), 0};
    }
    if (line.starts_with(answer_ok)) {
        auto install = parse_install_text(trimmed(line.substr(answer_ok.size())));
        if (!install) return {};
        bool other = false;
        if (install->store != own.store) {
            other = true;
        } else if (!install->store && install->exe && own.exe && *install->exe != *own.exe) {
            other = true;
        }
        const bool ending = request.kind == InstanceRequest::Kind::restart || request.kind == InstanceRequest::Kind::quit;
        if (other && !ending) return {Kind::other_installation, {}, std::move(install), 0};
        return {};
    }
    return {};
}

InstanceAnswer send_instance_request(const InstanceContact& contact, std::uint16_t port) {
    return exchange(contact, port, true);
}

std::string instance_answer_text(const InstanceAnswer& answer) {
    switch (answer.kind) {
        case Kind::delivered: return "Delivered";
        case Kind::failed: return "Failed(" + answer.reason + ")";
        case Kind::other_installation: return "OtherInstallation(" + install_debug_text(answer.install) + ")";
        case Kind::key_rejected: return "KeyRejected(" + install_debug_text(answer.install) + ")";
        case Kind::empty_answer: return "EmptyAnswer";
        case Kind::hung: return "Hung(" + std::to_string(answer.pid) + ")";
    }
    return {};
}

}  // namespace kvn
