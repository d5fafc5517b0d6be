/*
 * Checks which program an opening starts, with recorders installed in place of the real ones and
 * first in PATH. Files and folders should reach xdg-open, link files their address and desktop
 * entries their own command, while refused ones come back as errors. Other tests cover showing a
 * file in the file manager, command templates and the small helpers for tags, URIs and schemes.
 * Started programs run as processes of their own, so the tests wait for their records and clear
 * these before the next opening is counted.
 */
#include "desktop/open_default.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <mutex>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "program_recorder.h"
#include "test_support.h"

namespace kvn {
namespace {

namespace fs = std::filesystem;
using test::ProgramRecord;
using test::ScopedEnv;
using Args = std::vector<std::string>;

// Stands in for the web-link layer: the URL= line of the file; no address with a space.
WebLinkService stub_web_links() {
    WebLinkService service;
    service.read_web_link = [](const fs::path& path) -> std::optional<std::string> {
        for (const auto& line : test::split_lines(test::read_file(path))) {
            if (line.starts_with("URL=")) return line.substr(4);
        }
        return std::nullopt;
    };
    // The refusal of a blank lets a test reach the case of an address that has an allowed scheme
    // but cannot be encoded.
    service.percent_encode_url = [](std::string_view url) -> std::optional<std::string> {
        if (url.find(' ') != std::string_view::npos) return std::nullopt;
        return std::string(url);
    };
    service.url_is_openable = [](std::string_view url) { return url.find(':') != std::string_view::npos; };
    return service;
}

// Gives each test a temporary home, a files folder and recorders found through PATH. Members are
// built in the order declared and all rest on dir, so dir must stay first; it is also destroyed
// last, after PATH and the home are restored.
class OpenTest : public testing::Test {
protected:
    void SetUp() override {
        fs::create_directories(files);
        rec.install("xdg-open");
        rec.install("rec");
        set_web_link_service(stub_web_links());
    }
    // The service is set for the whole process, so the stub must be taken out again for tests that
    // follow.
    void TearDown() override { set_web_link_service({}); }

    // The one program started by an opening that succeeded.
    ProgramRecord only_start() const {
        // Returns an empty record when nothing started, as begin() of an empty container must not
        // be dereferenced; the failed expectation is already noted by then.
        auto records = rec.wait_for(1);
        EXPECT_EQ(records.size(), 1u);
        return records.empty() ? ProgramRecord{} : records.begin()->second;
    }

    // The mode is set after writing, whatever the umask made of it, because the execute bits
    // decide whether a desktop entry may start.
    fs::path write(const std::string& name, const std::string& text, mode_t mode = 0644) const {
        test::write_file(files / name, text);
        ::chmod((files / name).c_str(), mode);
        return files / name;
    }

