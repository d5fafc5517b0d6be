/*
 * Reads real files and folders in a temporary directory through read_folder_entries and checks the
 * entries, errors and link report that come back. Most tests share a pattern: fill a Reader's
 * folder, adjust its configuration, fake desktop or host hooks, then read and look entries up by
 * name. The configuration is published anew before each read through the Reader, so a test can
 * change a setting and read the same folder again. Host hooks stand in for target probing, sorting
 * and archive listing where a test needs answers the file system cannot give on demand. Some state
 * lives outside the Reader, such as the desktop's hidden-file setting, the shortcut call counter
 * and the thread's I/O priority, so tests put it back or compare differences.
 */
#include "read/folder_read.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "config/config.h"
#include "entry/link_target_extension.h"
#include "fake_platform.h"
#include "probe/probe_registry.h"
#include "probe/probe_targets.h"
#include "probe_test_support.h"
#include "read/entry_details.h"
#include "test_support.h"

namespace kvn {
namespace {

namespace fs = std::filesystem;
using kvn::test::FakePlatform;
using kvn::test::TempDir;
using kvn::test::write_file;
using namespace std::chrono_literals;

// One folder to read, a fake desktop and a configuration the test changes before reading.
struct Reader {
    TempDir dir{"kvn-read"};
    // Shared with the host, so entries a test adds to the fake after construction are seen by the
    // next read.
    std::shared_ptr<FakePlatform> platform = std::make_shared<FakePlatform>();
    FolderReadHost host;
    // A draft only: the host sees a change once try_read has copied it into a new snapshot.
    Config config;

    Reader() {
        host.platform = platform;
        // A fixed mode keeps dot files out by default, whatever the desktop setting says; tests
        // that need them listed switch to show.
        config.hidden_files = HiddenFiles::hide;
    }
    fs::path operator/(const fs::path& rest) const { return dir / rest; }

