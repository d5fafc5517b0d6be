/*
 * Starts desktop entries and checks which programs ran, with which arguments and in which folder,
 * or that nothing ran. Entries are written to a temporary folder and name recorder programs that
 * come first on PATH; a launch returns process ids, the test waits for them and then looks up what
 * each one recorded. Some cases are also run through `gio launch` and compared. The other tests
 * cover quoting in real shells, the choice of a terminal, the working folder, and the rules by
 * which a launcher is started, refused or handed back as untrusted.
 */
#include "desktop/launch_desktop.h"

#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "desktop/exec_line.h"
#include "program_recorder.h"
#include "test_support.h"

namespace kvn {
namespace {

namespace fs = std::filesystem;
using test::ProgramRecord;
using test::ScopedEnv;
using Line = std::vector<std::string>;

// Keeps the order of the names, on which the expected start order of the launches rests.
std::vector<fs::path> paths_of(const std::vector<std::string>& names, const fs::path& folder) {
    std::vector<fs::path> out;
    for (const auto& n : names) out.push_back(folder / n);
    return out;
}

// Waits for each process by its id, so other children of the test process are left alone. The exit
// status is not checked. The function returns void because ASSERT_EQ needs that, and a failed
// assertion leaves only this helper, not the test that called it.
void wait_all(const std::vector<pid_t>& children) {
    for (const pid_t pid : children) {
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    }
}

// The shell's exit status is 0 only if gio exists and knows the launch command, so an absent gio
// and one without that command both count as unavailable.
bool gio_available() {
    return std::system("gio help launch >/dev/null 2>&1") == 0;
}

// Compares whole file names: a file called "$(touch pwned)" does not match "pwned", but the file
// that this command would create does. Folders are searched at every depth, since the command
// would run in whatever working folder the launch chose.
bool anything_named(const fs::path& root, const std::string& name) {
    for (const auto& item : fs::recursive_directory_iterator(root)) {
        if (item.path().filename() == name) return true;
    }
    return false;
}

// Gives each test its own home, entry folder and recorder. Because the recorder's bin folder leads
// PATH, an Exec line that names just "rec" starts the recorder, while real programs are still
// found in /usr/bin and /bin.
class LaunchTest : public testing::Test {
protected:
    void SetUp() override {
        fs::create_directories(entries);
        fs::create_directories(files);
        rec.install("rec");
    }

    // The default mode has execute bits because a launcher outside the applications folders is
    // started only with them; tests of untrusted launchers set 0644 themselves. The explicit chmod
    // makes the mode independent of the umask.
    fs::path write_entry(const std::string& name, const std::string& body, mode_t mode = 0755) const {
        const auto path = entries / name;
        test::write_file(path, "[Desktop Entry]\n" + body);
        ::chmod(path.c_str(), mode);
        return path;
    }

    // Launches and waits for what was started; the children in start order.
    static std::vector<pid_t> launch_and_wait(const fs::path& entry, const std::vector<fs::path>& with) {
        auto outcome = launch_desktop_entry(entry, with, false);
        // EXPECT is used with an early return because ASSERT cannot be used in a function that
        // returns a value. The empty list then makes the caller's comparison fail as well.
        EXPECT_TRUE(outcome.has_value()) << (outcome ? "" : outcome.error().message);
        if (!outcome) return {};
        // A launch that did not fail can still hold NotLaunchable or Untrusted; get_if gives null
        // for those, which is reported here instead of throwing.
        auto* launched = std::get_if<Launched>(&*outcome);
        EXPECT_NE(launched, nullptr) << entry;
        if (!launched) return {};
        wait_all(launched->children);
        return launched->children;
    }

    // What our launch started, in start order, each as program and arguments.
    std::vector<ProgramRecord> run_ours(const fs::path& entry, const std::vector<fs::path>& with) const {
        std::vector<ProgramRecord> records;
        // All children have ended before the first record is read, so no polling is needed.
        // Looking records up by process id keeps the start order.
        for (const pid_t pid : launch_and_wait(entry, with)) {
            auto record = rec.of(pid);
            EXPECT_TRUE(record.has_value()) << "no record of " << pid;
            if (record) records.push_back(*record);
        }
        return records;
    }

