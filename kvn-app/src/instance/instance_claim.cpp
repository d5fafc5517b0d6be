#include "instance/instance_claim.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/eventfd.h>
#include <sys/file.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <memory>
#include <mutex>
#include <span>
#include <thread>
#include <utility>
#include <vector>

#include "instance/instance.h"
#include "instance/instance_files.h"
#include "instance/instance_protocol.h"
#include "lib/thread.h"
#include "run/run_end.h"
#include "lib/unique_fd.h"
#include "base/child_process.h"
#include "base/local_socket.h"
#include "text/utf8.h"
#include "watch/inotify_tree_watcher.h"
#include "log/log.h"
#include "log/timed_step.h"

namespace kvn {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using clock_type = std::chrono::steady_clock;
using AnswerKind = InstanceAnswer::Kind;

namespace {

struct Serving {
    UniqueFd listener;
    UniqueFd lock;
};

// The result of binding or contacting: serve, or end this start, or go on without a server.
// holder_busy: the holder answers but will not take the request in time; holder_stopped: it is
// stopped and stays so. Either is left alone and this start ends.
struct Contact {
    enum class Kind : std::uint8_t { serving, handed_over, other_installation, no_server, holder_busy, holder_stopped };
    Kind kind = Kind::no_server;
    Serving serving;
    std::optional<Install> other;
    std::uint32_t pid = 0;  // holder_busy, when known
};

Contact handed_over() {
    return {Contact::Kind::handed_over, {}, std::nullopt, 0};
}

Contact other_installation(std::optional<Install> install) {
    return {Contact::Kind::other_installation, {}, std::move(install), 0};
}

Contact holder_busy(std::uint32_t pid) {
    return {Contact::Kind::holder_busy, {}, std::nullopt, pid};
}

Contact holder_stopped(std::uint32_t pid) {
    return {Contact::Kind::holder_stopped, {}, std::nullopt, pid};
}

// A stopped holder is never ended: its unsaved state would go with it. Stopped by a signal, it
// is continued once, and the caller asks it again; one a debugger holds, or that runs another
// program file, stays as it is. False when it stays stopped.
bool resume_stopped_holder(std::uint32_t pid, bool& continued) {
    const ProcessStop stop = process_stop(pid);
    if (!continued && stop == ProcessStop::stopped && continue_stopped_instance(pid)) {
        log_line("Laufende Instanz (Prozess {}) war angehalten – fortgesetzt", pid);
        continued = true;
        return true;
    }
    if (stop == ProcessStop::traced) {
        log_line("Laufende Instanz (Prozess {}) wird von einem Debugger angehalten, dieser Start endet ohne zweites Menü",
                 pid);
    } else {
        log_line("Laufende Instanz (Prozess {}) ist angehalten, dieser Start endet ohne zweites Menü (fortsetzen mit "
                 "„kill -CONT {}“)",
                 pid, pid);
    }
    return false;
}

struct ServingState {
    std::shared_ptr<RequestDesk> desk;
    std::string key;
    fs::path key_path;
    Install own;
    LocalAddress address;
    UniqueFd listener;
    // Replaced or closed under lock_mutex: a restart takes a copy from the UI thread.
    std::mutex lock_mutex;
    UniqueFd lock;
    // The kernel's word that the socket's file or its folder went; none for an abstract address,
    // or where inotify cannot be had.
    UniqueFd folder_watch;
    int folder_wd = -1;
    struct stat watched_folder {};
    bool watch_failure_logged = false;
    std::shared_ptr<std::atomic<bool>> stop = std::make_shared<std::atomic<bool>>(false);
    // Written on stop: the socket's address may be gone, and a connect would wake nobody.
    std::shared_ptr<UniqueFd> wake = std::make_shared<UniqueFd>(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK));
    std::mutex report_mutex;
    std::optional<clock_type::time_point> last_report;
    std::uint64_t rejected_since = 0;
    std::atomic<int> running_requests{0};
};

struct Registered {
    std::weak_ptr<ServingState> state;
    std::shared_ptr<UniqueFd> wake;
    std::shared_ptr<std::atomic<bool>> stop;
    std::shared_ptr<RequestDesk> desk;
};

std::mutex stop_list_mutex;
std::vector<Registered> stop_list;

constexpr auto request_limit = 1000ms;
constexpr auto hand_over_limit = 10s;
constexpr int max_request_threads = 8;

// Listens at the instance's address. A socket file that nobody listens on is what an ended
// instance leaves behind: it goes, and the bind is tried again.
std::expected<UniqueFd, int> listen_instance_socket(const LocalAddress& address) {
    auto listener = listen_local(address);
    if (listener || listener.error() != EADDRINUSE || address.abstract) return listener;
    if (auto probe = connect_local(address, 200ms); probe || probe.error() != ECONNREFUSED) return listener;
    ::unlink(address.name.c_str());
    return listen_local(address);
}

Contact bind_instance_socket(const LocalAddress& address, UniqueFd lock) {
    auto listener = listen_instance_socket(address);
    if (!listener) {
        log_line("Kein Socket für die Einzelinstanz ({}: {}), ein zweiter Start öffnet ein zweites Menü",
                 socket_address_text(address), std::strerror(listener.error()));
        return {};
    }
    return {Contact::Kind::serving, {std::move(*listener), std::move(lock)}, std::nullopt, 0};
}

// An ended holder whose threads hang on a drive keeps socket and lock until the drive answers,
// which may be never: its socket file goes, and this start serves in its place.
Contact take_over_from_ended(const InstanceContact& contact, UniqueFd lock, std::uint32_t pid) {
    log_line("Vorige Instanz (Prozess {}) ist beendet, hängt aber noch an einem Laufwerk – starte neu", pid);
    if (!contact.address.abstract) ::unlink(contact.address.name.c_str());
    return bind_instance_socket(contact.address, std::move(lock));
}

Contact contact_running_instance(const InstanceContact& contact, UniqueFd lock, bool wait) {
    const auto deadline = clock_type::now() + (wait ? 5s : 0s);
    bool empty_once = false;
    bool continued = false;
    for (;;) {
        if (auto listener = listen_instance_socket(contact.address)) {
            return {Contact::Kind::serving, {std::move(*listener), std::move(lock)}, std::nullopt, 0};
        }
        if (clock_type::now() < deadline) {
            std::this_thread::sleep_for(100ms);
            continue;
        }
        auto answer = send_instance_request(contact);
        switch (answer.kind) {
            case AnswerKind::delivered: lock.reset(); return handed_over();
            case AnswerKind::failed:
                // Someone of this user answers there: no second instance beside it.
                if (answer.greeted) {
                    log_line("Instanz-Socket belegt ({}), laufende Instanz nimmt die Anfrage nicht an", answer.reason);
                    return holder_busy(0);
                }
                log_line("Instanz-Socket belegt ({}), ein zweiter Start öffnet ein zweites Menü", answer.reason);
                return {};
            case AnswerKind::other_installation: lock.reset(); return other_installation(std::move(answer.install));
            // The holder answers but refuses our key: it is left alone, as another installation.
            case AnswerKind::key_rejected: lock.reset(); return other_installation(std::move(answer.install));
            case AnswerKind::empty_answer:
                if (!empty_once) {
                    empty_once = true;
                    std::this_thread::sleep_for(500ms);
                    continue;
                }
                lock.reset();
                return other_installation(std::nullopt);
            case AnswerKind::unanswered: return holder_busy(answer.pid);
            case AnswerKind::ended: return take_over_from_ended(contact, std::move(lock), answer.pid);
            case AnswerKind::hung:
                if (!resume_stopped_holder(answer.pid, continued)) return holder_stopped(answer.pid);
                continue;
        }
    }
}

// Tries the lock; the descriptor (or none) once no other process holds it.
std::optional<UniqueFd> lock_unless_held(const fs::path& lock_path) {
    auto lock = lock_instance_file(lock_path);
    if (lock.state == LockState::held_elsewhere) return std::nullopt;
    return std::move(lock.fd);
}

// The holder keeps the lock: hand it the request, or find out that it is gone or hung.
Contact wait_for_holder(const InstanceContact& contact, bool wait) {
    const auto lock_path = sibling_path(contact.key_path, instance_lock_name);
    const auto began = clock_type::now();
    auto deadline = began + 20s;
    std::string status;
    bool empty_seen = false;
    bool greeted = false;
    bool continued = false;
    // When the rejections in a row began; the epoch while there are none.
    clock_type::time_point first_rejection{};
    auto finish = [&](Contact result) {
        const auto waited = std::chrono::duration_cast<std::chrono::milliseconds>(clock_type::now() - began);
        if (waited >= 1s && !status.empty()) {
            log_line("Auf den Inhaber der Sperre der Einzelinstanz {} ms gewartet, zuletzt {}", waited.count(), status);
        }
        return result;
    };
    for (;;) {
        if (auto lock = lock_unless_held(lock_path)) {
            return finish(contact_running_instance(contact, std::move(*lock), wait || empty_seen));
        }
        auto answer = send_instance_request(contact);
        greeted = greeted || answer.greeted;
        switch (answer.kind) {
            case AnswerKind::delivered: return finish(handed_over());
            case AnswerKind::other_installation: return finish(other_installation(std::move(answer.install)));
            case AnswerKind::key_rejected:
                if (!answer.install || answer.install->store != contact.own.store) {
                    return finish(other_installation(std::move(answer.install)));
                }
                if (first_rejection == clock_type::time_point{}) first_rejection = clock_type::now();
                if (clock_type::now() - first_rejection >= 1s) {
                    log_line("Laufende Instanz lehnt den Instanz-Schlüssel weiter ab (veralteter Schlüssel), starte nicht "
                             "daneben");
                    return finish(other_installation(std::move(answer.install)));
                }
                status = "Socket: Schlüssel abgelehnt";
                break;
            case AnswerKind::empty_answer:
                deadline = std::min(deadline, clock_type::now() + 10s);
                empty_seen = true;
                first_rejection = {};
                break;
            case AnswerKind::unanswered: return finish(holder_busy(answer.pid));
            case AnswerKind::ended: return finish(take_over_from_ended(contact, UniqueFd(), answer.pid));
            case AnswerKind::hung:
                if (!resume_stopped_holder(answer.pid, continued)) return finish(holder_stopped(answer.pid));
                break;
            case AnswerKind::failed:
                status = "Socket: " + answer.reason;
                first_rejection = {};
                break;
        }
        if (clock_type::now() >= deadline) {
            // A holder that greeted lives, however long its UI thread takes: it is never ended,
            // and nothing starts beside it.
            if (greeted) {
                const auto file = read_pid_file(contact.key_path);
                return finish(holder_busy(file ? file->pid : 0));
            }
            log_line("Inhaber der Sperre der Einzelinstanz antwortet nicht, starte daneben");
            return finish(bind_instance_socket(contact.address, UniqueFd()));
        }
        std::this_thread::sleep_for(empty_seen ? 500ms : 100ms);
    }
}

// --- serving ---

std::string info_text(const ServingState& state) {
    return install_text(state.own);
}

void report_rejection(ServingState& state) {
    std::lock_guard guard(state.report_mutex);
    ++state.rejected_since;
    const auto now = clock_type::now();
    if (state.last_report && now - *state.last_report < 60s) return;
    if (state.rejected_since > 1) {
        log_line("{} Anfragen ohne gültigen Schlüssel am Instanz-Port ignoriert (seit der letzten Meldung)",
                 state.rejected_since);
    } else {
        log_line("Anfrage ohne gültigen Schlüssel am Instanz-Port ignoriert");
    }
    state.last_report = now;
    state.rejected_since = 0;
}

// What a request thread and the UI thread share while a request waits for its turn. The
// connection is closed by whichever side finishes, under the mutex.
struct HandOver {
    std::mutex mutex;
    std::condition_variable changed;
    UniqueFd fd;
    bool answered = false;
    bool dropped = false;
    bool abandoned = false;
};

// Runs once on the UI thread; when the event loop drops it unrun, the request thread hears so.
struct RequestTask {
    std::shared_ptr<HandOver> hand_over;
    std::shared_ptr<RequestDesk> desk;
    InstanceRequest request;
    std::optional<std::string> startup_id;
    std::string info;
    clock_type::time_point requested;
    bool ran = false;