    test::TempDir dir{"kvn-open"};
    test::ScopedHome home{dir / "xdg"};
    test::ProgramRecorder rec{dir / "rec"};
    ScopedEnv path_env{"PATH", (dir / "rec/bin").native() + ":/usr/bin:/bin"};
    fs::path files = dir / "files";
};

TEST_F(OpenTest, FilesGoToXdgOpenInTheirFolderOrTheOrigin) {
    const auto pdf = write("report.pdf", "%PDF");
    ASSERT_TRUE(open_with_default_app(pdf).has_value());
    auto start = only_start();
    EXPECT_EQ(start.program, (rec.bin() / "xdg-open").native());
    EXPECT_EQ(start.args, Args{pdf.native()});
    // Compared in canonical form, so a temporary folder reached through a symlink does not matter.
    EXPECT_EQ(start.cwd, fs::canonical(files).native());

    rec.clear();
    const fs::path menu = dir / "menu";
    fs::create_directories(menu);
    // The file is opened by its real path, with the link given as its origin; the program should
    // start in the link's folder, not in the one of the file.
    fs::create_symlink(pdf, menu / "link");
    std::string log;
    log = test::logged([&] {
        ASSERT_TRUE(open_with_default_app(pdf, menu / "link", std::chrono::steady_clock::now()).has_value());
    });
    start = only_start();
    EXPECT_EQ(start.cwd, fs::canonical(menu).native());
    // Durations vary, so the pattern takes any number. The line shows "pdf" but not the file's
    // name.
    EXPECT_TRUE(std::regex_search(
        log, std::regex(R"(\[timing\] Öffnen \(pdf → -\): Vorbereitung \d+ ms, System \d+ ms\n)")))
        << log;
}

TEST_F(OpenTest, StartFailureIsReturnedWithoutTimingLine) {
    // Hides the fixture's PATH until the end of the test: the folder does not exist, so xdg-open
    // cannot be found.
    ScopedEnv no_opener("PATH", (dir / "nowhere").native());
    std::string log = test::logged([&] {
        auto opened = open_with_default_app(write("a.txt", ""), std::nullopt, std::chrono::steady_clock::now());
        ASSERT_FALSE(opened.has_value());
        EXPECT_EQ(opened.error().error.kind, IoErrorKind::not_found);
    });
    EXPECT_EQ(log.find("[timing]"), std::string::npos);
}

TEST_F(OpenTest, WebLinksOpenTheirAddressOnlyForWebAndMail) {
    // The extension of news.URL and one of the schemes are in upper case: both are recognised, and
    // the address is passed on unchanged.
    for (const std::string url : {"https://example.org/a?b=c", "HTTP://example.org", "mailto:a@example.org"}) {
        rec.clear();
        ASSERT_TRUE(open_with_default_app(write("news.URL", "[InternetShortcut]\nURL=" + url + "\n")).has_value());
        EXPECT_EQ(only_start().args, Args{url});
    }
    // Any other scheme is refused and logged; the file does not reach a handler either.
    rec.clear();
    // The first four fail by their scheme. The last has an allowed one, but the stub cannot encode
    // its blank.
    for (const std::string url : {"file:///etc/passwd", "javascript:alert(1)", "smb://host/share", "x-scheme:run",
                                  "https://with space"}) {
        const auto link = write("evil.webloc", "URL=" + url + "\n");
        // Declared outside the lambda because test::logged returns the log, not the result of the
        // opening.
        LaunchResult<> opened;
        const auto log = test::logged([&] { opened = open_with_default_app(link); });
        ASSERT_FALSE(opened.has_value()) << url;
        EXPECT_NE(log.find("Link nicht geöffnet (" + link.native() + "): "), std::string::npos) << log;
    }
    // A link file without an address opens as a file.
    const auto empty = write("empty.url", "[InternetShortcut]\n");
    ASSERT_TRUE(open_with_default_app(empty).has_value());
    // Nothing was cleared since before the refused links, so exactly one record also shows that
    // none of them started a program.
    EXPECT_EQ(only_start().args, Args{empty.native()});
}

TEST_F(OpenTest, DesktopEntriesLaunchOrAreReportedNeverHandedToXdgOpen) {
    // Launched, whatever the case of its extension.
    ASSERT_TRUE(open_with_default_app(write("Tool.DESKTOP", "[Desktop Entry]\nType=Application\nExec=rec\n", 0755)));
    EXPECT_EQ(only_start().program, (rec.bin() / "rec").native());
    // So is a link named without an extension that leads to one; a link to a file is the file's.
    rec.clear();
    // The link's own name has no extension; what it leads to makes it a launcher.
    fs::create_symlink(files / "Tool.DESKTOP", files / "Werkzeug");
    ASSERT_TRUE(open_with_default_app(files / "Werkzeug"));
    EXPECT_EQ(only_start().program, (rec.bin() / "rec").native());
    rec.clear();
    fs::create_symlink(write("notes.txt", "x"), files / "Notizen");
    ASSERT_TRUE(open_with_default_app(files / "Notizen"));
    // The program gets the link's path, not that of notes.txt.
    EXPECT_EQ(only_start().args, Args{(files / "Notizen").native()});

    // Written with 0755, so the refusal does not come from missing execute bits. The bodies are a
    // folder entry, an application without Exec, a link without URL and a link to another desktop
    // entry.
    for (const std::string body : {"Type=Directory\n", "Type=Application\n", "Type=Link\n",
                                   "Type=Link\nURL=file:///x/other.desktop\n"}) {
        auto opened = open_with_default_app(write("dir.desktop", "[Desktop Entry]\n" + body, 0755));
        ASSERT_FALSE(opened.has_value()) << body;
        EXPECT_EQ(opened.error().error.message, "kein Programmstarter") << body;
    }
    const auto ftp = write("ftp.desktop", "[Desktop Entry]\nType=Link\nURL=ftp://x/y\n");
    const auto log = test::logged([&] { EXPECT_FALSE(open_with_default_app(ftp).has_value()); });
    EXPECT_NE(log.find("Schema \"ftp\" nicht erlaubt"), std::string::npos) << log;
    // The record of "Notizen" has not been cleared, so a count of one means the refused entries
    // started nothing.
    EXPECT_TRUE(rec.wait_for(1).size() == 1);  // only the start above

    // A link entry opens its address, or its local target in the entry's folder.
    rec.clear();
    // Has mode 0644: a link entry needs no execute bit, unlike one that runs a command.
    ASSERT_TRUE(open_with_default_app(write("web.desktop", "[Desktop Entry]\nType=Link\nURL=https://example.org\n")));
    EXPECT_EQ(only_start().args, Args{"https://example.org"});
    rec.clear();
    const fs::path elsewhere = dir / "docs";
    fs::create_directories(elsewhere);
    test::write_file(elsewhere / "a b.pdf", "");
    // "%20" in the address has to become a blank again, since the program receives a path. Its
    // working folder is that of the entry, not the target's folder.
    ASSERT_TRUE(open_with_default_app(write("doc.desktop", "[Desktop Entry]\nType=Link\nURL=file://" +
                                                                (elsewhere / "a%20b.pdf").native() + "\n")));
    auto start = only_start();
    EXPECT_EQ(start.args, Args{(elsewhere / "a b.pdf").native()});
    EXPECT_EQ(start.cwd, fs::canonical(files).native());

    // A name that is only a dot and "desktop" has no extension: an ordinary file.
    rec.clear();
    ASSERT_TRUE(open_with_default_app(write(".desktop", "")));
    EXPECT_EQ(only_start().args, Args{(files / ".desktop").native()});
}

// A folder's name does not make it a launcher or a link: the desktop's opener gets the folder.
TEST_F(OpenTest, FoldersNamedLikeLaunchersOrLinksOpenAsFolders) {
    for (const char* name : {"Werkzeug.desktop", "Seiten.URL", "Notiz.webloc"}) {
        rec.clear();
        fs::create_directories(files / name);
        ASSERT_TRUE(open_with_default_app(files / name).has_value()) << name;
        EXPECT_EQ(only_start().args, Args{(files / name).native()}) << name;
    }
}

TEST_F(OpenTest, UntrustedDesktopEntryCarriesItsRecord) {
    // Without execute bits the command must not run. The error then carries the entry's record,
    // here with the name "T".
    const auto entry = write("tool.desktop", "[Desktop Entry]\nType=Application\nName=T\nExec=rec\n", 0644);
    auto opened = open_with_default_app(entry);
    ASSERT_FALSE(opened.has_value());
    EXPECT_EQ(opened.error().error.kind, IoErrorKind::permission_denied);
    ASSERT_TRUE(opened.error().untrusted.has_value());
    EXPECT_EQ(opened.error().untrusted->name, "T");
    // Looks at the records without waiting for one, as none is expected.
    EXPECT_TRUE(rec.all().empty());
}

TEST(ExtensionTag, NamesTheKindWithoutTheFile) {
    // Tags are lower case. An empty tag means a final dot, "-" no usable extension, as for
    // ".bashrc" or a byte that is not UTF-8, and "?" an extension that is not shown, as for
    // "jpeg2000" or the hyphen in "b-c".
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"/a/archive.tar.GZ", "gz"}, {"/a/photo.jpeg2000", "?"}, {"/a/Makefile", "-"}, {"/a/name.", ""},
        {"/a/.bashrc", "-"},         {"/a/x.b-c", "?"},          {"/a/..", "-"},       {"/", "-"},
        {"/a/x.\xff", "-"},
    };
    for (const auto& [path, tag] : cases) EXPECT_EQ(extension_tag(path), tag) << path;
}

