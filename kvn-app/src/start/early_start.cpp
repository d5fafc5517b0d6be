#include "start/early_start.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdlib>
#include <thread>

#include "io/atomic_write.h"
#include "instance/instance_claim.h"
#include "instance/instance_files.h"
#include "config/config_load.h"
#include "config/config_repair.h"
#include "config/locations.h"
#include "lib/home_folder.h"
#include "lib/install.h"
#include "report/panic_report.h"
#include "lib/program_file.h"
#include "lib/unique_fd.h"
#include "io/whole_file.h"
#include "base/child_process.h"
#include "desktop/autostart.h"
#include "x11/display_libraries.h"
#include "log/log.h"
#include "start/start_switches.h"
#include "start/update_handover.h"
#include "update/update_feed.h"
#include "update/update_install.h"

namespace kvn {

namespace fs = std::filesystem;

namespace {

std::optional<fs::path> own_executable() {
    std::error_code error;
    fs::path exe = fs::read_symlink("/proc/self/exe", error);
    if (error) return std::nullopt;
    return exe;
}

std::optional<std::string> env_text(const char* name) {
    const char* value = std::getenv(name);
    if (!value) return std::nullopt;
    return std::string(value);
}

bool runs_from_appimage() {
    const auto image = env_text("APPIMAGE");
    const auto dir = env_text("APPDIR");
    if (!image || !dir || !image->starts_with('/') || !dir->starts_with('/')) return false;
    const auto exe = own_executable();
    if (!exe) return false;
    const std::string folder = *dir + (dir->ends_with('/') ? "" : "/");
    return exe->native().starts_with(folder);
}

// An AppImage carries the display libraries a bare system may lack; they stay loaded so that
// the display layer's later loading by name finds them.
void load_appimage_display_libraries() {
    const auto dir = env_text("APPDIR");
    if (!dir || !runs_from_appimage()) return;
    if (const auto missing = preload_display_libraries(fs::path(*dir) / "usr/lib/korvelin")) {
        log_line("AppImage: {} nicht geladen", *missing);
    }
}

// A started program of ours keeps the terminal only when we do not have one.
ChildCommand program_command(const fs::path& program, std::vector<std::string> args) {
    ChildCommand command;
    command.program = program.native();
    command.args = std::move(args);
    command.null_stdio = ::isatty(STDERR_FILENO) != 0;
    return command;
}

// The previous version watches the new one it installed for two minutes and puts itself back
// when the new one dies of a crash signal. Arguments after the program file are handed on.
// The instance's lock goes on to the new version; held here through the watch, it stays held
// from a crash to the previous version's start.
void watch_update(std::string_view version, const fs::path& program, const std::vector<std::string>& handed) {
    const UniqueFd lock = handed_lock_to_pass_on();
    const auto command = [&](std::vector<std::string> args) {
        args.insert(args.end(), handed.begin(), handed.end());
        ChildCommand made = program_command(program, std::move(args));
        made.handed_fd = lock.get();
        return made;
    };
    auto started = spawn_child(command({"--restarted", "--update-watched", "--update-version=" + std::string(version)}));
    std::string reason;
    if (!started) {
        reason = started.error().message;
    } else {
        const auto begin = std::chrono::steady_clock::now();
        int status = 0;
        while (true) {
            const pid_t done = ::waitpid(*started, &status, WNOHANG);
            if (done == *started || (done < 0 && errno != EINTR)) break;
            if (std::chrono::steady_clock::now() - begin >= update_watch_period) return;
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
        }
        if (!WIFSIGNALED(status)) return;
        const int signal = WTERMSIG(status);
        if (signal != SIGILL && signal != SIGTRAP && signal != SIGABRT && signal != SIGBUS && signal != SIGFPE &&
            signal != SIGSEGV && signal != SIGSYS) {
            return;
        }
        reason = "Signal " + std::to_string(signal);
    }
    log_line("Update: {} startet nicht: {}", version, reason);
    if (auto restored = restore_previous_version(program); !restored) {
        log_line("Update: vorige Version nicht zurückgelegt: {}", restored.error());
        return;
    }
    if (auto restarted =
            spawn_and_reap(command({"--restarted", "--update-blocked=" + std::string(version), "--update-crash=" + reason}));
        !restarted) {
        log_line("Neustart fehlgeschlagen: {}", restarted.error().message);
    }
}

// A relative XDG_DATA_HOME is invalid by the base directory rules: it would name a folder under
// wherever the program was started from.
std::optional<fs::path> data_home() {
    if (auto xdg = env_text("XDG_DATA_HOME"); xdg && xdg->starts_with('/')) return fs::path(*xdg);
    if (auto home = home_from_environment()) return *home / ".local/share";
    return std::nullopt;
}

// Copies this program over `target` through a fresh temporary file and a rename, keeping an
// earlier copy as "<name>.old" until the new one is in place.
IoResult<> copy_program(const fs::path& exe, const fs::path& target) {
    auto bytes = read_whole_file(exe, WholeFileRead{.max_bytes = std::size_t{1} << 30});
    if (!bytes) return std::unexpected(bytes.error());
    std::error_code error;
    fs::create_directories(target.parent_path(), error);
    if (error) return io_fail_errno(error.value());
    fs::path old = target;
    old += ".old";
    const bool had_target = fs::exists(fs::symlink_status(target, error));
    if (had_target) {
        fs::remove(old, error);
        fs::create_hard_link(target, old, error);
        if (error) fs::copy_file(target, old, fs::copy_options::overwrite_existing, error);
        if (error) return io_fail_errno(error.value());
    }
    auto written = write_file_atomic(target, *bytes, true, {}, 0777);
    if (!written && had_target) fs::remove(old, error);
    return written;
}

// A second start waiting on the install folder's lock must meet the installed program
// already running, or it claims the instance first and the installed one restarts it. Gives
// up after a few seconds; reaps the child when it ended meanwhile.
void await_instance_claim(pid_t child) {
    const auto folder = instance_folder();
    const auto begin = std::chrono::steady_clock::now();
    while (std::chrono::steady_clock::now() - begin < std::chrono::seconds(5)) {
        int status = 0;
        if (::waitpid(child, &status, WNOHANG) == child) return;
        if (!folder) break;
        if (auto file = read_pid_file(*folder / instance_key_name); file && file->pid == static_cast<std::uint32_t>(child)) {
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    reap_children({child});
}

}  // namespace

ConfigChoice choose_config_path(const std::vector<std::string>& args) {
    std::optional<std::string> given;
    if (auto value = switch_value(args, "--config")) {
        given = std::string(*value);
    } else if (auto env = env_text("KVN_CONFIG")) {
        given = *env;
    }
    if (!given) return {config_file_path(), false};
    std::error_code error;
    fs::path absolute = fs::absolute(fs::path(*given), error);
    return {error ? fs::path(*given) : absolute, true};
}

bool is_unpacked_download(const fs::path& exe) {
    for (const auto& part : exe) {
        if (part == "target") return false;
    }
    std::string folder = exe.parent_path().filename().string();
    std::transform(folder.begin(), folder.end(), folder.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (!folder.starts_with("korvelin-")) return false;
    std::error_code error;
    return !fs::exists(exe.parent_path() / "config.toml", error);
}

SelfInstallStep install_self(const SelfInstallPlaces& places, UniqueFd* folder_lock) {
    const std::string_view version = program_version();
    const fs::path& target = places.target;
    std::error_code error;
    // A second start from the download folder during the copy waits for it and then finds this
    // version in place, instead of copying again over the program the first one started.
    fs::create_directories(target.parent_path(), error);
    UniqueFd folder(::open(target.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (folder) {
        while (::flock(folder.get(), LOCK_EX) != 0 && errno == EINTR) {
        }
    }
    const bool target_exists = fs::exists(fs::symlink_status(target, error));
    SelfInstallStep step = SelfInstallStep::installed;
    if (target_exists) {
        const auto installed = read_embedded_version(target);
        if (!installed) {
            // Whatever the user keeps there under our name is theirs.
            log_line("Installation nach {} ausgelassen: dort liegt kein Korvelin", target.string());
            return SelfInstallStep::not_installed;
        }
        if (!version_newer(version, *installed)) {
            log_line("Version {} ist schon installiert: {}", *installed, target.string());
            if (*installed != version) return SelfInstallStep::newer_there;
            step = SelfInstallStep::already_current;
        }
    }
    if (step == SelfInstallStep::installed) {
        if (auto copied = copy_program(places.exe, target); !copied) {
            log_line("Installation nach {} fehlgeschlagen: {}", target.string(), copied.error().message);
            return SelfInstallStep::not_installed;
        }
        log_line("Version {} installiert: {}", version, target.string());
    }
    fs::create_directories(places.desktop_entry.parent_path(), error);
    if (auto written = write_file_atomic(places.desktop_entry, application_entry_text(target.native()), false); !written) {
        log_line("{}: {}", places.desktop_entry.string(), written.error().message);
    }
    if (autostart_entry_exists()) {
        if (auto rewritten = write_autostart_entry(target, true); !rewritten) {
            log_line("Autostart nicht umgestellt: {}", rewritten.error());
        }
    }
    if (folder_lock) *folder_lock = std::move(folder);
    return step;
}

std::expected<EarlyStartOutcome, StartError> early_start(std::vector<std::string> args, StartStages& stages) {
    // Fixed before an update can replace the file: the restart and the roll-back start it.
    static_cast<void>(program_file_path());
    load_appimage_display_libraries();
    const ConfigChoice config_choice = choose_config_path(args);
    install_panic_report_hook(PanicHookSetup{.config_file = config_choice.path});

    auto ignored = check_start_switches(args);

    if (has_switch(args, "--probe")) return EarlyStartDone{};
    for (std::size_t i = 0; i + 1 < args.size(); ++i) {
        if (args[i].size() > 15 && args[i].starts_with("--update-watch=")) {
            watch_update(std::string_view(args[i]).substr(15), fs::path(args[i + 1]),
                         std::vector<std::string>(args.begin() + static_cast<std::ptrdiff_t>(i) + 2, args.end()));
            return EarlyStartDone{};
        }
    }
    if (args.size() > 1) {
        const std::string& first = args[1];
        if (first == "--pdf-helper" || first == "--media-helper" || first == "--pin-desktops") {
            return EarlyStartDone{};
        }
        if (first == "--jumplist-helper") std::exit(0);
    }

    StartInfo info;
    info.ignored_args = std::move(ignored);
    info.restarted = has_switch(args, "--restarted");
    info.keys_mode = has_switch(args, "--keys");

    const auto exe = own_executable();
    if (has_switch(args, "--uninstall")) {
        if (exe) {
            set_up_log_file();
            if (auto removed = write_autostart_entry(*exe, false); !removed) {
                log_line("Autostart nicht entfernt: {}", removed.error());
            }
        }
        return EarlyStartDone{};
    }
    if (has_switch(args, "--foreign-area")) {
        if (auto file = switch_value(args, "--foreign-area")) {
            if (auto written = write_file_atomic(fs::path(*file), "außerhalb", false); !written) {
                return std::unexpected(StartError{written.error().message, 1});
            }
            return EarlyStartDone{};
        }
        log_line("Bereich: außerhalb");
        return EarlyStartDone{};
    }
    if (!info.keys_mode) {
        if (auto area = switch_value(args, "--outside-of")) {
            info.area_state = AreaState{AreaState::Kind::started_from_outside, std::string(*area), {}};
        }
    }

    const auto home = home_from_environment();
    const auto data = data_home();
    if (!info.keys_mode && exe && home && data && is_unpacked_download(*exe)) {
        set_up_log_file();
        const SelfInstallPlaces places{*exe, *home / ".local/bin/korvelin",
                                       *data / "applications/korvelin.desktop"};
        UniqueFd folder_lock;
        const SelfInstallStep step = install_self(places, &folder_lock);
        if (step != SelfInstallStep::not_installed) {
            std::vector<std::string> handed;
            if (step == SelfInstallStep::installed) handed.emplace_back("--installed");
            if (info.restarted) handed.emplace_back("--restarted");
            if (auto started = spawn_child(program_command(places.target, std::move(handed)))) {
                if (folder_lock) {
                    await_instance_claim(*started);
                } else {
                    reap_children({*started});
                }
                return EarlyStartDone{};
            } else {
                log_line("{}: {}", places.target.string(), started.error().message);
            }
        }
    }
    mark_start_stage(stages, start_stage::place);

    info.config_path = config_choice.path;
    if (config_choice.custom) info.custom_config_path = config_choice.path;
    mark_start_stage(stages, start_stage::path);
    info.args = std::move(args);
    return EarlyStartGoOn{std::move(info)};
}

bool settings_file_answers(const fs::path& config_path, std::chrono::milliseconds wait) {
    // Asked by a grandchild: a thread of ours stuck on a dead drive would keep this process
    // from ending until the drive answers. The pipe's end closes when the look-up is done.
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC) != 0) return true;
    UniqueFd reading(ends[0]), writing(ends[1]);
    const std::string path = config_path.native();
    const pid_t child = ::fork();
    if (child < 0) return true;
    if (child == 0) {
        if (::fork() == 0) {
            // Holds nothing else open, so no reader of our output waits for it.
            const unsigned keep = static_cast<unsigned>(ends[1]);
            if (keep > 0) ::close_range(0, keep - 1, 0);
            ::close_range(keep + 1, ~0U, 0);
            struct stat status {};
            static_cast<void>(::stat(path.c_str(), &status));
        }
        ::_exit(0);
    }
    writing = UniqueFd();
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    pollfd ask{reading.get(), POLLIN, 0};
    const auto deadline = std::chrono::steady_clock::now() + wait;
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        const int ready = ::poll(&ask, 1, static_cast<int>(std::max<std::int64_t>(left.count(), 0)));
        if (ready > 0) return true;
        if (ready == 0) return false;
        if (errno != EINTR) return true;
    }
}

Config load_start_config(StartInfo& info) {
    std::error_code error;
    static_cast<void>(fs::status(info.config_path, error));
    info.config_missing = static_cast<bool>(error);

    Config config;
    if (info.keys_mode) {
        // A scripted run reads the settings as they are and writes nothing back: a damaged
        // file is not repaired, and "--path" must not save the defaults over it.
        if (auto loaded = load_config(info.config_path)) {
            config = std::move(*loaded);
        } else {
            config = default_config();
            if (loaded.error().kind != IoErrorKind::not_found) {
                log_line("config.toml nicht lesbar ({}), nutze Standardwerte", loaded.error().message);
                info.config_defaulted = true;
            }
        }
    } else if (auto loaded = load_or_repair_config(info.config_path)) {
        config = std::move(loaded->config);
        info.config_damage = std::move(loaded->damage);
    } else {
        log_line("config.toml nicht lesbar ({}), nutze Standardwerte", loaded.error().message);
        config = default_config();
        info.config_defaulted = true;
    }
    return config;
}

}  // namespace kvn
