/*
 * Tests file choosing with the dialog programs that are used when no portal answers. The first
 * tests check the pure parts: the arguments built for each program and kind of dialog, the portal
 * filters made from the same description, and the path read from a program's output. The others
 * call run_file_dialog with shell scripts standing in for the programs, found through a PATH that
 * holds nothing else. The scripts leave files behind, by which a test sees which of them ran and
 * with what.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "dbus/file_dialog.h"
#include "test_support.h"

namespace kvn {
namespace {

namespace fs = std::filesystem;

// The texts are fixed so that the tables can spell out whole argument lists: "Images" turns up in
// the filters and the proposed name in the path of a save dialog.
PickDialog dialog(PickKind kind, std::string start) {
    PickDialog d;
    d.kind = kind;
    d.start_folder = std::move(start);
    d.title = "Titel";
    d.labels = PickLabels{"Images", "All files", "Settings"};
    d.proposed_name = "Korvelin-Einstellungen.toml";
    return d;
}

TEST(FileDialog, EachProgramGetsTheArgumentsOfItsKind) {
    using V = std::vector<std::string>;
    // The start folder gets a slash at its end, which makes it a folder to open and not a file to
    // select; an empty one becomes "/". A save dialog gets folder and proposed name as one path.
    // The programs write filters the other way round: kdialog wants "*.ico *.png|Images", zenity
    // "Images | *.png".
    const struct {
        const char* program;
        PickKind kind;
        const char* start;
        V args;
    } cases[] = {
        {"zenity", PickKind::any_file, "/usr/bin", V{"--file-selection", "--title", "Titel", "--filename=/usr/bin/"}},
        {"kdialog", PickKind::link_icon, "/home/user",
         V{"--title", "Titel", "--getopenfilename", "/home/user/", "*.ico *.png|Images"}},
        {"kdialog", PickKind::folder, "/home/user", V{"--title", "Titel", "--getexistingdirectory", "/home/user/"}},
        {"kdialog", PickKind::save_settings, "/b",
         V{"--title", "Titel", "--getsavefilename", "/b/Korvelin-Einstellungen.toml"}},
        {"yad", PickKind::folder, "", V{"--file", "--title", "Titel", "--directory", "--filename=/"}},
        {"qarma", PickKind::save_settings, "/b",
         V{"--file-selection", "--title", "Titel", "--save", "--confirm-overwrite",
           "--filename=/b/Korvelin-Einstellungen.toml"}},
        {"zenity", PickKind::picture, "/p",
         V{"--file-selection", "--title", "Titel", "--filename=/p/", "--file-filter=Images | *.png *.jpg *.jpeg"}},
        {"zenity", PickKind::settings_file, "/p", V{"--file-selection", "--title", "Titel", "--filename=/p/"}},
    };
    for (const auto& c : cases) EXPECT_EQ(pick_program_arguments(c.program, dialog(c.kind, c.start)), c.args) << c.program;

    // The portal's filter names carry their patterns in brackets, and a second filter admits all
    // files. A folder dialog has no filters.
    const auto filters = pick_portal_filters(dialog(PickKind::picture, ""));
    ASSERT_EQ(filters.size(), 2u);
    EXPECT_EQ(filters[0].name, "Images (*.png;*.jpg;*.jpeg)");
    EXPECT_EQ(filters[1].name, "All files");
    EXPECT_TRUE(pick_portal_filters(dialog(PickKind::folder, "")).empty());
}

// Only the program's line end goes: blanks, tabs and a line break inside are the name's.
TEST(FileDialog, TheProgramsAnswerLosesItsLineEndAndTrailingSlashesOnly) {
    // One line end goes, either \n or \r\n, and then the slashes at the end, with a backslash
    // among them: /x\/ gives /x. The root keeps its slash. Of two line breaks only the last goes,
    // since the one before it may belong to the name.
    const struct {
        const char* output;
        const char* path;
    } cases[] = {{"/home/a/Bilder/\n", "/home/a/Bilder"},
                 {"/x\\/\n", "/x"},
                 {"/\n", "/"},
                 {"\n", ""},
                 {"", ""},
                 {"/a b/c.png\n", "/a b/c.png"},
                 {"/m/Notizen \n", "/m/Notizen "},
                 {"/m/Notizen /\n", "/m/Notizen "},
                 {"/m/ Tab\t\r\n", "/m/ Tab\t"},
                 {"/m/Zeile\n\n", "/m/Zeile\n"},
                 {"/m/ohne Zeilenende ", "/m/ohne Zeilenende "}};
    for (const auto& c : cases) EXPECT_EQ(pick_program_answer(c.output), c.path) << c.output;
}

// Without a portal, the programs are tried in order; the first one found decides.
class FileDialogPrograms : public ::testing::Test {
protected:
    // The folder has to be declared first, because the two below are built from it. The bus
    // address names a socket that does not exist, so no portal is reached, and PATH keeps out
    // dialog programs installed on the machine.
    test::TempDir dir{"kvn-file-dialog"};
    test::ScopedEnv bus{"DBUS_SESSION_BUS_ADDRESS", "unix:path=" + (dir / "no-bus").string()};
    test::ScopedEnv path{"PATH", (dir / "bin").string()};

    // A program that notes it ran and answers with `output` and `status`.
    void install(const std::string& name, const std::string& output, int status) {
        // The output becomes the format of the script's printf, so callers write \\n for a line
        // end, and a percent sign or single quote in it would be misread. The marker file is made
        // with the shell's own ":" because PATH offers no other commands.
        fs::create_directories(dir / "bin");
        const fs::path program = dir / "bin" / name;
        test::write_file(program, "#!/bin/sh\n: > \"" + (dir / (name + ".ran")).string() + "\"\nprintf '" + output +
                                      "'\nexit " + std::to_string(status) + "\n");
        ::chmod(program.c_str(), 0755);
    }
    // The marker is not removed, so this tells whether the program has run at any time in the
    // test.
    bool ran(const std::string& name) const { return fs::exists(dir / (name + ".ran")); }
};

TEST_F(FileDialogPrograms, TheFirstInstalledProgramAnswersAndACancelEndsTheSearch) {
    // Both programs are there and would succeed, so the path shows that kdialog comes before
    // qarma.
    install("kdialog", "/gewählt/\\n", 0);
    install("qarma", "/anders\\n", 0);
    const PickOutcome picked = run_file_dialog(dialog(PickKind::folder, "/home"));
    ASSERT_TRUE(std::holds_alternative<PickedPath>(picked));
    EXPECT_EQ(std::get<PickedPath>(picked).path, "/gewählt");
    EXPECT_FALSE(ran("qarma"));

    // Status 1 is a cancel. kdialog is still installed and would give a path, so choosing nothing
    // shows that zenity is tried first and that its cancel ends the search.
    install("zenity", "", 1);
    EXPECT_TRUE(std::holds_alternative<NothingChosen>(run_file_dialog(dialog(PickKind::any_file, "/home"))));
    EXPECT_TRUE(ran("zenity"));

    // With both gone only qarma is left; it succeeds but prints just a line end.
    fs::remove(dir / "bin" / "zenity");
    fs::remove(dir / "bin" / "kdialog");
    install("qarma", "\\n", 0);
    EXPECT_TRUE(std::holds_alternative<NothingChosen>(run_file_dialog(dialog(PickKind::any_file, "/home"))))
        << "an empty answer chooses nothing";
}

// Each program is started with its arguments as they are, never through a shell, and one that
// stays open past the dialog's limit is ended.
TEST_F(FileDialogPrograms, AProgramGetsItsArgumentsAsTheyAreAndIsEndedAtTheLimit) {
    // This script writes each argument on a line of its own, so an argument that was split, joined
    // or changed would show in the file.
    fs::create_directories(dir / "bin");
    const fs::path program = dir / "bin" / "zenity";
    test::write_file(program, "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\" >> \"" + (dir / "argv").string() +
                                  "\"; done\nprintf '/x\\n'\n");
    ::chmod(program.c_str(), 0755);
    // A shell would run the touch in the folder name and the commands in the title.
    PickDialog odd = dialog(PickKind::image, "/home/u/$(touch " + (dir / "hacked").string() + ")");
    odd.title = "Bild; rm -rf ~ `id` \"x\"";
    ASSERT_TRUE(std::holds_alternative<PickedPath>(run_file_dialog(odd)));
    EXPECT_EQ(test::split_lines(test::read_file(dir / "argv")),
              (std::vector<std::string>{"--file-selection", "--title", odd.title, "--filename=" + odd.start_folder + "/",
                                        "--file-filter=Images | *.png *.svg *.jpg *.jpeg *.ico"}));
    // The touch did not run: the $( ) reached the program as plain text.
    EXPECT_FALSE(fs::exists(dir / "hacked"));

    test::write_file(program, "#!/bin/sh\necho $$ > \"" + (dir / "pid").string() + "\"\nexec sleep 600\n");
    PickDialog slow = dialog(PickKind::any_file, "/home");
    slow.time_limit = std::chrono::milliseconds(300);
    EXPECT_TRUE(std::holds_alternative<NothingChosen>(run_file_dialog(slow)));
    const pid_t left = std::stoi(test::read_file(dir / "pid"));
    // Signal 0 sends nothing and only asks whether the process exists. One that has ended but was
    // not collected still counts as existing, so this also shows that it was reaped.
    EXPECT_NE(::kill(left, 0), 0) << "the dialog program was ended, not waited for";
}

// The folder on PATH is there but empty. The outcome differs from a cancel, so a caller can tell
// that no dialog could be shown.
TEST_F(FileDialogPrograms, NoPortalAndNoProgramIsNoChooser) {
    fs::create_directories(dir / "bin");
    EXPECT_TRUE(std::holds_alternative<NoChooser>(run_file_dialog(dialog(PickKind::folder, "/home"))));
}

}  // namespace
}  // namespace kvn