    // What `gio launch` started for the same entry and files (in no particular order).
    std::vector<ProgramRecord> run_gio(const fs::path& entry, const std::vector<fs::path>& with,
                                       std::size_t expected) const {
        // The two variables keep gio to local files and away from a session bus, so the result
        // does not depend on the desktop session in which the test runs.
        std::string command = "DBUS_SESSION_BUS_ADDRESS=disabled: GIO_USE_VFS=local gio launch " +
                              shell_single_quote(entry.native());
        // This command goes through a shell too, so the names must be quoted here or "$(touch
        // pwned)" would run in the test's own command and fail the final check.
        for (const auto& f : with) command += " " + shell_single_quote(f.native());
        EXPECT_EQ(std::system((command + " >/dev/null 2>&1").c_str()), 0) << command;
        // The programs are not children of this process and cannot be waited for by id, so the
        // expected number of records tells when to go on.
        auto all = rec.wait_for(expected);
        std::vector<ProgramRecord> records;
        for (auto& [pid, record] : all) records.push_back(record);
        return records;
    }

    // A program named without a folder is the recorder of that name.
    Line resolved(Line line) const {
        // For example "rec" becomes the path of rec in the recorder's bin folder, while the
        // program in "my app" already holds a slash and stays as it is.
        if (line.front().find('/') == std::string::npos) line.front() = (rec.bin() / line.front()).native();
        return line;
    }

    // Puts the program in front of its arguments so that one comparison covers both which file ran
    // and what it was given.
    static Line as_line(const ProgramRecord& r) {
        Line line{r.program};
        line.insert(line.end(), r.args.begin(), r.args.end());
        return line;
    }

    // The order of these members matters: the home, the recorder, PATH and the two folders are all
    // built from dir, so it must be declared first. Being destroyed last, it also outlives
    // everything that points into it.
    test::TempDir dir{"kvn-launch"};
    test::ScopedHome home{dir / "xdg"};
    test::ProgramRecorder rec{dir / "rec"};
    ScopedEnv path_env{"PATH", (dir / "rec/bin").native() + ":/usr/bin:/bin"};
    ScopedEnv locale{"LC_ALL", "C"};
    fs::path entries = dir / "entries";
    fs::path files = dir / "files";
};

// The expansion of Exec, each case run by us and, where the two agree by design, by
// `gio launch` for the same entry and files; the recorder shows the argument vectors.
TEST_F(LaunchTest, ExecExpansionMatchesGioLaunch) {
    const bool with_gio = gio_available();
    // A second recorder in a folder with a space in its name serves the case in which the program
    // itself is quoted in Exec.
    const auto spaced = rec.install("rec", 0, dir / "my app" / "rec");
    for (const auto* name : {"x y", "it's", "$(touch pwned)"}) test::write_file(files / name, "");
    const auto f = paths_of({"x y", "it's", "$(touch pwned)"}, files);
    const std::string x = f[0].native(), it = f[1].native(), evil = f[2].native();

    struct Case {
        std::string body;  // keys after the group line
        std::vector<fs::path> files;
        std::vector<Line> want;  // command lines in start order; {k} stands for the entry path
        // False where the two differ on purpose; such a case is checked against the table only.
        bool gio_agrees = true;
    };
    // With three files, %U gives one command line holding all of them, whereas %f gives three
    // command lines with one file each. An Exec without a file code gets the file appended, again
    // one start per file. Codes without a value vanish as whole arguments, as %i does without
    // Icon, but inside a longer argument they leave the rest: "--file=%f" becomes "--file=".
    // Inside a shell's script the name is inserted in single quotes.
    const std::vector<Case> cases = {
        {"Exec=rec %U\n", f, {{"rec", x, it, evil}}},
        {"Exec=rec %f\n", f, {{"rec", x}, {"rec", it}, {"rec", evil}}},
        {"Exec=rec\n", {f[0], f[1]}, {{"rec", x}, {"rec", it}}},
        {"Exec=rec --file=%f --x\n", {f[0]}, {{"rec", "--file=" + x, "--x"}}},
        {"Exec=rec --file=%f --x\n", {}, {{"rec", "--file=", "--x"}}},
        {"Exec=rec %f\n", {}, {{"rec"}}},
        {"Exec=rec \"\" %d x%\n", {}, {{"rec", "", "x%"}}},
        {"Exec=rec %i\nIcon=editor\n", {}, {{"rec", "--icon", "editor"}}},
        {"Exec=rec %i\n", {}, {{"rec"}}},
        {"Exec=rec %c\n", {}, {{"rec", "Rec"}}},
        {"Exec=\"" + spaced.native() + "\" %%x\n", {}, {{spaced.native(), "%x"}}},
        {"Exec=sh -c \"cat %f\"\n", {f[1]}, {{"sh", "-c", "cat " + shell_single_quote(it)}}},
        {"Exec=sh -c \"cat %f\"\n", {f[2]}, {{"sh", "-c", "cat " + shell_single_quote(evil)}}},
        {"Exec=env -i sh -c \"cat %f\"\n", {f[2]}, {{"env", "-i", "sh", "-c", "cat " + shell_single_quote(evil)}}},
        {"Exec=bash -O extglob -c \"cat %f\"\n", {f[2]},
         {{"bash", "-O", "extglob", "-c", "cat " + shell_single_quote(evil)}}},
        {"Exec=nice sh -c \"cat %f\"\n", {f[2]}, {{"nice", "sh", "-c", "cat " + shell_single_quote(evil)}}},
        {"Exec=busybox sh -c \"cat %f\"\n", {f[2]}, {{"busybox", "sh", "-c", "cat " + shell_single_quote(evil)}}},
        // gio expands %k to nothing here and leaves a value in a single-quoted script bare.
        {"Exec=env LANG=C bash -ec 'echo %k'\n", {}, {{"env", "LANG=C", "bash", "-ec", "echo {k}"}}, false},
        // gio would hand the shell '' + name + '': the name unquoted.
        {"Exec=sh -c \"cat '%f'\"\n", {f[2]}, {{"sh", "-c", "cat '" + evil + "'"}}, false},
        // gio gives each code the next file; here every code of a line stands for its file.
        {"Exec=rec %f %f\n", {f[0], f[1]}, {{"rec", x, x}, {"rec", it, it}}, false},
    };
    // The wrappers are recorders as well, so no script of the table is run; what is checked is the
    // argument vector that a shell or env would have received.
    for (const char* wrapper : {"sh", "env", "bash", "nice", "busybox"}) rec.install(wrapper);

    int number = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.body);
        const auto entry = write_entry("case" + std::to_string(number++) + ".desktop",
                                       "Type=Application\nName=Rec\n" + c.body);
        // The entry's path is known only now, so {k} is filled in here, quoted as it must appear
        // in the script, and bare program names are turned into recorder paths.
        std::vector<Line> want;
        for (auto line : c.want) {
            for (auto& arg : line) {
                if (auto at = arg.find("{k}"); at != std::string::npos) arg.replace(at, 3, shell_single_quote(entry.native()));
            }
            want.push_back(resolved(line));
        }