    // Publishes a fresh immutable copy of config first, so a later edit to config cannot alter a
    // snapshot the host already holds. Returns the error unchanged, which makes this the call for
    // tests that expect a failure.
    FolderReadResult try_read(const fs::path& path, bool idle = false,
                              std::chrono::nanoseconds limit = foreground_time_limit) {
        *host.config.write() = std::make_shared<const Config>(config);
        return read_folder_entries(host, path, limit, idle);
    }
    FolderRead read() { return read(dir.path()); }
    // A failure is recorded but does not stop the test: the caller gets an empty FolderRead, in
    // which every find returns null. Tests therefore assert on a pointer first where a missing
    // entry is plausible.
    FolderRead read(const fs::path& path) {
        auto result = try_read(path);
        EXPECT_TRUE(result) << (result ? "" : result.error().text);
        return result ? std::move(*result) : FolderRead{};
    }
};

// Sorted by bytes so that comparisons do not depend on listing order: ".bashrc" comes before
// "Desktop.ini", and that before "a.TXT". Expected lists must be written in this order; tests
// about the order itself look at read.entries directly.
std::vector<std::string> names(const FolderRead& read) {
    std::vector<std::string> out;
    for (const auto& e : read.entries) out.emplace_back(e.name.view());
    std::sort(out.begin(), out.end());
    return out;
}

// The pointer leads into read.entries, so it is valid only while that FolderRead lives. Passing a
// temporary, as in find(r.read(), "Pictures")->extras, works only within the one expression.
// Returns null when the name is not listed.
const MenuEntry* find(const FolderRead& read, std::string_view name) {
    for (const auto& e : read.entries) {
        if (e.name == name) return &e;
    }
    return nullptr;
}

void make_alias(const fs::path& path) {
    // The length is given because the text contains zero bytes; without it the string would end
    // after "book". 4 + 4 + 4 + 4 makes 16 bytes of header, which the next line pads to 4096.
    std::string bytes("book\0\0\0\0mark\0\0\0\0", 16);
    bytes.resize(4096, 'x');
    write_file(path, bytes);
}

TEST(EntryDetails, NamesThatAreNeverListed) {
    // The match is exact in case, so "Desktop.ini" stays visible while "desktop.ini" does not. The
    // order file also covers its lock and temporary names, but a name one byte short of the 21 in
    // ".kvn-reihenfolge.toml" is an ordinary file.
    const std::pair<const char*, bool> cases[] = {
        {".symbole", true},
        {"Thumbs.db", true},
        {".DS_Store", true},
        {".localized", true},
        {".directory", true},
        {"desktop.ini", true},
        {".kvn-linksymbole", true},
        {".kvn-reihenfolge.toml", true},
        {".kvn-reihenfolge.toml.lock", true},
        {".kvn-reihenfolge.toml.4711-3.tmp", true},  // a temporary of the atomic write
        {".kvn-reihenfolge.tom", false},              // 20 bytes
        {"Desktop.ini", false},
        {"thumbs.db", false},
        {"kvn-reihenfolge.toml", false},
    };
    for (auto [name, hidden] : cases) EXPECT_EQ(is_always_hidden_name(name), hidden) << name;
}

TEST(FolderRead, OddNamesAndFileKinds) {
    Reader r;
    // With hidden files shown, a name missing from the result was dropped by a fixed rule and not
    // for its leading dot.
    r.config.hidden_files = HiddenFiles::show;
    write_file(r / "a.TXT", "x");
    // Two different files where names are case-sensitive; only the lower-case one is dropped.
    write_file(r / "Desktop.ini", "");
    write_file(r / "desktop.ini", "");
    write_file(r / ".kvn-reihenfolge.toml", "");
    write_file(r / ".kvn-reihenfolge.toml.lock", "");
    write_file(r / ".kvn-reihenfolge.toml.99-1.tmp", "");
    write_file(r / ".kvn-reihenfolge.tom", "");
    // The byte 0xff is never valid in UTF-8, so this name cannot be shown as it is stored.
    write_file(r / "bad\xff.txt", "");
    write_file(r / "Sammlung.ZIP", "");
    fs::create_directory(r / "dir.zip");
    // A folder on purpose: the .lnk ending removes it from the list just like the file
    // "Shortcut.LNK", whatever the case of the letters.
    fs::create_directory(r / "old.lnk");
    write_file(r / "Shortcut.LNK", "");
    write_file(r / "plain", std::string(100, 'p'));
    // All three files hold the same bytes, yet only the two whose names end in " alias" disappear;
    // "Report.alias" stays.
    make_alias(r / "Report alias");
    make_alias(r / "Report.pdf alias");
    make_alias(r / "Report.alias");
    write_file(r / ".bashrc", "");

    const FolderRead read = r.read();
    EXPECT_EQ(names(read), (std::vector<std::string>{".bashrc", ".kvn-reihenfolge.tom", "Desktop.ini", "Report.alias",
                                                     "Sammlung.ZIP", "a.TXT", "bad\uFFFD.txt", "dir.zip", "plain"}));
    // The entry is found under its repaired name, with U+FFFD in place of the bad byte. The path
    // must still carry the original byte, or it would name a file that does not exist.
    const MenuEntry* bad = find(read, "bad\uFFFD.txt");
    ASSERT_TRUE(bad);
    EXPECT_TRUE(bad->boxed());
    EXPECT_EQ(entry_path(*bad), r / "bad\xff.txt");  // the exact bytes
    EXPECT_EQ(bad->extension, "txt");

    EXPECT_EQ(find(read, "Sammlung.ZIP")->kind, DisplayKind::zip_folder);
    EXPECT_EQ(find(read, "dir.zip")->kind, DisplayKind::folder);
    EXPECT_EQ(find(read, "a.TXT")->extension, "txt");
    EXPECT_TRUE(find(read, ".bashrc")->hidden);
    // A leading dot starts a hidden name, not an extension.
    EXPECT_EQ(find(read, ".bashrc")->extension, "");
    const MenuEntry* plain = find(read, "plain");
    EXPECT_FALSE(plain->boxed());
    // Compares the pointers, not the texts: entries of one read must share a single path object.
    EXPECT_EQ(plain->parent.get(), find(read, "a.TXT")->parent.get());  // one shared folder path
    EXPECT_TRUE(plain->mtime.known());
    EXPECT_EQ(plain->separator_min, 3);
}

TEST(FolderRead, LinksDanglingAndLinkedFolders) {
    Reader r;
    fs::create_directory(r / "sub");
    write_file(r / "b.txt", "");
    write_file(r / "x.ZIP", "");
    // The target is relative and is resolved from the link's own folder, not from the working
    // directory.
    fs::create_directory_symlink("sub", r / "to_sub");
    // Leaves the folder and comes back in, so the target has to be followed through ".." to reach
    // b.txt.
    fs::create_symlink("../" + r.dir.path().filename().string() + "/b.txt", r / "a.pdf");
    fs::create_symlink("x.ZIP", r / "zip_link");
    fs::create_symlink("x.ZIP", r / "link.Zip");
    fs::create_symlink("missing.txt", r / "dead");
    fs::create_symlink("noext_target", r / "noext");
    write_file(r / "noext_target", "");
    // Moves the folder's time 100 hours back. The link itself was made just now, so equal times
    // below can only mean that the target's time was taken.
    fs::last_write_time(r / "sub", fs::file_time_type::clock::now() - 100h);

    const FolderRead read = r.read();
    const MenuEntry* to_sub = find(read, "to_sub");
    ASSERT_TRUE(to_sub);
    EXPECT_EQ(to_sub->kind, DisplayKind::folder);
    EXPECT_TRUE(to_sub->is_link);
    EXPECT_EQ(to_sub->mtime, find(read, "sub")->mtime);  // the target's time

    const MenuEntry* a = find(read, "a.pdf");
    EXPECT_EQ(a->extension, "txt");  // the target's extension
    EXPECT_EQ(a->kind, DisplayKind::file);
    EXPECT_FALSE(a->extras);  // a symbolic link carries no link target

    // A link to an archive opens like one when its own name says ZIP.
    EXPECT_EQ(find(read, "link.Zip")->kind, DisplayKind::zip_folder);
    // The target's ending gives this link the extension "zip", but its own name has none, so it
    // does not open as an archive.
    EXPECT_EQ(find(read, "zip_link")->kind, DisplayKind::file);
    EXPECT_EQ(find(read, "zip_link")->extension, "zip");
    EXPECT_EQ(find(read, "noext")->extension, "");

    const MenuEntry* dead = find(read, "dead");
    ASSERT_TRUE(dead);  // stays listed
    // The extension still comes from the target's name, "missing.txt", which can be read from the
    // link even though nothing exists there.
    EXPECT_TRUE(dead->target_unanswered);
    EXPECT_EQ(dead->extension, "txt");

    // Without resolving, links stay files and are never probed.
    r.config.resolve_links = false;
    const FolderRead plain = r.read();
    EXPECT_EQ(find(plain, "to_sub")->kind, DisplayKind::file);
    EXPECT_TRUE(find(plain, "to_sub")->is_link);
    EXPECT_FALSE(find(plain, "dead")->target_unanswered);
    // With no target looked up, the link's own name decides: "pdf" now, where it was "txt" above.
    EXPECT_EQ(find(plain, "a.pdf")->extension, "pdf");
}

TEST(FolderRead, DesktopEntries) {
    Reader r;
    write_file(r / "app.desktop", "");
    write_file(r / "web.desktop", "");
    write_file(r / "nd.desktop", "");
    write_file(r / "nd-filtered.desktop", "");
    write_file(r / "unreadable.desktop", "");  // the fake has no entry for it
    ::mkfifo((r / "pipe.desktop").c_str(), 0600);
    // The three values come back below as the display name, the link target and whether the entry
    // is hidden.
    r.platform->desktop_entries[r / "app.desktop"] = {"Editor", std::nullopt, false};
    r.platform->desktop_entries[r / "web.desktop"] = {std::nullopt, "https://example.org/", false};
    r.platform->desktop_entries[r / "nd.desktop"] = {"Hidden app", std::nullopt, true};
    r.platform->desktop_entries[r / "nd-filtered.desktop"] = {"Other", std::nullopt, true};
    // "nd.*" matches nd.desktop but not nd-filtered.desktop. Both are marked hidden, so only the
    // first may be reported as a hidden desktop name; the second is already out by the show rule.
    r.config.search_pattern = "nd.*|*.txt|app*|web*|unread*|pipe*";
    // The counter is not part of the Reader and may hold calls from earlier tests, so only the
    // difference counts.
    const auto calls_before = shortcut_resolve_calls.load();

    const FolderRead read = r.read();
    EXPECT_EQ(names(read), (std::vector<std::string>{"app.desktop", "pipe.desktop", "unreadable.desktop", "web.desktop"}));
    EXPECT_EQ(read.hidden_desktop_names, std::vector<std::string>{"nd.desktop"});  // passes the show rule

    const MenuEntry* app = find(read, "app.desktop");
    EXPECT_TRUE(app->is_link && app->is_desktop_entry);
    ASSERT_TRUE(app->extras);
    EXPECT_EQ(app->extras->display_name, "Editor");
    EXPECT_FALSE(app->extras->link_target);

    const MenuEntry* web = find(read, "web.desktop");
    ASSERT_TRUE(web->extras);
    EXPECT_EQ(web->extras->link_target, fs::path("https://example.org/"));
    // Taken from the URL in the link target, not from the file name, which would give "desktop".
    EXPECT_EQ(link_target_extension(*web), "org");

    // Unreadable ones are plain link files: asked once more for their URL, never hidden.
    for (const char* n : {"unreadable.desktop", "pipe.desktop"}) {
        // The pipe has no writer, so a plain blocking open for reading would hang here instead of
        // failing.
        const MenuEntry* e = find(read, n);
        EXPECT_TRUE(e->is_link) << n;
        EXPECT_FALSE(e->is_desktop_entry) << n;
        EXPECT_FALSE(e->extras) << n;
        EXPECT_FALSE(e->target_unanswered) << n;
    }
    // One call for each of the two unreadable files; the entries the platform could answer for add
    // none.
    EXPECT_EQ(shortcut_resolve_calls.load() - calls_before, 2u);

    // With hidden files shown, the hidden entry is listed and marked; with only folders, it
    // is not even reported.
    r.config.hidden_files = HiddenFiles::show;
    const FolderRead shown = r.read();
    const MenuEntry* nd = find(shown, "nd.desktop");
    ASSERT_TRUE(nd);
    EXPECT_TRUE(nd->hidden);
    r.config.hidden_files = HiddenFiles::hide;
    r.config.only_folders = true;
    EXPECT_TRUE(r.read().hidden_desktop_names.empty());
}

TEST(FolderRead, HiddenFileModes) {
    struct Case {
        HiddenFiles mode;
        // Matters only in system mode. The show and hide cases set it to the opposite of their own
        // result, which proves that they ignore it.
        bool desktop_shows;
        bool listed;
    };
    const Case cases[] = {
        {HiddenFiles::show, false, true},  {HiddenFiles::hide, true, false},
        {HiddenFiles::system, true, true}, {HiddenFiles::system, false, false},
    };
    Reader r;
    write_file(r / ".dot", "");
    write_file(r / "visible", "");
    for (const auto& c : cases) {
        r.config.hidden_files = c.mode;
        set_desktop_shows_hidden(c.desktop_shows);
        const FolderRead read = r.read();
        EXPECT_EQ(find(read, ".dot") != nullptr, c.listed) << static_cast<int>(c.mode) << c.desktop_shows;
        // An ordinary file must be listed in every mode, so an empty read cannot pass for a hidden
        // dot file.
        EXPECT_TRUE(find(read, "visible"));
    }
    // This setting is not tied to the Reader and would otherwise carry over into later tests.
    set_desktop_shows_hidden(false);
}

TEST(FolderRead, ShowAndHideRulesOnlyFoldersAndGitignore) {
    Reader r;
    fs::create_directory(r / "docs");
    fs::create_directory(r / "build");
    write_file(r / "a.pdf", "");
    write_file(r / "b.txt", "");
    write_file(r / "c.tmp", "");
    write_file(r / "Sammlung.zip", "");
    // The trailing slash limits the second pattern to folders.
    write_file(r / ".gitignore", "*.txt\nbuild/\n");
    // Makes the folder look like the top of a repository; being a dot name, it is not listed
    // itself.
    fs::create_directory(r / ".git");

    r.config.search_pattern = "*.pdf";  // files only: folders stay
    // Takes out c.tmp by pattern and docs by its full path. Of the rest, b.txt and Sammlung.zip
    // fail the show pattern, while build stays because it is a folder.
    r.config.exclude = {"*.tmp", (r / "docs").string()};
    EXPECT_EQ(names(r.read()), (std::vector<std::string>{"a.pdf", "build"}));

    // An empty pattern lets every name through, so Sammlung.zip returns. The exclude list still
    // applies, and b.txt and build now fall to the ignore file.
    r.config.search_pattern.clear();
    r.config.hide_gitignored = true;
    EXPECT_EQ(names(r.read()), (std::vector<std::string>{"Sammlung.zip", "a.pdf"}));

    r.config.hide_gitignored = false;
    r.config.only_folders = true;  // ZIP files shown as folders are files here
    // docs is a folder too, but it is still excluded by path.
    EXPECT_EQ(names(r.read()), (std::vector<std::string>{"build"}));
}

TEST(FolderRead, EntriesWithoutIcon) {
    struct Case {
        WithoutIcon option;
        bool listed;
        bool only_in_search;
    };
    const Case cases[] = {
        {WithoutIcon::show, true, false}, {WithoutIcon::search, true, true}, {WithoutIcon::hide, false, false}};
    for (const auto& c : cases) {
        // A new Reader for each case starts the fake's question counter at zero.
        Reader r;
        write_file(r / "noicon.desktop", "");
        write_file(r / "other.txt", "");
        r.platform->desktop_entries[r / "noicon.desktop"] = {"App", std::nullopt, false};
        // The fake reports this path as having just the generic icon, which counts as being
        // without one.
        r.platform->generic_icons.insert(r / "noicon.desktop");
        FolderFilter rule;
        rule.path = r.dir.path();
        rule.without_icon = c.option;
        r.config.folder_filter = {rule};
        const FolderRead read = r.read();
        const MenuEntry* e = find(read, "noicon.desktop");
        EXPECT_EQ(e != nullptr, c.listed) << static_cast<int>(c.option);
        if (e) {
            EXPECT_EQ(static_cast<bool>(e->only_in_search), c.only_in_search);
        }
        EXPECT_TRUE(find(read, "other.txt"));
        // When such entries are shown anyway, the answer could change nothing, so the platform
        // must not be asked.
        if (c.option == WithoutIcon::show) {
            EXPECT_EQ(r.platform->generic_icon_questions.load(), 0);
        }
    }
}

TEST(FolderRead, UnansweredTargetsAreGroupedByDrive) {
    Reader r;
    for (const char* n : {"one", "two", "three"}) fs::create_symlink(std::string("/mnt/nas/share/") + n, r / n);
    fs::create_symlink("/media/u/Stick/x", r / "four");
    r.host.probe_targets = [](const std::vector<fs::path>& paths, std::chrono::nanoseconds limit) {
        EXPECT_EQ(limit, foreground_time_limit);
        // One default answer per path: the result has to line up with the paths by position, even
        // when it holds nothing.
        return std::vector<TargetAnswer>(paths.size());  // nobody answers
    };
    const FolderRead read = r.read();
    EXPECT_EQ(read.entries.size(), 4u);  // all stay listed
    // Four targets shrink to two places: the three under /mnt/nas/share become /mnt/nas, and
    // /media/u/Stick/x becomes /media/u.
    EXPECT_EQ(read.unanswered_paths, (std::vector<fs::path>{"/mnt/nas", "/media/u"}));
    // A drive that does not answer is reported through unanswered_paths only; the entry's own flag
    // stays clear.
    for (const auto& e : read.entries) EXPECT_FALSE(e.target_unanswered);
}

TEST(FolderRead, TargetsOnADeadDriveUnderTheHangGuard) {
    Reader r;
    for (const char* n : {"one", "two", "three"}) fs::create_symlink(std::string("/mnt/nas/share/") + n, r / n);
    fs::create_symlink("/media/u/Stick/x", r / "four");
    // The target is missing but its place is local, so the probe answers. That makes it the one
    // entry with the flag set below.
    fs::create_symlink("missing", r / "five");
    // The network drives hang until the test ends; local paths answer.
    auto gate = std::make_shared<kvn::test::Gate>();
    ProbeTimings timings;
    // Far longer than the test runs, so no recheck disturbs the pending state.
    timings.recheck_interval = 1h;
    auto registry = ProbeRegistry::create(
        [gate](const fs::path& path) {
            if (!is_local_path(path)) gate->wait();
            return probe_metadata(path);
        },
        is_local_path, timings);
    r.host.probe_targets = guarded_probe_targets(registry);

    for (int round = 0; round < 2; ++round) {  // the second time the prefixes are pending
        // A short limit, because the hanging probes will use it up.
        auto result = r.try_read(r.dir.path(), false, 50ms);
        ASSERT_TRUE(result);
        EXPECT_EQ(result->entries.size(), 5u);  // all stay listed
        EXPECT_EQ(result->unanswered_paths, (std::vector<fs::path>{"/mnt/nas", "/media/u"}));
        for (const auto& e : result->entries) EXPECT_EQ(static_cast<bool>(e.target_unanswered), e.name == "five");
    }
    EXPECT_TRUE(registry->is_pending("/mnt/nas"));
    // The hook was built from the registry, so it is replaced before the registry is let go.
    // Draining the gate last releases the probes still waiting there.
    r.host.probe_targets = probe_targets_in_turn;
    registry.reset();
    gate->drain();
}

TEST(FolderRead, LocalizedNamesOnlyWithDesktopIni) {
    Reader r;
    write_file(r / "Pictures", "");
    write_file(r / "pictures.", "");
    // The key is lower case while the file is "Pictures", so the lookup has to ignore case.
    r.platform->localized = {{"pictures", "Bilder"}};
    // The fake already knows the translation; without a desktop.ini in the folder it must not be
    // used.
    EXPECT_FALSE(find(r.read(), "Pictures")->extras);
    write_file(r / "desktop.ini", "");
    const FolderRead read = r.read();
    ASSERT_TRUE(find(read, "Pictures")->extras);
    EXPECT_EQ(find(read, "Pictures")->extras->display_name, "Bilder");
    // The file switches localized names on but remains one of the names that are never listed.
    EXPECT_FALSE(find(read, "desktop.ini"));
}

TEST(FolderRead, SortedFoldersFirstAndOrderHookWithLatestConfig) {
    Reader r;
    write_file(r / "b", "");
    write_file(r / "A", "");
    fs::create_directory(r / "z");
    int hook_calls = 0;
    // The hook leaves the entries as they are, so the order checked below, folder first and then
    // names, comes from the read itself. It must see the complete listing, and exactly once.
    r.host.sort_listing = [&](const Config& config, const fs::path& folder, std::vector<MenuEntry>& entries) {
        ++hook_calls;
        EXPECT_EQ(folder, r.dir.path());
        EXPECT_EQ(config.sort, SortMode::type_and_name);
        EXPECT_EQ(entries.size(), 3u);
    };
    const FolderRead read = r.read();
    ASSERT_EQ(read.entries.size(), 3u);
    EXPECT_EQ(read.entries[0].name, "z");
    EXPECT_EQ(read.entries[1].name, "A");
    EXPECT_EQ(read.entries[2].name, "b");
    EXPECT_EQ(hook_calls, 1);
}

TEST(FolderRead, FailuresAreTheSystemErrors) {
    Reader r;
    write_file(r / "file", "");
    // Opening a plain file as a folder and passing through one on the way to "x" both give
    // ENOTDIR; only the absent name gives ENOENT.
    const std::pair<fs::path, int> cases[] = {{r / "missing", ENOENT}, {r / "file", ENOTDIR}, {r / "file/x", ENOTDIR}};
    for (const auto& [path, error] : cases) {
        auto result = r.try_read(path);
        ASSERT_FALSE(result) << path;
        EXPECT_EQ(result.error().os_error, error) << path;
    }
}

TEST(FolderRead, MenuConfigForPath) {
    FolderReadHost host;
    auto make = [](SortMode sort) {
        auto c = std::make_shared<Config>();
        c->sort = sort;
        return std::shared_ptr<const Config>(c);
    };
    *host.config.write() = make(SortMode::usage);
    *host.menu_configs.write() = {{"/a/b", make(SortMode::name)},
                         {"/a", make(SortMode::date)},
                         {"/a/c", make(SortMode::type_and_date)},
                         {"/a/c/", make(SortMode::files_and_name)}};
    // The longest configured folder that contains the path wins, compared by whole components.
    // "/a/b/x" lies under both "/a/b" and "/a" and takes the first; "/a/bc" is not inside "/a/b",
    // so "/a" applies. "/q" matches nothing and gets the general configuration. Doubled and
    // trailing slashes do not count, which is why "/a/c" and "/a/c/" tie.
    const std::pair<const char*, SortMode> cases[] = {
        {"/a/b/x", SortMode::name},   {"/a/bc", SortMode::date},  {"/a", SortMode::date},
        {"/q", SortMode::usage},      {"/a/c/d", SortMode::files_and_name},  // equal length: the later
        {"/a//b/", SortMode::name},
    };
    for (auto [path, sort] : cases) EXPECT_EQ(config_for_path(host, path)->sort, sort) << path;
}

TEST(FolderRead, LinkReport) {
    Reader r;
    fs::create_directory(r / "real");
    fs::create_directory(r / "real/target");
    fs::create_directory_symlink("real", r / "root");
    fs::create_directory_symlink("target", r / "real/linked");
    // The root is itself a link. The report uses paths as they are reached through it, such as
    // root/linked, for its keys and the resolved paths for its values.
    r.config.root = r / "root";

    r.read(r / "root");
    {
        // The block ends the hold on the report before the next read has to update it.
        const auto links = r.host.links.read();
        EXPECT_EQ(links->canonical_paths.at(PathKey(r / "root")), fs::canonical(r / "real"));
        EXPECT_EQ(links->canonical_paths.at(PathKey(r / "root/linked")), fs::canonical(r / "real/target"));
        EXPECT_EQ(links->link_entries.at(PathKey(r / "root")), std::vector<fs::path>{r / "root/linked"});
    }
    const auto generation = r.host.links.read()->link_generation;
    fs::remove(r / "real/linked");
    r.read(r / "root");  // the root is known already: only the withdrawn entry counts
    const auto links = r.host.links.read();
    EXPECT_EQ(links->link_generation, generation + 1);
    // When a folder loses its last link, its key goes as well; no empty list is left behind.
    EXPECT_FALSE(links->link_entries.contains(PathKey(r / "root")));
    EXPECT_FALSE(links->canonical_paths.contains(PathKey(r / "root/linked")));
    EXPECT_TRUE(links->canonical_paths.contains(PathKey(r / "root")));
}

int thread_io_priority() {
    // Called directly because the C library has no wrapper. Who 1 with id 0 means the calling
    // thread, so the result depends on the thread that asks.
    return static_cast<int>(::syscall(SYS_ioprio_get, 1, 0));
}

TEST(FolderRead, IdleIoIsLoweredForTheReadAndPutBack) {
    Reader r;
    fs::create_symlink("x", r / "link");  // gives the probe hook something to look at
    // Stays at -1 if the hook never runs; shifted right by 13 that is still -1, so the check for
    // class 3 would fail.
    int during = -1;
    bool flag_during = false;
    r.host.probe_targets = [&](const std::vector<fs::path>& paths, std::chrono::nanoseconds limit) {
        // Measured from inside the read, since the priority is already back to its old value when
        // the read returns.
        during = thread_io_priority();
        flag_during = idle_io_thread();
        return probe_targets_in_turn(paths, limit);
    };
    const int before = thread_io_priority();
    ASSERT_TRUE(r.try_read(r.dir.path(), true));
    // The class sits above the low 13 bits: 0x6000 >> 13 is 3.
    EXPECT_EQ(during >> 13, 3);  // the idle class
    EXPECT_TRUE(flag_during);
    EXPECT_EQ(thread_io_priority(), before);
    EXPECT_FALSE(idle_io_thread());

    // A thread that already reads at idle priority keeps it afterwards.
    std::thread([&] {
        ::syscall(SYS_ioprio_set, 1, 0, 0x6000 | 5);
        ASSERT_TRUE(r.try_read(r.dir.path(), true));
        // The level 5 must survive as well: going back to a default, or leaving the bare idle
        // class behind, would not give 0x6005. A separate thread keeps this priority away from the
        // test's own.
        EXPECT_EQ(thread_io_priority(), 0x6000 | 5);
    }).join();
}

TEST(FolderRead, FoldersInsideArchives) {
    Reader r;
    // The hook below answers for the archive, so the content does not matter; the name alone leads
    // the read there.
    write_file(r / "Sammlung.ZIP", "not read by the fake");
    std::string seen_inner;
    r.host.list_archive_folder = [&](const fs::path& archive, std::string_view inner, const DesktopPlatform&)
        -> std::expected<std::vector<ArchiveRow>, FolderReadError> {
        EXPECT_EQ(archive, r / "Sammlung.ZIP");
        seen_inner = inner;
        FileTime t{1'700'000'000, 0};
        // The two flags after the name mark a folder and a hidden entry. So "geheim" is dropped as
        // hidden and "x.tmp" by the exclude rule, which leaves three of the five rows.
        return std::vector<ArchiveRow>{{"Bilder", true, false, t},
                                       {"notiz.TXT", false, false, t},
                                       {"inner.zip", false, false, t},
                                       {"geheim", false, true, t},
                                       {"x.tmp", false, false, t}};
    };
    r.config.exclude = {"*.tmp"};

    FolderRead read = r.read(r / "Sammlung.ZIP");
    EXPECT_EQ(seen_inner, "");
    EXPECT_EQ(names(read), (std::vector<std::string>{"Bilder", "inner.zip", "notiz.TXT"}));
    for (const auto& e : read.entries) {
        EXPECT_TRUE(e.in_archive);
        EXPECT_EQ(*e.parent, r / "Sammlung.ZIP");
    }
    EXPECT_EQ(find(read, "inner.zip")->kind, DisplayKind::file);  // an archive inside is a file
    EXPECT_EQ(find(read, "notiz.TXT")->extension, "txt");
    EXPECT_EQ(read.entries[0].name, "Bilder");

    // The path is split at the archive: what follows Sammlung.ZIP becomes the inner path, without
    // a leading slash. For the archive itself it was empty.
    r.read(r / "Sammlung.ZIP/Bilder/2024");
    EXPECT_EQ(seen_inner, "Bilder/2024");

    r.config.hidden_files = HiddenFiles::show;
    // Hidden rows are allowed now, but "geheim" is a file and falls out with the others, including
    // inner.zip.
    r.config.only_folders = true;
    EXPECT_EQ(names(r.read(r / "Sammlung.ZIP")), std::vector<std::string>{"Bilder"});

    r.host.list_archive_folder = [](const fs::path&, std::string_view, const DesktopPlatform&)
        -> std::expected<std::vector<ArchiveRow>, FolderReadError> {
        // The system error is 0 because no system call failed; the text and the archive kind carry
        // the reason.
        return std::unexpected(FolderReadError{0, "damaged ZIP archive", false, ZipErrorKind::invalid_data});
    };
    auto failed = r.try_read(r / "Sammlung.ZIP");
    ASSERT_FALSE(failed);
    EXPECT_EQ(failed.error().text, "damaged ZIP archive");
    EXPECT_EQ(failed.error().archive_kind, ZipErrorKind::invalid_data);
}

TEST(FolderRead, RealZipArchives) {
    Reader r;
    fs::create_directories(r / "src/Bilder");
    write_file(r / "src/Bilder/bild.jpg", "jpg");
    write_file(r / "src/notiz.txt", "text");
    // Changing into src first keeps the stored names relative, and the archive lands one level up,
    // beside the folder it packs. The test needs the zip command on the machine.
    const std::string command = "cd '" + (r / "src").string() + "' && zip -q -r ../Sammlung.ZIP Bilder notiz.txt";
    ASSERT_EQ(std::system(command.c_str()), 0);
    write_file(r / "empty.zip", "");

    const FolderRead top = r.read(r / "Sammlung.ZIP");
    EXPECT_EQ(names(top), (std::vector<std::string>{"Bilder", "notiz.txt"}));
    EXPECT_EQ(top.entries[0].kind, DisplayKind::folder);
    const MenuEntry* note = find(top, "notiz.txt");
    ASSERT_TRUE(note);
    EXPECT_TRUE(note->in_archive);
    // The source file's own time is the reference, as the archive was packed from it.
    struct stat st {};
    ASSERT_EQ(::stat((r / "src/notiz.txt").c_str(), &st), 0);
    EXPECT_LE(std::llabs(note->mtime.seconds - st.st_mtime), 2);  // MS-DOS times have 2 s steps

    EXPECT_EQ(names(r.read(r / "Sammlung.ZIP/Bilder")), std::vector<std::string>{"bild.jpg"});
    auto damaged = r.try_read(r / "empty.zip");
    ASSERT_FALSE(damaged);
    EXPECT_EQ(damaged.error().text, "damaged ZIP archive");
    // The file opens without trouble; it is the content, zero bytes long, that cannot be an
    // archive.
    EXPECT_EQ(damaged.error().os_error, 0);
}

// A failed read passes the archive's kind up beside its text, so callers need not match texts.
TEST(FolderRead, FailuresKeepTheArchiveKind) {
    Reader r;
    write_file(r / "empty.zip", "");
    // Begins with a ZIP signature and then breaks off, so a check of the first bytes alone would
    // let it through.
    write_file(r / "cut.zip", std::string("PK\x03\x04", 4) + "not the rest of an archive");
    struct Case {
        const char* path;
        std::optional<ZipErrorKind> kind;
        int os_error;
        std::string text;
    };
    // For "cut.zip/inner" the damage to the archive is reported, not a missing inner folder. The
    // last case is a plain system failure: no archive kind, and the system's own text for ENOENT.
    const Case cases[] = {
        {"empty.zip", ZipErrorKind::invalid_data, 0, "damaged ZIP archive"},
        {"cut.zip/inner", ZipErrorKind::invalid_data, 0, "damaged ZIP archive"},
        {"missing folder", std::nullopt, ENOENT, std::strerror(ENOENT)},
    };
    for (const Case& c : cases) {
        const auto read = r.try_read(r / c.path);
        ASSERT_FALSE(read) << c.path;
        EXPECT_EQ(read.error().archive_kind, c.kind) << c.path;
        EXPECT_EQ(read.error().os_error, c.os_error) << c.path;
        EXPECT_EQ(read.error().text, c.text) << c.path;
        EXPECT_FALSE(read.error().no_answer) << c.path;
    }
}

}  // namespace
}  // namespace kvn
