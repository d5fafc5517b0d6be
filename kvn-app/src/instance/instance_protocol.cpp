#include "instance/instance_protocol.h"

#include <unistd.h>

#include "instance/instance_files.h"
#include "base/local_socket.h"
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

// The pid of another process named by a pid file written 10 s ago or more.
std::optional<std::uint32_t> old_holder(const InstanceContact& contact) {
    const auto file = read_pid_file(contact.key_path);
    const auto age = pid_file_age(contact.key_path);
    if (!file || file->pid == static_cast<std::uint32_t>(::getpid()) || !age || *age < 10) return std::nullopt;
    return file->pid;
}

InstanceAnswer exchange(const InstanceContact& contact, bool with_startup_id) {
    auto connected = connect_local(contact.address, std::chrono::milliseconds(500));
    if (!connected) return failed("nicht erreichbar");
    UniqueFd connection = std::move(*connected);
    // Only a listener of this user ever hears from us; one the kernel cannot vouch for is none.
    if (peer_uid(connection.get()) != ::getuid()) return failed("keine Begrüßung");
    auto greeting = read_line_timeout(connection.get(), contact.greeting_limit);
    // A holder that is stopped as a whole is queued by the kernel but never greets. One that
    // runs is only slow (a loaded machine): it is never taken for hung.
    if (!greeting) {
        // However young its pid file: an ended holder never greets.
        if (const auto file = read_pid_file(contact.key_path);
            file && file->pid != static_cast<std::uint32_t>(::getpid()) && process_ended(file->pid)) {
            return {Kind::ended, {}, std::nullopt, file->pid};
        }
        if (auto pid = old_holder(contact)) {
            if (process_stopped(*pid)) return {Kind::hung, {}, std::nullopt, *pid};
            return {Kind::unanswered, {}, std::nullopt, *pid};
        }
        return failed("keine Begrüßung");
    }
    auto greeted = [](InstanceAnswer answer) {
        answer.greeted = true;
        return answer;
    };
    if (trimmed(*greeting) != trimmed(instance_greeting())) return greeted(failed("keine Begrüßung"));
    auto key = read_key_file(contact.key_path);
    if (!key) return greeted(failed("kein Schlüssel"));

    std::string line = *key + " " + format_instance_request(contact.request);
    if (with_startup_id && contact.startup_id) line += " " + *contact.startup_id;
    line += "\n";
    if (!send_all(connection.get(), line)) return greeted(failed("Anfrage nicht gesendet"));

    auto answer = read_line_timeout(connection.get(), contact.answer_limit);
    if (!answer) {
        // Its serving thread greeted, so the instance lives; only its UI thread is busy.
        if (auto pid = old_holder(contact)) return greeted({Kind::unanswered, {}, std::nullopt, *pid});
        // A holder still starting takes the request and runs it once its UI thread is free.
        log_line("Laufende Instanz antwortet nicht in {} ms, Anfrage übergeben", contact.answer_limit.count());
        return greeted({});
    }
    if (with_startup_id && contact.startup_id && answer->starts_with(answer_unknown)) {
        connection.reset();
        return exchange(contact, false);
    }
    return greeted(parse_instance_answer(*answer, contact.own, contact.request));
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

InstanceAnswer send_instance_request(const InstanceContact& contact) {
    return exchange(contact, true);
}

std::string instance_answer_text(const InstanceAnswer& answer) {
    switch (answer.kind) {
        case Kind::delivered: return "Delivered";
        case Kind::failed: return "Failed(" + answer.reason + ")";
        case Kind::other_installation: return "OtherInstallation(" + install_debug_text(answer.install) + ")";
        case Kind::key_rejected: return "KeyRejected(" + install_debug_text(answer.install) + ")";
        case Kind::empty_answer: return "EmptyAnswer";
        case Kind::hung: return "Hung(" + std::to_string(answer.pid) + ")";
        case Kind::unanswered: return "Unanswered(" + std::to_string(answer.pid) + ")";
        case Kind::ended: return "Ended(" + std::to_string(answer.pid) + ")";
    }
    return {};
}

}  // namespace kvn