        // Records of the previous case must go first, since the gio run below counts records.
        rec.clear();
        std::vector<Line> ours;
        for (const auto& r : run_ours(entry, c.files)) {
            ours.push_back(as_line(r));
            // None of the entries has a Path key, so the working folder is that of the entry. The
            // canonical form is needed because the recorded folder has its symbolic links
            // resolved.
            EXPECT_EQ(r.cwd, fs::canonical(entries).native());
        }
        // Compared before the sorting further down, because our own start order is part of what is
        // checked.
        EXPECT_EQ(ours, want);

        if (!with_gio || !c.gio_agrees) continue;
        rec.clear();
        std::vector<Line> theirs;
        for (const auto& r : run_gio(entry, c.files, want.size())) theirs.push_back(as_line(r));
        // The records of gio come in no fixed order, so both sides are sorted and only the set of
        // command lines is compared.
        std::sort(theirs.begin(), theirs.end());
        std::sort(ours.begin(), ours.end());
        EXPECT_EQ(theirs, ours) << "gio launch differs";
    }
    EXPECT_FALSE(anything_named(dir.path(), "pwned"));
    // Skipping at the very end keeps the table's checks: a failure recorded above still fails the
    // test, and otherwise the skip shows that the comparison with gio did not take place.
    if (!with_gio) GTEST_SKIP() << "gio is not installed (scripts/setup installs libglib2.0-bin): compared with the table only";
}