TEST(FileManagerUri, EscapesAllButSafeBytes) {
    EXPECT_EQ(file_manager_uri("/home/u/a b.txt"), "file:///home/u/a%20b.txt");
    // Escaping works on UTF-8 bytes, so "Ü" gives two escapes, C3 and 9C. The comma matters for
    // dbus-send, which splits an array argument at commas: left as it is, one file would become
    // two.
    EXPECT_EQ(file_manager_uri("/x/Ü,~_-.y"), "file:///x/%C3%9C%2C~_-.y");
}

TEST(UrlScheme, OnlyWebAndMail) {
    EXPECT_TRUE(url_scheme_allowed("https://a"));
    EXPECT_TRUE(url_scheme_allowed("Http://a"));
    EXPECT_TRUE(url_scheme_allowed("mailto:a@b"));
    EXPECT_FALSE(url_scheme_allowed("file:///a"));
    // Without a colon there is no scheme, only a word.
    EXPECT_FALSE(url_scheme_allowed("https"));
    // The whole scheme must match; starting with an allowed one is not enough.
    EXPECT_FALSE(url_scheme_allowed("httpsx://a"));
}

TEST_F(OpenTest, RevealAsksTheFileManagerAndFallsBackToTheFolder) {
    // The second argument is the status the recorder exits with; 0 stands for a file manager that
    // did answer.
    rec.install("dbus-send", 0);
    reveal_in_file_manager("/home/u/a b.txt");
    auto records = rec.wait_for(1);
    ASSERT_EQ(records.size(), 1u);
    // The method takes a list of URIs and a startup id, which the last argument leaves empty.
    const Args show = {"--session",
                       "--print-reply",
                       "--dest=org.freedesktop.FileManager1",
                       "--type=method_call",
                       "/org/freedesktop/FileManager1",
                       "org.freedesktop.FileManager1.ShowItems",
                       "array:string:file:///home/u/a%20b.txt",
                       "string:"};
    EXPECT_EQ(records.begin()->second.args, show);

    rec.clear();
    // Now the call fails, so two starts are expected: dbus-send and, after it, xdg-open with the
    // folder of the file.
    rec.install("dbus-send", 1);
    reveal_in_file_manager("/home/u/a b.txt");
    records = rec.wait_for(2);
    ASSERT_EQ(records.size(), 2u);
    // Searched by program, so the test does not depend on the order of the records.
    const auto opened = std::find_if(records.begin(), records.end(), [&](const auto& r) {
        return r.second.program == (rec.bin() / "xdg-open").native();
    });
    ASSERT_NE(opened, records.end());
    EXPECT_EQ(opened->second.args, Args{"/home/u"});
}