    RequestTask(std::shared_ptr<HandOver> shared, std::shared_ptr<RequestDesk> where, InstanceRequest what,
                std::optional<std::string> id, std::string text, clock_type::time_point made)
        : hand_over(std::move(shared)),
          desk(std::move(where)),
          request(what),
          startup_id(std::move(id)),
          info(std::move(text)),
          requested(made) {}
    RequestTask(const RequestTask&) = delete;
    RequestTask& operator=(const RequestTask&) = delete;
    ~RequestTask() {
        if (ran) return;
        std::lock_guard guard(hand_over->mutex);
        hand_over->dropped = true;
        hand_over->changed.notify_all();
    }

    // The second start hears first: the request's own work (a window to build) no longer keeps it
    // waiting.
    void run() {
        ran = true;
        // Asked to end, the run would open what the request asks for only to end it: the second
        // start hears that it did not run, and hands it to the next instance.
        Instance* const instance = desk->closed.load() || event_loop_ending() ? nullptr : desk->instance.data();
        {
            std::lock_guard guard(hand_over->mutex);
            if (!hand_over->abandoned) {
                send_without_waiting(hand_over->fd.get(), handed_answer(instance, info));
                hand_over->fd.reset();
            }
            hand_over->answered = true;
            hand_over->changed.notify_all();
        }
        if (instance) instance->run_second_start(request, startup_id, requested);
    }
};

// A second start's request counts from that start's own beginning: the user asked for it
// then. A peer that ran long before asking, or one /proc cannot tell, counts from its line.
clock_type::time_point request_made_at(int fd, clock_type::time_point line_read) {
    const auto pid = peer_pid(fd);
    const auto started = pid ? process_started(*pid) : std::nullopt;
    if (!started || *started > line_read || line_read - *started > 10s) return line_read;
    return *started;
}

void hand_to_ui_thread(ServingState& state, UniqueFd fd, const InstanceRequest& request,
                       const std::optional<std::string>& startup_id, clock_type::time_point line_read) {
    const auto requested = request_made_at(fd.get(), line_read);
    auto shared = std::make_shared<HandOver>();
    shared->fd = std::move(fd);
    const auto give_up = line_read + hand_over_limit;
    const auto closed = [&] { return state.desk->closed.load(); };
    std::unique_lock lock(shared->mutex);
    for (;;) {
        if (closed()) break;
        shared->dropped = false;
        lock.unlock();
        auto task = std::make_shared<RequestTask>(shared, state.desk, request, startup_id, install_text(state.own),
                                                  requested);
        const bool posted = post_timed_to_main_thread([task] { task->run(); });
        task.reset();
        lock.lock();
        if (posted) {
            // In slices: the end of the event loop wakes nobody here.
            while (!shared->answered && !shared->dropped && !closed() && clock_type::now() < give_up) {
                shared->changed.wait_until(lock, std::min(give_up, clock_type::now() + 50ms));
            }
            if (shared->answered) return;
        }
        if (clock_type::now() >= give_up || state.stop->load() || closed()) break;
        // The event loop may not run yet: offer the request again shortly.
        shared->changed.wait_for(lock, 50ms, [&] { return shared->answered; });
        if (shared->answered) return;
    }
    // An ending run says so, and the second start waits to take its place rather than believe
    // its request taken.
    if (closed()) send_without_waiting(shared->fd.get(), handed_answer(nullptr, install_text(state.own)));
    shared->abandoned = true;
    shared->fd.reset();
}

void handle_instance_request(ServingState& state, UniqueFd connection) {
    const int fd = connection.get();
    if (!send_all(fd, instance_greeting() + "\n")) return;
    auto line = read_line_timeout(fd, request_limit);
    const auto line_read = clock_type::now();
    if (!line) return;
    std::string_view text = trim_unicode_space(*line);
    const auto key_end = text.find(' ');
    const std::string_view key = text.substr(0, key_end);
    std::string_view rest = key_end == std::string_view::npos ? std::string_view{} : text.substr(key_end + 1);
    const auto request_end = rest.find(' ');
    const std::string_view request_text = rest.substr(0, request_end);

    if (!instance_keys_equal(key, state.key)) {
        report_rejection(state);
        send_all(fd, std::string(answer_other) + " " + (state.own.store ? "store " : "download ") + state.own.version + "\n");
        return;
    }
    auto request = parse_instance_request(request_text);
    if (!request) {
        std::string quoted = "\"";
        append_debug_escaped(quoted, request_text);
        quoted += "\"";
        log_line("Unbekannte Anfrage am Instanz-Port ignoriert: {}", quoted);
        send_all(fd, std::string(answer_unknown) + " " + info_text(state) + "\n");
        return;
    }
    // A start-up id that breaks the rule is dropped; the request goes on without it.
    std::optional<std::string> startup_id;
    if (request_end != std::string_view::npos) {
        const std::string_view id = rest.substr(request_end + 1);
        if (valid_startup_id(id)) startup_id = std::string(id);
    }
    hand_to_ui_thread(state, std::move(connection), *request, startup_id, line_read);
}

// Rewrites the files when they are missing or left by an instance that is gone. A live
// process named in them keeps them: it cannot serve at our socket, but it may be a holder this
// one was started beside.
void repair_instance_files(const ServingState& state) {
    const auto own_pid = static_cast<std::uint32_t>(::getpid());
    bool rewrite = !read_key_file(state.key_path).has_value();
    const auto pid_path = sibling_path(state.key_path, instance_pid_name);
    std::error_code error;
    if (!rewrite && !fs::exists(pid_path, error) && !error) rewrite = true;
    if (!rewrite) {
        if (auto file = read_pid_file(state.key_path); file && file->pid != own_pid && !process_alive(file->pid)) {
            rewrite = true;
        }
    }
    if (rewrite) write_instance_files(state.key_path, own_pid, state.key);
}

bool same_file(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

bool fd_is_file(int fd, const fs::path& path) {
    struct stat held {}, named {};
    return fd >= 0 && ::fstat(fd, &held) == 0 && ::lstat(path.c_str(), &named) == 0 && same_file(held, named);
}

// A clean-up of the cache or runtime folder takes the socket's file, and with it the only way
// a second start finds this instance: it would wait for the lock and run a second program
// beside this one. Folder, lock, socket and files are made again; a socket or lock another
// start made meanwhile is that start's.
void listen_again_when_gone(ServingState& state) {
    if (state.address.abstract || state.stop->load()) return;
    const fs::path folder = state.key_path.parent_path();
    // Looked for by its path, not through a held folder's descriptor, which follows a moved folder.
    struct stat named {};
    if (::lstat((folder / instance_socket_name).c_str(), &named) == 0 || (errno != ENOENT && errno != ENOTDIR)) return;
    if (make_instance_folder(folder)) return;
    const fs::path lock_path = folder / instance_lock_name;
    UniqueFd lock;
    if (!fd_is_file(state.lock.get(), lock_path)) {
        // A lock that cannot be had at all is logged once, and serving goes on without, as at start.
        auto taken = lock_instance_file(lock_path);
        if (taken.state == LockState::held_elsewhere) return;
        lock = std::move(taken.fd);
    }
    const LocalAddress address = instance_socket_address(folder, ::getuid());
    auto listener = listen_instance_socket(address);
    if (!listener) return;
    state.listener = std::move(*listener);
    if (lock) {
        std::lock_guard guard(state.lock_mutex);
        state.lock = std::move(lock);
    }
    state.address = address;
    write_instance_files(state.key_path, static_cast<std::uint32_t>(::getpid()), state.key);
    log_line("Socket der Einzelinstanz war entfernt, wieder eingerichtet: {}", socket_address_text(address));
}

constexpr std::uint32_t folder_watch_mask =
    IN_DELETE | IN_MOVED_FROM | IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR | IN_DONT_FOLLOW;
// Without the kernel's word on the folder, the server looks this often whether its socket is there.
constexpr auto unwatched_check_interval = 1000ms;
// A clean-up takes one file after the other: the server waits until it has been quiet this
// long, else a file made again meanwhile would keep it from removing the folder.
constexpr auto clean_up_quiet = 100ms;
constexpr auto clean_up_wait_limit = 1000ms;

// Whether the watched folder is still the one at the folder's path. A removed folder's watch
// may stay: a file in it held open (the lock) keeps the kernel from saying it went.
bool watching_folder_at_path(const ServingState& state) {
    struct stat now {};
    return state.folder_wd >= 0 && ::lstat(state.key_path.parent_path().c_str(), &now) == 0 &&
           same_file(now, state.watched_folder);
}

// Watches the instance folder as it is now (a folder made again is another one); false when
// there is none to watch.
bool watch_instance_folder(ServingState& state) {
    if (state.folder_wd >= 0) ::inotify_rm_watch(state.folder_watch.get(), state.folder_wd);
    const fs::path folder = state.key_path.parent_path();
    struct stat before {};
    const bool there = ::lstat(folder.c_str(), &before) == 0;
    state.folder_wd = ::inotify_add_watch(state.folder_watch.get(), folder.c_str(), folder_watch_mask);
    if (state.folder_wd >= 0) {
        state.watched_folder = before;
        if (there && watching_folder_at_path(state)) return true;
        // Swapped meanwhile: looked at again shortly.
        ::inotify_rm_watch(state.folder_watch.get(), state.folder_wd);
        state.folder_wd = -1;
        return false;
    }
    if (errno != ENOENT && !state.watch_failure_logged) {
        log_line("Ordner der Einzelinstanz wird nicht überwacht ({}): {}", folder.string(), std::strerror(errno));
        state.watch_failure_logged = true;
    }
    return false;
}

// Listens again when the socket is gone; with `rewatch`, watches the folder that is there then,
// and looks once more for a socket taken before the watch was set.
void look_again(ServingState& state, bool rewatch) {
    listen_again_when_gone(state);
    if (rewatch && state.folder_watch && watch_instance_folder(state)) listen_again_when_gone(state);
}

void start_folder_watch(ServingState& state) {
    if (state.address.abstract) return;
    state.folder_watch = UniqueFd(::inotify_init1(IN_CLOEXEC | IN_NONBLOCK));
    if (!state.folder_watch) {
        log_line("Ordner der Einzelinstanz wird nicht überwacht: {}", std::strerror(errno));
        state.watch_failure_logged = true;
    }
    look_again(state, true);
}

// What the watch has to say: whether the socket's file or the folder went (an overflow may
// hide either), and whether the watched folder is no longer the one at the folder's path.
void read_folder_watch(ServingState& state, bool& gone, bool& folder_changed) {
    alignas(inotify_event) std::array<std::byte, 4096> buffer{};
    for (;;) {
        const ssize_t n = ::read(state.folder_watch.get(), buffer.data(), buffer.size());
        if (n <= 0) return;
        for (const auto& record : parse_inotify_records(std::span(buffer.data(), static_cast<std::size_t>(n)))) {
            if (record.mask & IN_Q_OVERFLOW) gone = folder_changed = true;
            if (record.wd != state.folder_wd) continue;
            if ((record.mask & (IN_DELETE | IN_MOVED_FROM)) && record.name == instance_socket_name) gone = true;
            if (record.mask & (IN_DELETE_SELF | IN_MOVE_SELF | IN_IGNORED)) gone = folder_changed = true;
        }
    }
}

void on_folder_change(ServingState& state) {
    bool gone = false, folder_changed = false;
    read_folder_watch(state, gone, folder_changed);
    if (!gone) return;
    const auto until = clock_type::now() + clean_up_wait_limit;
    for (auto now = clock_type::now(); now < until; now = clock_type::now()) {
        std::array<pollfd, 2> waits{{{state.folder_watch.get(), POLLIN, 0}, {state.wake->get(), POLLIN, 0}}};
        const auto slice = std::min<clock_type::duration>(clean_up_quiet, until - now);
        const int ready = ::poll(waits.data(), waits.size(),
                                 static_cast<int>(std::chrono::ceil<std::chrono::milliseconds>(slice).count()));
        if (state.stop->load()) return;
        if (ready == 0) break;
        if (ready < 0 && errno != EINTR) break;
        if (waits[0].revents != 0) read_folder_watch(state, gone, folder_changed);
    }
    look_again(state, folder_changed || !watching_folder_at_path(state));
}

void instance_server(const std::shared_ptr<ServingState>& state) {
    write_instance_files(state->key_path, static_cast<std::uint32_t>(::getpid()), state->key);
    start_folder_watch(*state);
    for (;;) {
        std::array<pollfd, 3> waits{{{state->listener.get(), POLLIN, 0},
                                     {state->wake->get(), POLLIN, 0},
                                     {state->folder_watch.get(), POLLIN, 0}}};
        const bool unwatched = !state->address.abstract && state->folder_wd < 0;
        const int ready = ::poll(waits.data(), waits.size(),
                                 unwatched ? static_cast<int>(unwatched_check_interval.count()) : -1);
        if (state->stop->load()) break;
        if (ready < 0) {
            if (errno != EINTR) std::this_thread::sleep_for(100ms);
            continue;
        }
        if (ready == 0) {
            look_again(*state, true);
            continue;
        }
        if (waits[2].revents != 0) on_folder_change(*state);
        // A listener made again meanwhile is asked in the next round.
        if (waits[0].revents == 0 || waits[0].fd != state->listener.get()) continue;
        UniqueFd fd = accept_connection(state->listener.get());
        if (!fd) {
            if (errno != EINTR) std::this_thread::sleep_for(100ms);
            continue;
        }
        if (state->stop->load()) break;
        // Another user (whom the folder's rights keep out already) never gets a greeting, a
        // request thread or a look at the files.
        if (peer_uid(fd.get()) != ::getuid()) {
            report_rejection(*state);
            continue;
        }
        if (state->running_requests.load() >= max_request_threads) continue;
        repair_instance_files(*state);
        state->running_requests.fetch_add(1);
        // The thread owns the connection once it runs; a thread that never starts leaves it here.
        auto connection = std::make_shared<UniqueFd>(std::move(fd));
        const bool started = start_detached_thread("single-request", [state, connection] {
            handle_instance_request(*state, std::move(*connection));
            state->running_requests.fetch_sub(1);
        });
        if (!started) state->running_requests.fetch_sub(1);
    }
    // The socket closes before the lock goes, so that whoever takes the lock finds it free.
    state->listener.reset();
    std::lock_guard guard(state->lock_mutex);
    state->lock.reset();
}

std::shared_ptr<RequestDesk> start_serving(const InstanceContact& contact, Serving serving) {
    auto state = std::make_shared<ServingState>();
    state->desk = std::make_shared<RequestDesk>();
    state->key = make_instance_key();
    state->key_path = contact.key_path;
    state->own = contact.own;
    state->listener = std::move(serving.listener);
    state->lock = std::move(serving.lock);
    state->address = contact.address;
    {
        std::lock_guard guard(stop_list_mutex);
        stop_list.push_back({state, state->wake, state->stop, state->desk});
    }
    if (!start_detached_thread("single-serve", [state] { instance_server(state); })) {
        state->stop->store(true);
        state->listener.reset();
        state->lock.reset();
        return nullptr;
    }
    return state->desk;
}

}  // namespace

std::string handed_answer(const Instance* instance, const std::string& info) {
    // Without the instance the request does not happen, and the second start must not believe it does.
    return std::string(instance ? answer_ok : answer_failed) + " " + info + "\n";
}

bool continue_stopped_instance(std::int64_t pid) {
    if (pid < 1 || pid > INT32_MAX || pid == ::getpid()) return false;
    const UniqueFd pidfd(static_cast<int>(::syscall(SYS_pidfd_open, static_cast<pid_t>(pid), 0)));
    if (!pidfd) {
        log_line("Instanz {} nicht fortgesetzt: {}", pid, std::strerror(errno));
        return false;
    }
    // Checked after the pidfd is held: should the number be reused meanwhile, the signal
    // still reaches only the process the descriptor stands for.
    struct stat own {}, target {}, process {};
    const std::string proc = "/proc/" + std::to_string(pid);
    const bool same_program = ::stat("/proc/self/exe", &own) == 0 && ::stat((proc + "/exe").c_str(), &target) == 0 &&
                              same_file(own, target);
    if (!same_program) {
        log_line("Instanz {} nicht fortgesetzt: der Prozess ist kein Korvelin", pid);
        return false;
    }
    if (::stat(proc.c_str(), &process) != 0 || process.st_uid != ::getuid()) {
        log_line("Instanz {} nicht fortgesetzt: der Prozess gehört einem anderen Benutzer", pid);
        return false;
    }
    if (::syscall(SYS_pidfd_send_signal, pidfd.get(), SIGCONT, nullptr, 0) != 0) {
        log_line("Instanz {} nicht fortgesetzt: {}", pid, std::strerror(errno));
        return false;
    }
    return true;
}

std::pair<std::string, std::string> other_installation_notice(bool german, const std::optional<Install>& running) {
    const std::string self = describe_installation(german, current_install());
    if (german) {
        const std::string where = running ? "als " + describe_installation(true, *running)
                                          : "in einer anderen Fassung oder älteren Version";
        return {"Korvelin läuft bereits",
                "Korvelin läuft bereits " + where + ", gestartet wurde die " + self +
                    ".\n\nZum Wechseln die laufende über „Beenden“ in ihrem Tray-Menü schließen und diese erneut "
                    "starten, oder die nicht gebrauchte Fassung deinstallieren."};
    }
    const std::string where = running ? "as " + describe_installation(false, *running) : "in another edition or an older version";
    return {"Korvelin is already running",
            "Korvelin is already running " + where + "; you started " + self +
                ".\n\nTo switch, close the running one with “Quit” in its tray menu and start this one again, or "
                "uninstall the edition you do not need."};
}

namespace {

// The lock the ending run handed its restarted program as handed_descriptor, held without a gap
// in which another start could take the instance.
std::optional<UniqueFd> handed_instance_lock(const fs::path& lock_path) {
    if (!fd_is_file(handed_descriptor, lock_path)) return std::nullopt;
    UniqueFd fd(handed_descriptor);
    // Through the same open file the lock is ours already; held through another, it is refused.
    if (::flock(fd.get(), LOCK_EX | LOCK_NB) != 0) return std::nullopt;
    ::fcntl(fd.get(), F_SETFD, FD_CLOEXEC);
    return fd;
}

}  // namespace

InstanceClaim ensure_single_instance(const InstanceRequest& request, bool wait) {
    // Only the start's first claim may find a handed lock; a later one finds its own files.
    static std::atomic<bool> first_claim{true};
    const bool first = first_claim.exchange(false);
    auto folder = instance_folder();
    if (!folder) {
        log_line("Kein Ordner für den Instanz-Schlüssel, ein zweiter Start öffnet ein zweites Menü");
        return {};
    }
    InstanceContact contact;
    contact.request = request;
    contact.key_path = *folder / instance_key_name;
    contact.own = current_install();
    contact.startup_id = own_startup_id();
    // The socket, key and lock live there: in a folder another user controls, they are not ours.
    if (auto error = make_instance_folder(*folder)) {
        log_line("Ordner für den Instanz-Schlüssel nicht eingerichtet ({}): {}, ein zweiter Start öffnet ein zweites "
                 "Menü",
                 contact.key_path.string(), *error);
        return {};
    }
    contact.address = instance_socket_address(*folder, ::getuid());

    const auto lock_path = *folder / instance_lock_name;
    Contact result;
    std::optional<UniqueFd> handed = wait && first ? handed_instance_lock(lock_path) : std::nullopt;
    auto taken = handed ? LockResult{LockState::locked, std::move(*handed)} : lock_instance_file(lock_path);
    if (taken.state != LockState::held_elsewhere) {
        result = contact_running_instance(contact, std::move(taken.fd), wait);
    } else {
        std::optional<UniqueFd> lock;
        if (wait) {
            const auto until = clock_type::now() + 5s;
            while (!(lock = lock_unless_held(lock_path)) && clock_type::now() < until) std::this_thread::sleep_for(100ms);
        }
        result = lock ? contact_running_instance(contact, std::move(*lock), true) : wait_for_holder(contact, wait);
    }
    switch (result.kind) {
        case Contact::Kind::serving:
            return {InstanceClaim::Kind::go_on, std::nullopt, start_serving(contact, std::move(result.serving)),
                    std::nullopt};
        case Contact::Kind::handed_over: return {InstanceClaim::Kind::handed_over, std::nullopt, nullptr, std::nullopt};
        case Contact::Kind::other_installation:
            return {InstanceClaim::Kind::other_installation, std::move(result.other), nullptr, std::nullopt};
        case Contact::Kind::holder_busy:
            return {InstanceClaim::Kind::holder_busy, std::nullopt, nullptr,
                    result.pid != 0 ? std::optional<std::uint32_t>(result.pid) : std::nullopt};
        case Contact::Kind::holder_stopped:
            return {InstanceClaim::Kind::holder_stopped, std::nullopt, nullptr, result.pid};
        case Contact::Kind::no_server: return {};
    }
    return {};
}

void refuse_instance_requests() {
    std::lock_guard guard(stop_list_mutex);
    for (const auto& entry : stop_list) entry.desk->closed.store(true);
}

UniqueFd handed_lock_to_pass_on() {
    const auto folder = instance_folder();
    if (!folder || !fd_is_file(handed_descriptor, *folder / instance_lock_name)) return UniqueFd();
    UniqueFd handed(handed_descriptor);
    // Out of the slot it is handed on in, and kept from the other programs the watcher starts.
    return UniqueFd(::fcntl(handed.get(), F_DUPFD_CLOEXEC, 10));
}

UniqueFd instance_lock_for_restart() {
    std::lock_guard guard(stop_list_mutex);
    for (const auto& entry : stop_list) {
        const auto state = entry.state.lock();
        if (!state) continue;
        std::lock_guard held(state->lock_mutex);
        // Above the standard three and the slot it is handed in.
        if (state->lock) return UniqueFd(::fcntl(state->lock.get(), F_DUPFD_CLOEXEC, 10));
    }
    return UniqueFd();
}

void stop_instance_server() {
    std::vector<Registered> entries;
    {
        std::lock_guard guard(stop_list_mutex);
        entries.swap(stop_list);
    }
    for (auto& entry : entries) {
        entry.stop->store(true);
        const std::uint64_t one = 1;
        if (*entry.wake) (void)!::write(entry.wake->get(), &one, sizeof one);
    }
}

}  // namespace kvn