// Hostile file names reach a real shell only quoted: each script writes back what it got,
// and no command hidden in a name ever runs.
TEST_F(LaunchTest, HostileFileNamesNeverRunInARealShell) {
    const std::vector<std::string> names = {"$(touch pwned)", "a;touch pwned;b", "it's", "\"q\" 'r'",
                                            "new\ntouch pwned", "`touch pwned`", "back\\slash\\", "$HOME ${HOME}"};
    struct Context {
        std::string exec;
        // Set where %f stands behind a # in the script, so that the output cannot contain the
        // name.
        bool comment = false;
    };
    // In Exec a doubled percent sign stands for one, so the shell sees printf "%s|" and prints the
    // name unchanged with a bar after it. The contexts place %f bare, inside either kind of
    // quotes, inside a command substitution, and behind options or env, since each needs its own
    // quoting.
    const std::vector<Context> contexts = {
        {R"~(/bin/sh -c 'printf "%%s|" %f > out')~"},
        {R"~(/bin/sh -c "printf '%%s|' '%f' > out")~"},
        {R"~(/bin/sh -c 'printf "%%s|" "%f" > out')~"},
        {R"~(/bin/sh -c 'printf "%%s|" "$(printf "%%s" %f)" > out')~"},
        {R"~(/bin/bash -O extglob -c 'printf "%%s|" %f > out')~"},
        {R"~(/usr/bin/env -i /bin/sh -c "printf '%%s|' \"%f\" > out")~"},
        {R"~(/bin/sh -c 'printf "%%s|" ok > out # %f')~", true},
    };
    int number = 0;
    for (const auto& name : names) {
        const fs::path file = files / name;
        test::write_file(file, "");
        for (const auto& context : contexts) {
            SCOPED_TRACE(context.exec + " with " + name);
            // Each pair of name and context gets its own folder, which is also the Path of the
            // entry. The file "out" can therefore not be left over from an earlier pair, and a
            // command hidden in a name would leave its file there, below the folder searched at
            // the end.
            const fs::path out_dir = dir / ("out" + std::to_string(number));
            fs::create_directories(out_dir);
            const auto entry = write_entry("hostile" + std::to_string(number++) + ".desktop",
                                           "Type=Application\nName=H\nPath=" + out_dir.native() +
                                               "\nExec=" + context.exec + "\n");
            const std::vector<fs::path> with{file};
            // A line break ends a shell comment, and the rest of the name would then run as a
            // command. Quotes have no meaning inside a comment, so the only correct answer is to
            // refuse the launch before any shell starts.
            if (context.comment && name.find('\n') != std::string::npos) {
                auto outcome = launch_desktop_entry(entry, with, false);
                ASSERT_FALSE(outcome.has_value());
                EXPECT_EQ(outcome.error().kind, IoErrorKind::invalid_input);
                EXPECT_FALSE(fs::exists(out_dir / "out"));
                continue;
            }
            launch_and_wait(entry, with);
            ASSERT_TRUE(fs::exists(out_dir / "out"));
            // With the name "it's" the file holds the full path ending in "it's|", which shows
            // that the quotes were used up by the shell and the name arrived as a single argument.
            // In the comment context only "ok|" is written.
            EXPECT_EQ(test::read_file(out_dir / "out"), context.comment ? "ok|" : file.native() + "|");
        }
    }
    EXPECT_FALSE(anything_named(dir.path(), "pwned"));
}

// The file code stands inside backquotes within a quoted script, a place where the launch is
// refused instead of the name being inserted.
TEST_F(LaunchTest, RefusedLaunchIsLoggedAndStartsNothing) {
    const auto entry = write_entry("refused.desktop", "Type=Application\nName=R\nExec=sh -c \"echo \\`cat %f\\`\"\n");
    // With the recorder standing in for sh, a launch that went through by mistake would leave a
    // record and fail the last check.
    rec.install("sh");
    const std::vector<fs::path> with{files / "a"};
    IoResult<LaunchOutcome> outcome;
    const auto log = test::logged([&] { outcome = launch_desktop_entry(entry, with, false); });
    ASSERT_FALSE(outcome.has_value());
    EXPECT_EQ(outcome.error().kind, IoErrorKind::invalid_input);
    // The log line is matched by its German wording and the entry's path, so a change of that text
    // must be made here too.
    EXPECT_NE(log.find("Starter abgelehnt (" + entry.native() + "): "), std::string::npos) << log;
    EXPECT_TRUE(rec.all().empty());
}