TEST_F(OpenTest, CommandTemplatesPutThePathIntoTheArguments) {
    // The template is split first and the path put in afterwards, so the blank in "/x y" does not
    // break an argument in two. Without %1 the path is added at the end; with it, each occurrence
    // is replaced, even two in one word. Quotes hold blanks together and can give an empty
    // argument, and the wide blank U+3000 separates like an ordinary one.
    const std::vector<std::pair<std::string, Args>> cases = {
        {"--select %1", {"--select", "/x y"}},
        {"--new-window", {"--new-window", "/x y"}},
        {R"(--in "my %1 dir")", {"--in", "my /x y dir"}},
        {"", {"/x y"}},
        {R"("" a)", {"", "a", "/x y"}},
        {"a\u3000b  %1%1", {"a", "b", "/x y/x y"}},
    };
    for (const auto& [arg_template, want] : cases) {
        rec.clear();
        ASSERT_TRUE(run_command_template("rec", arg_template, "/x y").has_value()) << arg_template;
        EXPECT_EQ(only_start().args, want) << arg_template;
    }
    // A program that cannot be found is an error of the start itself, returned at once.
    EXPECT_FALSE(run_command_template("no-such-file-manager", "", "/x").has_value());
}

TEST_F(OpenTest, FileManagerThatEndsAtOnceWithAFailureIsReported) {
    std::mutex mutex;
    std::vector<std::string> reasons;
    // May be called from another thread while the test polls, hence the lock. It refers to the
    // locals above, which must still exist when a report arrives.
    const auto note = [&](std::string why) {
        std::lock_guard lock(mutex);
        reasons.push_back(std::move(why));
    };
    // Returns a copy made under the lock, so the caller can look at it without holding the mutex.
    const auto seen = [&] {
        std::lock_guard lock(mutex);
        return reasons;
    };
    // The one that works first: a report of it would stand before the others.
    const std::vector<std::string> bodies = {"exit 0", "exit 3", "kill -TERM $$"};
    for (std::size_t i = 0; i < bodies.size(); ++i) {
        const auto program = dir / "fm" / ("fm-" + std::to_string(i));
        test::write_file(program, "#!/bin/sh\n" + bodies[i] + "\n");
        ::chmod(program.c_str(), 0755);
        // The start succeeds for all three; how the program ended comes later, through note.
        ASSERT_TRUE(run_command_template(program.native(), "--select %1", "/x y", note).has_value()) << bodies[i];
    }
    // The deadline turns a missing report into a failed comparison instead of an endless wait.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (seen().size() < 2 && std::chrono::steady_clock::now() < end) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    auto got = seen();
    // The two programs may end in either order, so the reports are sorted: "durch" comes before
    // "mit". SIGTERM is signal 15, and a report for "exit 0" would make the list differ.
    std::sort(got.begin(), got.end());
    EXPECT_EQ(got, (std::vector<std::string>{"beendet durch Signal 15", "beendet mit Status 3"}));
}

}  // namespace
}  // namespace kvn
