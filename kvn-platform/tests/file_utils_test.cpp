/*
 * Tests the helpers that write, remove and compare files and that quote a program path for a
 * desktop entry. The quoting is checked first as plain text, then by feeding the resulting entry
 * to plan_desktop_launch, and last by starting a real program through launch_desktop_entry and
 * reading what it recorded. The file helpers work in a temporary directory of each test, and their
 * results are judged by content, mode bits, inode numbers and captured log text.
 */
#include "base/file_utils.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "xdg/desktop_entry.h"
#include "desktop/exec_line.h"
#include "desktop/launch_desktop.h"
#include "program_recorder.h"
#include "test_support.h"

namespace kvn {
namespace {

namespace fs = std::filesystem;

struct stat stat_of(const fs::path& path) {
    struct stat st{};
    // lstat describes a symbolic link itself instead of its target. A failed call is reported
    // through EXPECT, so the caller goes on with the zeroed struct.
    EXPECT_EQ(::lstat(path.c_str(), &st), 0) << path;
    return st;
}

TEST(QuoteExecArgument, EscapesAsTheEntryWriterShould) {
    EXPECT_EQ(quote_exec_argument("/usr/bin/tool"), "\"/usr/bin/tool\"");
    EXPECT_EQ(quote_exec_argument("/a\"b"), R"("/a\\"b")");
    // Two layers of escaping add up here: quoting puts a backslash before $, ` and \, then the
    // entry's string rules double each backslash. So one $ ends as two backslashes and a dollar,
    // and one backslash in the path ends as four.
    EXPECT_EQ(quote_exec_argument("/a$b`c\\d"), R"("/a\\$b\\`c\\\\d")");
    // A percent sign starts a field code in Exec, so it is doubled, and such a path is passed as
    // an argument of env instead of standing as the program.
    EXPECT_EQ(quote_exec_argument("/x/100%"), "env \"/x/100%%\"");
    EXPECT_EQ(quote_exec_argument("/a\nb"), "\"/a\\nb\"");
}

// Written into an entry and read back by the launcher, every path comes out as the program,
// and an entry stays one Exec line that desktop-file-validate accepts.
TEST(QuoteExecArgument, ReadsBackAsThePathThroughTheLauncher) {
    test::TempDir dir("kvn-quote");
    const bool validator = std::system("desktop-file-validate --help >/dev/null 2>&1") == 0;
    const std::vector<std::string> programs = {
        "/usr/bin/tool", "/opt/my app/run", "/opt/\"q\"/run", "/opt/$HOME `x` \\y/run", "/opt/100%/run",
        "/opt/line\nExec=/bin/evil/run", "/opt/tab\there/run"};
    for (const auto& program : programs) {
        SCOPED_TRACE(program);
        const std::string text =
            "[Desktop Entry]\nType=Application\nName=T\nExec=" + quote_exec_argument(program) + " %f\n";
        // Header, Type, Name and Exec make four lines. A newline left raw in the path would add a
        // fifth and let the rest of the path pass as an Exec key of its own.
        EXPECT_EQ(test::split_lines(text).size(), 4u);
        const auto plan = plan_desktop_launch(text, dir / "t.desktop", std::vector<fs::path>{"/f"});
        ASSERT_TRUE(plan.has_value());
        ASSERT_EQ(plan->lines.size(), 1u);
        const std::vector<std::string> want =
            program.find('%') == std::string::npos ? std::vector<std::string>{program, "/f"}
                                                   : std::vector<std::string>{"env", program, "/f"};
        EXPECT_EQ(plan->lines[0], want);
        if (validator) {
            test::write_file(dir / "t.desktop", text);
            EXPECT_EQ(std::system(("desktop-file-validate " + shell_single_quote((dir / "t.desktop").native()) +
                                   " >/dev/null 2>&1").c_str()),
                      0)
                << text;
        }
    }
    if (!validator) GTEST_SKIP() << "desktop-file-validate is not installed (scripts/setup installs desktop-file-utils)";
}

TEST(QuoteExecArgument, StartsAProgramAtAnOddPath) {
    test::TempDir dir("kvn-quote");
    test::ProgramRecorder rec(dir / "rec");
    const fs::path program = dir / "we\"ird $x `y` 100%\nz" / "run";
    fs::create_directories(program.parent_path());
    rec.install("run", 0, program);
    const fs::path entry = dir / "odd.desktop";
    test::write_file(entry, "[Desktop Entry]\nType=Application\nExec=" + quote_exec_argument(program.native()) + "\n");
    ::chmod(entry.c_str(), 0755);
    auto outcome = launch_desktop_entry(entry, {}, false);
    ASSERT_TRUE(outcome.has_value());
    auto* launched = std::get_if<Launched>(&*outcome);
    ASSERT_NE(launched, nullptr);
    ASSERT_EQ(launched->children.size(), 1u);
    int status = 0;
    // The child has to end before the recorder's files are read, or its call could still be
    // absent.
    ASSERT_EQ(::waitpid(launched->children[0], &status, 0), launched->children[0]);
    ASSERT_EQ(rec.all().size(), 1u);
    EXPECT_EQ(rec.all().begin()->second.program, program.native());
}

TEST(WriteExecutableFile, WritesOnceAndKeepsItExecutable) {
    test::TempDir dir("kvn-exec-file");
    const fs::path script = dir / "deep/er/script.sh";
    write_executable_file(script, "#!/bin/sh\n");
    EXPECT_EQ(test::read_file(script), "#!/bin/sh\n");
    EXPECT_EQ(stat_of(script).st_mode & 07777, 0755u);

    // The same bytes again: neither written nor changed in mode.
    const auto inode = stat_of(script).st_ino;
    ::chmod(script.c_str(), 0700);
    // The mode 0700 set just before serves as a probe: a rewrite would bring back 0755, so its
    // survival shows that equal content was left alone.
    write_executable_file(script, "#!/bin/sh\n");
    EXPECT_EQ(stat_of(script).st_ino, inode);
    EXPECT_EQ(stat_of(script).st_mode & 07777, 0700u);

    // Changed by hand: written again, executable again.
    test::write_file(script, "changed");
    ::chmod(script.c_str(), 0644);
    write_executable_file(script, "#!/bin/sh\n");
    EXPECT_EQ(test::read_file(script), "#!/bin/sh\n");
    EXPECT_EQ(stat_of(script).st_mode & 07777, 0755u);

    // A link in its place is replaced, not written through.
    test::write_file(dir / "target", "keep");
    fs::create_symlink(dir / "target", dir / "link.sh");
    write_executable_file(dir / "link.sh", "#!/bin/sh\n");
    EXPECT_EQ(test::read_file(dir / "target"), "keep");
    EXPECT_FALSE(fs::is_symlink(dir / "link.sh"));

    test::write_file(dir / "file", "");
    // A regular file stands where the parent directory would have to be, so creating the script
    // fails and must surface as a log line.
    const auto log = test::logged([&] { write_executable_file(dir / "file/script.sh", "x"); });
    EXPECT_TRUE(log.starts_with((dir / "file/script.sh").native() + " nicht angelegt: ")) << log;
}

TEST(RemoveFileLogged, MissingIsQuietOtherFailuresAreLogged) {
    test::TempDir dir("kvn-remove");
    test::write_file(dir / "f", "");
    EXPECT_EQ(test::logged([&] { remove_file_logged(dir / "f"); }), "");
    EXPECT_FALSE(fs::exists(dir / "f"));
    EXPECT_EQ(test::logged([&] { remove_file_logged(dir / "f"); }), "");
    fs::create_directories(dir / "folder");
    // The folder is empty, which std::filesystem::remove would delete, so this holds the function
    // to files alone.
    const auto log = test::logged([&] { remove_file_logged(dir / "folder"); });
    EXPECT_TRUE(log.starts_with((dir / "folder").native() + " nicht entfernt: ")) << log;
}

TEST(IsSameFile, HardLinksYesSymbolicLinksNo) {
    test::TempDir dir("kvn-same");
    test::write_file(dir / "a", "");
    fs::create_hard_link(dir / "a", dir / "hard");
    fs::create_symlink(dir / "a", dir / "soft");
    EXPECT_TRUE(is_same_file(dir / "a", dir / "hard"));
    EXPECT_TRUE(is_same_file(dir / "a", dir / "a"));
    // Following the link would reach the inode of a and give true, so the link itself has to be
    // compared.
    EXPECT_FALSE(is_same_file(dir / "a", dir / "soft"));
    EXPECT_FALSE(is_same_file(dir / "a", dir / "missing"));
}

}  // namespace
}  // namespace kvn