// The bodies cover a link, a folder type that does have an Exec, an application without Exec, an
// unclosed quote, an Exec that names only a file code and no program, and a key "type" in lower
// case, which does not count as Type.
TEST_F(LaunchTest, EntriesThatAreNoApplicationAreNotLaunchable) {
    for (const std::string body : {"Type=Link\nURL=https://example.org\n", "Type=Directory\nExec=rec\n",
                                   "Type=Application\n", "Type=Application\nExec=\"unclosed\n",
                                   "Type=Application\nExec=%f\n", "type=Application\nExec=rec\n"}) {
        const auto entry = write_entry("no.desktop", body);
        auto outcome = launch_desktop_entry(entry, {}, false);
        ASSERT_TRUE(outcome.has_value()) << body;
        EXPECT_TRUE(std::holds_alternative<NotLaunchable>(*outcome)) << body;
        // The result must hold the value false and not an error: the file is no launcher, and the
        // caller may treat it as an ordinary one. launch_executable below was asked to start it
        // and so reports the same case as an error.
        EXPECT_EQ(launch_desktop_file(entry, {}), false);
        auto executed = launch_executable(entry, {}, false);
        ASSERT_FALSE(executed.has_value());
        EXPECT_EQ(executed.error().error.message, "kein Programmstarter");
    }
    EXPECT_TRUE(rec.all().empty());
    const auto missing = launch_desktop_entry(entries / "missing.desktop", {}, false);
    ASSERT_FALSE(missing.has_value());
    EXPECT_EQ(missing.error().kind, IoErrorKind::not_found);  // the reader's kind, passed up
    EXPECT_NE(missing.error().message.find("missing.desktop"), std::string::npos) << missing.error().message;
}

TEST_F(LaunchTest, WorkingFolderIsPathElseTheEntryFolder) {
    const fs::path elsewhere = dir / "elsewhere";
    fs::create_directories(elsewhere);
    auto records = run_ours(write_entry("p.desktop", "Type=Application\nExec=rec\nPath=" + elsewhere.native() + "\n"), {});
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].cwd, fs::canonical(elsewhere).native());
    // A Path that does not exist does not stop the launch; the entry's own folder is used instead.
    records = run_ours(write_entry("q.desktop", "Type=Application\nExec=rec\nPath=/does/not/exist\n"), {});
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].cwd, fs::canonical(entries).native());
}

// A launcher in a folder whose name is not UTF-8 gets its own path byte for byte, as a plain
// argument and quoted inside a script alike.
TEST_F(LaunchTest, EntryPathCodeKeepsTheBytesOfTheName) {
    // The byte 0xFC followed by "l" is not valid UTF-8, so any conversion of the path to text and
    // back would change it. The escape ends before the "l" because that is no hexadecimal digit.
    const fs::path folder = entries / "M\xfcll";
    fs::create_directories(folder);
    rec.install("sh");
    for (const std::string exec : {"rec %k", "sh -c \"rec %k\""}) {
        SCOPED_TRACE(exec);
        const fs::path entry = folder / "own.desktop";
        test::write_file(entry, "[Desktop Entry]\nType=Application\nExec=" + exec + "\n");
        ::chmod(entry.c_str(), 0755);
        rec.clear();
        const auto records = run_ours(entry, {});
        ASSERT_EQ(records.size(), 1u);
        // As a plain argument the path arrives bare. In the script it is part of the last argument
        // of sh, so the expected value is the whole script, "rec " and the quoted path.
        const std::string want = exec.starts_with("sh") ? "rec " + shell_single_quote(entry.native()) : entry.native();
        EXPECT_EQ(records[0].args.back(), want);
    }
}

// The entry itself is valid and only its program does not exist, so the error has to come from the
// attempt to start it and reach the caller with its kind and the program's name.
TEST_F(LaunchTest, StartFailureIsReturned) {
    auto outcome = launch_desktop_entry(write_entry("gone.desktop", "Type=Application\nExec=/no/such/program\n"), {}, false);
    ASSERT_FALSE(outcome.has_value());
    EXPECT_EQ(outcome.error().kind, IoErrorKind::not_found);
    EXPECT_TRUE(outcome.error().message.starts_with("Programm /no/such/program nicht gestartet: ")) << outcome.error().message;
}

// The folder with xterm comes first on the search path, yet konsole is chosen: the list of known
// terminals is walked first and the folders are searched for each name.
TEST_F(LaunchTest, TerminalListOrderWinsOverPathOrder) {
    const fs::path first = dir / "t1";
    const fs::path second = dir / "t2";
    rec.install("xterm", 0, first / "xterm");
    rec.install("konsole", 0, second / "konsole");
    const std::string search = first.native() + ":" + second.native();
    auto choice = find_terminal(search);
    ASSERT_TRUE(choice.has_value());
    EXPECT_EQ(choice->program, second / "konsole");
    EXPECT_EQ(choice->option, "-e");

    // Not executable, a folder, or a relative PATH piece: not a terminal.
    ::chmod((second / "konsole").c_str(), 0644);
    // A folder normally has execute bits as well, so testing those alone would take "tilix" for a
    // program.
    fs::create_directories(first / "tilix");
    EXPECT_EQ(find_terminal("relative:" + search)->program, first / "xterm");
    rec.install("xdg-terminal-exec", 0, second / "xdg-terminal-exec");
    choice = find_terminal(search);
    // This one goes ahead of the other terminals and takes the command directly, so it has no
    // option to put in front.
    EXPECT_EQ(choice->program, second / "xdg-terminal-exec");
    EXPECT_FALSE(choice->option.has_value());
    EXPECT_FALSE(find_terminal("").has_value());
    EXPECT_FALSE(find_terminal("relative/bin").has_value());
}

TEST_F(LaunchTest, TerminalEntriesRunInTheFoundTerminal) {
    const fs::path terms = dir / "terms";
    rec.install("xterm", 0, terms / "xterm");
    rec.install("konsole", 0, terms / "konsole");
    const auto entry = write_entry("t.desktop", "Type=Application\nExec=rec --x %f\nTerminal=true\n");
    const std::vector<fs::path> with{files / "a b"};
    {
        // Narrowing PATH to these two folders hides any terminal installed on the machine, which
        // could otherwise be chosen.
        ScopedEnv only_terms("PATH", terms.native() + ":" + rec.bin().native());
        auto records = run_ours(entry, with);
        ASSERT_EQ(records.size(), 1u);
        EXPECT_EQ(records[0].program, (terms / "konsole").native());
        // The terminal gets its option and then the expanded command as separate arguments. The
        // file name with a space stays one argument, and "rec" stays a bare name.
        EXPECT_EQ(records[0].args, (Line{"-e", "rec", "--x", (files / "a b").native()}));
    }
    // No terminal installed, or no PATH: a launcher whose start failed, also for dropped
    // files, which must not go on to be copied as if it were no launcher.
    const auto started = rec.all().size();
    // The first value is a PATH with recorders but no terminal, the second unsets PATH altogether;
    // both must give the same message from all three entry points.
    for (const std::optional<std::string> search : {std::optional<std::string>(rec.bin().native()),
                                                    std::optional<std::string>()}) {
        ScopedEnv path("PATH", search);
        auto outcome = launch_desktop_entry(entry, with, false);
        ASSERT_FALSE(outcome.has_value());
        EXPECT_EQ(outcome.error().message, "kein Terminalprogramm gefunden");
        auto dropped = launch_desktop_file(entry, with);
        ASSERT_FALSE(dropped.has_value());
        EXPECT_EQ(dropped.error().error.message, "kein Terminalprogramm gefunden");
        const auto executed = launch_executable(entry, with, false);
        ASSERT_FALSE(executed.has_value());
        EXPECT_EQ(executed.error().error.message, "kein Terminalprogramm gefunden");
    }
    EXPECT_EQ(rec.all().size(), started);
}

TEST_F(LaunchTest, UntrustedLauncherCarriesItsRecordAndStartsNothing) {
    const fs::path desktop = dir / "xdg/home/Desktop";
    fs::create_directories(desktop);
    // The file contains \s, the desktop entry escape for a space. The command in the record is
    // therefore "rec --x %f": unescaped, but with its file code not yet expanded.
    const auto body = "[Desktop Entry]\nType=Application\nName=Werkzeug\nExec=rec\\s--x %f\n";
    const auto entry = desktop / "tool.desktop";
    test::write_file(entry, body);
    ::chmod(entry.c_str(), 0644);

    auto outcome = launch_desktop_entry(entry, {}, false);
    ASSERT_TRUE(outcome.has_value());
    auto* untrusted = std::get_if<Untrusted>(&*outcome);
    ASSERT_NE(untrusted, nullptr);
    EXPECT_EQ(untrusted->launcher.path, entry);
    EXPECT_EQ(untrusted->launcher.name, "Werkzeug");
    EXPECT_EQ(untrusted->launcher.command, "rec --x %f");

    // The same launcher given as a drop target is an error rather than false, and the error
    // carries the record that a question to the user needs.
    auto dropped = launch_desktop_file(entry, {});
    ASSERT_FALSE(dropped.has_value());
    EXPECT_EQ(dropped.error().error.kind, IoErrorKind::permission_denied);
    EXPECT_EQ(dropped.error().error.message,
              "Starter nicht vertrauenswürdig, weder ausführbar noch bei den installierten Programmen (" +
                  entry.native() + ")");
    ASSERT_TRUE(dropped.error().untrusted.has_value());
    EXPECT_EQ(dropped.error().untrusted->name, "Werkzeug");

    const auto unnamed = desktop / "my.tool.desktop";
    test::write_file(unnamed, "[Desktop Entry]\nType=Application\nExec=rec\n");
    ::chmod(unnamed.c_str(), 0644);
    outcome = launch_desktop_entry(unnamed, {}, false);
    ASSERT_TRUE(outcome.has_value());
    ASSERT_TRUE(std::holds_alternative<Untrusted>(*outcome));
    // Without a Name the file name serves, less its last extension only: "my.tool.desktop" gives
    // "my.tool" and not "my".
    EXPECT_EQ(std::get<Untrusted>(*outcome).launcher.name, "my.tool");
    EXPECT_TRUE(rec.all().empty());
}

TEST_F(LaunchTest, InstalledLaunchersAreTrustedAlsoThroughLinks) {
    const fs::path apps = dir / "xdg/data/applications";
    // This folder's name begins with "applications", so a check that compares paths as plain text
    // prefixes would wrongly count its files as installed.
    const fs::path beside = dir / "xdg/data/applications2";
    fs::create_directories(apps);
    fs::create_directories(beside);
    const auto installed = apps / "tool.desktop";
    test::write_file(installed, "[Desktop Entry]\nType=Application\nExec=rec\n");
    ::chmod(installed.c_str(), 0644);
    EXPECT_TRUE(launcher_trusted(installed));

    const auto link = entries / "link.desktop";
    // The link lies outside the applications folders and only its target lies inside, so the check
    // has to resolve links before it compares folders.
    fs::create_symlink(installed, link);
    EXPECT_TRUE(launcher_trusted(link));
    EXPECT_EQ(run_ours(link, {}).size(), 1u);

    const auto not_inside = beside / "tool.desktop";
    fs::copy_file(installed, not_inside);
    EXPECT_FALSE(launcher_trusted(not_inside));

    // A relative data home counts as unset: it would name a folder under the working folder.
    const std::optional<std::string> data_homes[] = {std::nullopt, "relative"};
    // In both rounds the data home falls back to .local/share below the home folder and comes
    // first in the list. The piece "relative" in XDG_DATA_DIRS is dropped, which leaves exactly
    // two folders.
    for (const auto& data_home : data_homes) {
        ScopedEnv dirs("XDG_DATA_DIRS", (dir / "xdg/data").native() + ":relative");
        ScopedEnv data("XDG_DATA_HOME", data_home);
        const auto folders = applications_folders();
        ASSERT_EQ(folders.size(), 2u);
        EXPECT_EQ(folders[0], dir / "xdg/home/.local/share/applications");
        EXPECT_EQ(folders[1], apps);
    }
}

// Executable alone is not trust: the file must be the user's own (or root's).
TEST_F(LaunchTest, ExecutableOfAnotherUserIsNotTrusted) {
    if (::geteuid() != 0) GTEST_SKIP() << "giving a file to another user needs root";
    const auto entry = write_entry("foreign.desktop", "Type=Application\nExec=rec\n", 0755);
    // Checked once before the change of owner, so that the owner is the only difference between
    // the two answers.
    EXPECT_TRUE(launcher_trusted(entry));
    ASSERT_EQ(::chown(entry.c_str(), 4242, 4242), 0);
    EXPECT_FALSE(launcher_trusted(entry));
    auto outcome = launch_desktop_entry(entry, {}, false);
    ASSERT_TRUE(outcome.has_value());
    EXPECT_TRUE(std::holds_alternative<Untrusted>(*outcome));
}

// Each execute bit follows the read bit of the same class: 0640 becomes 0750, since owner and
// group may read and others may not, and 0600 becomes 0700.
TEST_F(LaunchTest, LaunchExecutableAddsExecuteBitsWhereReadBitsAre) {
    struct Case {
        mode_t before;
        mode_t after;
    };
    int number = 0;
    for (const auto c : {Case{0644, 0755}, Case{0640, 0750}, Case{0600, 0700}}) {
        rec.clear();
        const auto entry = write_entry("x" + std::to_string(number++) + ".desktop", "Type=Application\nExec=rec\n", c.before);
        ASSERT_TRUE(launch_executable(entry, {}, true).has_value());
        struct stat st{};
        ASSERT_EQ(::stat(entry.c_str(), &st), 0);
        // The mask removes the file type from st_mode and leaves the permission bits with setuid,
        // setgid and sticky.
        EXPECT_EQ(st.st_mode & 07777, c.after);
        EXPECT_EQ(rec.wait_for(1).size(), 1u);
        EXPECT_TRUE(launcher_trusted(entry));
    }
}

// The answer to the question holds for the launcher as it was asked about: one changed since
// is not made executable nor started unchecked, and its failure carries the new record.
TEST_F(LaunchTest, AnAnswerHoldsOnlyForTheLauncherAsAsked) {
    const fs::path desktop = dir / "xdg/home/Desktop";
    fs::create_directories(desktop);
    const auto entry = desktop / "tool.desktop";
    const std::string asked = "[Desktop Entry]\nType=Application\nName=Werkzeug\nExec=rec gefragt\n";
    test::write_file(entry, asked);
    ::chmod(entry.c_str(), 0644);
    auto first = launch_desktop_entry(entry, {}, false);
    ASSERT_TRUE(first.has_value());
    ASSERT_TRUE(std::holds_alternative<Untrusted>(*first));
    // The record holds the full text of the entry as it was read; this is what the caller hands
    // back with the user's answer.
    EXPECT_EQ(std::get<Untrusted>(*first).launcher.text, asked);

    test::write_file(entry, "[Desktop Entry]\nType=Application\nName=Werkzeug\nExec=rec anders\n");
    ::chmod(entry.c_str(), 0644);
    // With and without the wish to set the execute bits, the changed text must be noticed before
    // anything is done to the file: the mode is still 0644 afterwards, and the error describes the
    // new command.
    for (const bool make_executable : {false, true}) {
        const auto started = launch_executable(entry, {}, make_executable, asked);
        ASSERT_FALSE(started.has_value()) << make_executable;
        ASSERT_TRUE(started.error().untrusted.has_value()) << started.error().error.message;
        EXPECT_EQ(started.error().untrusted->command, "rec anders");
        struct stat st{};
        ASSERT_EQ(::stat(entry.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, 0644u) << make_executable;
    }
    EXPECT_TRUE(rec.all().empty());

    // Asked about as it is now, the answer starts it.
    test::write_file(entry, asked);
    ::chmod(entry.c_str(), 0644);
    // The file is still not executable and no bits are to be set, so the matching text alone
    // allows this one start.
    ASSERT_TRUE(launch_executable(entry, {}, false, asked).has_value());
    const auto started = rec.wait_for(1);
    ASSERT_EQ(started.size(), 1u);
    EXPECT_EQ(started.begin()->second.args, std::vector<std::string>{"gefragt"});
}

// A launcher on a file system mounted noexec is not trusted even with its execute bits: a
// private tmpfs shows both sides.
TEST_F(LaunchTest, ExecutableOnNoexecMountIsNotTrusted) {
    const fs::path mount_point = dir / "mnt";
    fs::create_directories(mount_point);
    // The mounts are made in a child process with its own mount namespace, so they vanish when it
    // ends. Its exit status is the only way back to the test: 77 means that the setup is not
    // possible here, 78 that the remount failed, and smaller values add up the failed checks.
    const int status = test::run_in_child([&] {
        if (::unshare(CLONE_NEWNS) != 0) return 77;
        // Mounts may be shared between namespaces; without this step the tmpfs could also appear
        // in the namespace of the test itself.
        if (::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) return 77;
        if (::mount("tmpfs", mount_point.c_str(), "tmpfs", MS_NOEXEC, "mode=0755") != 0) return 77;
        const auto entry = mount_point / "tool.desktop";
        test::write_file(entry, "[Desktop Entry]\nType=Application\nExec=rec\n");
        ::chmod(entry.c_str(), 0755);
        int failures = launcher_trusted(entry) ? 1 : 0;
        // Remounting without MS_NOEXEC clears that flag while the file and its mode stay the same,
        // so the second answer can differ only because of the mount.
        if (::mount(nullptr, mount_point.c_str(), nullptr, MS_REMOUNT, nullptr) != 0) return 78;
        failures += launcher_trusted(entry) ? 0 : 2;
        return failures;
    });
    if (status == 77) GTEST_SKIP() << "no private mount namespace with a tmpfs here (needs root)";
    EXPECT_EQ(status, 0) << "1: trusted on noexec, 2: untrusted after remount, 78: remount failed";
}

}  // namespace
}  // namespace kvn
