/*
 * Drives `localized_names`, the step that turns raw folder scans into finished menu entries,
 * without touching a real desktop or a slow drive. A test describes entries as `Scan` values,
 * `make_scan` turns them into the scans the step takes, and `Completion::run` passes them in with
 * a fake platform and a fake probe. Both fakes answer from tables filled beforehand and record
 * what they were asked. The tests therefore check the resulting entries and also which questions
 * were asked, how many and in what order. Tables must be filled before `run`, because the answers
 * are read during the call.
 */
#include "read/entry_completion.h"

#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <mutex>
#include <set>

#include "config/config.h"
#include "filter/name_pattern.h"
#include "platform/linux_platform.h"
#include "read/step_marker.h"

namespace kvn {
namespace {

namespace fs = std::filesystem;

const fs::path folder = "/home/u/Menü";

// Answers what the test set and notes every question.
class CompletionPlatform final : public DesktopPlatform {
public:
    // Both icon sets are looked up by the exact path asked about: for an own icon that is the
    // link's target, for a generic icon the entry's path inside `folder`.
    std::set<fs::path> own_icons;
    std::set<fs::path> generic_icons;
    std::unordered_map<std::string, std::string> localized;
    // Mutable because the overrides that append to it are const. It keeps growing over several
    // runs of one `Completion`.
    mutable std::vector<std::string> questions;

    bool own_icon(const fs::path& path, std::string_view extension) const override {
        // Tests compare these strings whole, so the wording, the spacing and the order of the
        // parts are part of what they expect. The extension is only noted; the answer depends on
        // the path alone.
        questions.push_back("own_icon " + path.native() + " " + std::string(extension));
        return own_icons.contains(path);
    }
    bool needs_generic_icon(const fs::path& path, std::string_view extension,
                            const std::optional<fs::path>& target) const override {
        questions.push_back("generic_icon " + path.native() + " " + std::string(extension) + " " +
                            (target ? target->native() : "-"));
        return generic_icons.contains(path);
    }
    std::unordered_map<std::string, std::string> folder_localized_names(const fs::path& path) const override {
        questions.push_back("localized " + path.native());
        return localized;
    }
    // These last overrides give fixed answers and note nothing, so `questions` holds only icon and
    // name lookups.
    std::int64_t local_utc_offset(std::int64_t, std::uint32_t) const override { return 0; }
    bool is_network_path(const fs::path&) const override { return false; }
    std::vector<fs::path> list_drive_folders() const override { return {}; }
    std::optional<DesktopEntryData> load_desktop_entry(const fs::path&) const override { return std::nullopt; }
    bool desktop_shows_hidden_files() const override { return false; }
};

// `other` is something that exists but is neither directory nor regular file, such as a pipe:
// `answer_of` then leaves both flags false.
enum class Type { dir, regular, other };

TargetAnswer answer_of(Type type, FileTime mtime) {
    TargetAnswer answer;
    answer.kind = TargetAnswer::Kind::metadata;
    answer.is_dir = type == Type::dir;
    answer.is_regular = type == Type::regular;
    answer.mtime = mtime;
    return answer;
}

// Whole seconds only: 600 becomes `FileTime{600, 0}`. Tests that need nanoseconds or an empty time
// pass a `FileTime` instead.
TargetAnswer answer_of(Type type, std::int64_t seconds) {
    return answer_of(type, FileTime{seconds, 0});
}

// An error is still an answer. It differs from the default `TargetAnswer{}`, with which
// `FakeProbe` stands for a target that stayed silent, and the two lead to different results below.
TargetAnswer missing() {
    TargetAnswer answer;
    answer.kind = TargetAnswer::Kind::error;
    return answer;
}

// Nothing waits this long. The fake probe compares the limit it receives with this value, which
// shows that it is handed on unchanged.
const std::chrono::nanoseconds time_limit = std::chrono::milliseconds(1234);

// A probe whose answers the test sets per path; every batch it gets is noted. Paths without
// an answer get none in time.
struct FakeProbe {
    std::map<fs::path, TargetAnswer> answers;
    std::vector<std::vector<fs::path>> batches;
    std::shared_ptr<StepBoard> board;
    std::vector<StepSnapshot> seen;

    // The returned function holds a pointer to this object, so the probe must stay alive and in
    // place while the function is in use. It gives one answer per path, in the order of the paths,
    // because answers are matched to paths by position.
    ProbeTargets function() {
        return [this](const std::vector<fs::path>& paths, std::chrono::nanoseconds limit) {
            EXPECT_EQ(limit, time_limit);
            batches.push_back(paths);
            // Taken inside the call, since the step has to be on the board while the probe is
            // running, not just afterwards. A later batch would overwrite the snapshot.
            if (board) seen = snapshot_board(*board);
            std::vector<TargetAnswer> out;
            for (const auto& path : paths) {
                auto it = answers.find(path);
                out.push_back(it == answers.end() ? TargetAnswer{} : it->second);
            }
            return out;
        };
    }
};

// A copyable description of one entry, so that a table of cases can be kept and compared after the
// scans made from it have been moved away.
struct Scan {
    std::string name;
    std::optional<fs::path> target;       // probed
    std::optional<fs::path> link_target;  // a link file's target
    DisplayKind kind = DisplayKind::file;
    bool icon_from_target = false;
    bool sample = false;
    std::optional<std::string> display_name;
};

Scan plain(std::string name, DisplayKind kind = DisplayKind::file) {
    Scan s;
    s.name = std::move(name);
    s.kind = kind;
    return s;
}
// A symbolic link: probed, no link target of its own.
Scan symbolic_link(std::string name, fs::path target) {
    Scan s = plain(std::move(name));
    s.target = std::move(target);
    return s;
}
// A link file (desktop entry) pointing at `target`.
Scan link_file(std::string name, fs::path target) {
    // `target` is copied here and moved only in the next statement; moving it already here would
    // leave the link target empty.
    Scan s = symbolic_link(std::move(name), target);
    s.link_target = std::move(target);
    return s;
}
Scan icon_from(Scan s) {
    s.icon_from_target = true;
    return s;
}

// Entries share one parent path object, kept for the whole test run. The own time is 100 seconds
// throughout, so any other time in a result came from a target's answer.
EntryScan make_scan(const Scan& s) {
    static const auto parent = std::make_shared<const fs::path>(folder);
    EntryDetails details;
    details.target_path = s.target;
    details.entry = make_shared_entry(parent, s.name);
    MenuEntry& e = details.entry;
    e.mtime = FileTime{100, 0};
    e.extension = lowercase_extension(s.name);
    e.kind = s.kind;
    // True for symbolic links and link files alike; only the link file also carries a link target,
    // set below.
    e.is_link = s.target.has_value();
    e.icon_from_target = s.icon_from_target;
    e.sample = s.sample;
    // Set only when given, because tests rely on `extras` being absent in entries that have
    // neither a link target nor a display name.
    if (s.link_target) e.set_link_target(*s.link_target);
    if (s.display_name) e.set_display_name(*s.display_name);
    return details;
}

struct Completion {
    Config config;
    FolderFilters filters;
    CompletionPlatform platform;
    FakeProbe probe;

    CompletedEntries run(std::vector<EntryScan> scans) {
        return localized_names(folder, config, platform, probe.function(), time_limit, filters, std::move(scans));
    }
    // Keeps the order of the items, which the tests rely on when they compare batches, questions
    // and results by position.
    CompletedEntries run(const std::vector<Scan>& items) {
        std::vector<EntryScan> scans;
        for (const auto& item : items) scans.push_back(make_scan(item));
        return run(std::move(scans));
    }
};

// Gives the first entry of that name, or null if none is listed. The pointer leads into `done`, so
// it is valid only as long as `done` lives unchanged.
const MenuEntry* find(const CompletedEntries& done, std::string_view name) {
    for (const auto& e : done.entries) {
        if (e.name == name) return &e;
    }
    return nullptr;
}

TEST(EntryCompletion, TargetAnswersSettleKindsAndTimes) {
    struct Case {
        Scan scan;
        std::optional<TargetAnswer> answer;
        DisplayKind kind;
        FileTime mtime;
        bool target_unanswered;
    };
    const FileTime own{100, 0};
    // The answer settles the kind first: "dir.zip" leading to a directory is a folder despite its
    // extension. For a regular target the extension counts in any case, so "x.ZIP" becomes a ZIP
    // folder and takes the time 600, while ".zip" is a bare name and stays a file. A symbolic link
    // takes over even an empty time, as "no_time" shows.
    const Case cases[] = {
        {symbolic_link("to_dir", "/t/dir"), answer_of(Type::dir, FileTime{500, 7}), DisplayKind::folder, {500, 7}, false},
        {symbolic_link("x.ZIP", "/t/x.zip"), answer_of(Type::regular, 600), DisplayKind::zip_folder, {600, 0}, false},
        {symbolic_link("dir.zip", "/t/d.zip"), answer_of(Type::dir, 600), DisplayKind::folder, {600, 0}, false},
        // A symbolic link opens like an archive by its own name, not its target's.
        {symbolic_link("plain", "/t/archive.zip"), answer_of(Type::regular, 600), DisplayKind::file, {600, 0}, false},
        {symbolic_link(".zip", "/t/.zip"), answer_of(Type::regular, 600), DisplayKind::file, {600, 0}, false},
        {symbolic_link("pipe", "/t/fifo"), answer_of(Type::other, 700), DisplayKind::file, {700, 0}, false},
        {symbolic_link("no_time", "/t/b"), answer_of(Type::regular, FileTime{}), DisplayKind::file, {}, false},
        {symbolic_link("dangling", "/t/gone"), missing(), DisplayKind::file, own, true},
        // A link file keeps its own time; its target's name decides the ZIP.
        {link_file("web.desktop", "/t/a.zip"), answer_of(Type::regular, 800), DisplayKind::zip_folder, own, false},
        {link_file("gone.desktop", "/t/gone"), missing(), DisplayKind::file, own, false},
        {plain("untouched.txt"), std::nullopt, DisplayKind::file, own, false},
    };
    Completion c;
    std::vector<Scan> scans;
    std::vector<fs::path> probed;
    for (const auto& k : cases) {
        scans.push_back(k.scan);
        // A case with an answer must also have a target, since the target is the key the answer is
        // stored under.
        if (k.answer) c.probe.answers[*k.scan.target] = *k.answer;
        if (k.scan.target) probed.push_back(*k.scan.target);
    }
    // The board must be in place before the run, as the fake probe takes its snapshot in the
    // middle of it.
    c.probe.board = std::make_shared<StepBoard>();
    install_owner_marker(c.probe.board);
    const CompletedEntries done = c.run(scans);
    take_step_marker();

    // One batch, in scan order, announced as such.
    ASSERT_EQ(c.probe.batches.size(), 1u);
    // Ten of the eleven cases have a target, symbolic links and link files mixed, and they go out
    // together in one call.
    EXPECT_EQ(c.probe.batches[0], probed);
    ASSERT_FALSE(c.probe.seen.empty());
    EXPECT_EQ(c.probe.seen[0].path, folder);
    EXPECT_EQ(c.probe.seen[0].step, read_step_name(ReadStep::metadata_all));

    ASSERT_EQ(done.entries.size(), std::size(cases));  // every entry stays listed
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const MenuEntry& e = done.entries[i];
        EXPECT_EQ(e.name, cases[i].scan.name);
        EXPECT_EQ(e.kind, cases[i].kind) << e.name;
        EXPECT_EQ(e.mtime, cases[i].mtime) << e.name;
        EXPECT_EQ(static_cast<bool>(e.target_unanswered), cases[i].target_unanswered) << e.name;
    }
    // "dangling" and "gone.desktop" were answered with an error, so their drives do count as
    // having answered.
    EXPECT_TRUE(done.unanswered_paths.empty());

    // Without link targets the probe is not asked at all.
    Completion bare;
    EXPECT_EQ(bare.run(std::vector<Scan>{plain("a.txt"), plain("b", DisplayKind::folder)}).entries.size(), 2u);
    EXPECT_TRUE(bare.probe.batches.empty());
}

TEST(EntryCompletion, TargetsThatDoNotAnswerAreReportedByDriveAndStayListed) {
    Completion c;
    FolderFilter rule;
    rule.path = folder;
    rule.without_icon = WithoutIcon::hide;
    c.config.folder_filter = {rule};
    std::vector<Scan> scans = {symbolic_link("a", "/mnt/nas/share/a"), symbolic_link("b", "/mnt/nas/share/b"),
                               symbolic_link("c", "/mnt//nas/other/c"), symbolic_link("d", "/media/u/Stick/d"),
                               link_file("e.desktop", "/mnt/nas/e")};
    // With the hide rule, a generic icon would remove an entry. Giving one to all five makes the
    // full list below proof that silent targets skip the icon test.
    for (const auto& s : scans) c.platform.generic_icons.insert(folder / s.name);
    const CompletedEntries done = c.run(scans);
    EXPECT_EQ(done.entries.size(), 5u);
    // A path is cut to its first two folders and reported once, in order of first appearance:
    // "/mnt/nas/share/a" and "/mnt//nas/other/c" both become "/mnt/nas", while "/media/u/Stick/d"
    // becomes "/media/u".
    EXPECT_EQ(done.unanswered_paths, (std::vector<fs::path>{"/mnt/nas", "/media/u"}));
    // The flag marks a symbolic link whose target came back as an error, like "dangling" above;
    // silence is reported through `unanswered_paths` instead.
    for (const auto& e : done.entries) EXPECT_FALSE(e.target_unanswered) << e.name;
    EXPECT_TRUE(c.platform.questions.empty());  // unreachable entries are not tested for icons
}

TEST(EntryCompletion, OwnIconIsAskedForARegularTarget) {
    Completion c;
    c.probe.answers["/t/Pic.PNG"] = answer_of(Type::regular, 1);
    c.probe.answers["/t/dir"] = answer_of(Type::dir, 1);
    c.platform.own_icons.insert("/t/Pic.PNG");
    const CompletedEntries done = c.run(std::vector<Scan>{
        icon_from(symbolic_link("pic", "/t/Pic.PNG")),
        icon_from(symbolic_link("dir", "/t/dir")),
        icon_from(symbolic_link("silent", "/t/none")),
        symbolic_link("not_asked", "/t/Pic.PNG"),
    });
    // The question uses the target's path and its lowercased extension, as the link's own name
    // "pic" has none. A directory, a silent target and a link that never wanted its target's icon
    // cause no question.
    EXPECT_EQ(c.platform.questions, std::vector<std::string>{"own_icon /t/Pic.PNG png"});
    EXPECT_TRUE(find(done, "pic")->icon_from_target && find(done, "pic")->own_icon_flag);
    for (const char* name : {"dir", "silent", "not_asked"}) {
        // For "dir" and "silent" the wish for the target's icon was set in the scan and has to be
        // cleared again.
        EXPECT_FALSE(find(done, name)->icon_from_target) << name;
        EXPECT_FALSE(find(done, name)->own_icon_flag) << name;
    }
}

TEST(EntryCompletion, OnlyFoldersAndShowRules) {
    const std::vector<Scan> scans = {
        plain("docs", DisplayKind::folder),
        plain("Sammlung.zip", DisplayKind::zip_folder),
        symbolic_link("linked", "/t/dir"),
        plain("a.pdf"),
        plain("b.txt"),
    };
    Completion folders_only;
    folders_only.config.only_folders = true;
    // "linked" starts out as a file and becomes a folder only through this answer, so the kinds
    // must be settled before the filter runs. The ZIP folder does not count as a folder here.
    folders_only.probe.answers["/t/dir"] = answer_of(Type::dir, 1);
    const CompletedEntries only = folders_only.run(scans);
    ASSERT_EQ(only.entries.size(), 2u);
    EXPECT_EQ(only.entries[0].name, "docs");
    EXPECT_EQ(only.entries[1].name, "linked");

    Completion shown;
    shown.filters.show_patterns.push_back(*compile_name_pattern("*.pdf"));
    shown.probe.answers["/t/dir"] = answer_of(Type::regular, 1);  // a link to a file is a file
    const CompletedEntries pdf = shown.run(scans);
    std::vector<std::string> names;
    for (const auto& e : pdf.entries) names.emplace_back(e.name.view());
    // A show pattern lets real folders through whatever their name, but not the ZIP folder, which
    // would have to match "*.pdf" itself.
    EXPECT_EQ(names, (std::vector<std::string>{"docs", "a.pdf"}));
}

TEST(EntryCompletion, EntriesWithoutIcon) {
    struct Case {
        std::vector<std::pair<std::string, WithoutIcon>> rules;  // relative to the folder
        std::vector<std::string> listed;
        std::vector<std::string> only_in_search;
        std::size_t questions;
    };
    // In the order of the scans made below, because the listed names are compared as a sequence.
    // Only three of the six are tested for an icon: the folder, the dangling link and the sample
    // are passed over.
    const std::vector<std::string> all = {"sub", "noicon.desktop", "icon.desktop", "dead", "sample", "link.desktop"};
    const Case cases[] = {
        {{}, all, {}, 0},
        {{{"", WithoutIcon::show}}, all, {}, 0},
        {{{"", WithoutIcon::search}}, all, {"noicon.desktop", "link.desktop"}, 3},
        {{{"", WithoutIcon::hide}}, {"sub", "icon.desktop", "dead", "sample"}, {}, 3},
        // The most specific rule wins; of equal ones the later.
        {{{"..", WithoutIcon::hide}, {"", WithoutIcon::search}}, all, {"noicon.desktop", "link.desktop"}, 3},
        {{{"", WithoutIcon::search}, {"..", WithoutIcon::hide}}, all, {"noicon.desktop", "link.desktop"}, 3},
        {{{"", WithoutIcon::search}, {"/", WithoutIcon::hide}}, {"sub", "icon.desktop", "dead", "sample"}, {}, 3},
        {{{"../other", WithoutIcon::hide}}, all, {}, 0},
    };
    for (const auto& k : cases) {
        Completion c;
        for (const auto& [where, option] : k.rules) {
            FolderFilter rule;
            // The "/" form is the same folder with a trailing slash. It must weigh the same as the
            // plain form, so that in the case with both the later rule, hide, wins.
            rule.path = where.empty()      ? folder
                        : where == "/"     ? fs::path(folder.native() + "/")
                        : where == ".."    ? folder.parent_path()
                                           : folder.parent_path() / "other";
            rule.without_icon = option;
            c.config.folder_filter.push_back(rule);
        }
        for (const auto& name : all) c.platform.generic_icons.insert(folder / name);
        c.platform.generic_icons.erase(folder / "icon.desktop");
        c.probe.answers["/t/gone"] = missing();
        c.probe.answers["/opt/app"] = answer_of(Type::regular, 1);
        const CompletedEntries done = c.run(std::vector<Scan>{
            plain("sub", DisplayKind::folder),
            plain("noicon.desktop"),
            plain("icon.desktop"),
            symbolic_link("dead", "/t/gone"),
            [] {
                Scan s = plain("sample");
                s.sample = true;
                return s;
            }(),
            link_file("link.desktop", "/opt/app"),
        });
        std::vector<std::string> listed, searched;
        for (const auto& e : done.entries) {
            listed.emplace_back(e.name.view());
            // Entries meant only for searches remain in the result and just carry the flag,
            // whereas hidden ones are gone from it.
            if (e.only_in_search) searched.emplace_back(e.name.view());
        }
        EXPECT_EQ(listed, k.listed) << k.rules.size();
        EXPECT_EQ(searched, k.only_in_search) << k.rules.size();
        EXPECT_EQ(c.platform.questions.size(), k.questions) << k.rules.size();
        // Guards `back()`, which must not be called on an empty list. "link.desktop" is scanned
        // last, so its question is the last one; it names the entry's own path and extension and
        // adds the target.
        if (k.questions > 0) {
            const std::string link = (folder / "link.desktop").native();
            EXPECT_EQ(c.platform.questions.back(), "generic_icon " + link + " desktop /opt/app");
        }
    }
}

TEST(EntryCompletion, LocalizedNamesAndHiddenDesktopEntries) {
    Completion c;
    // The keys are lowercase and are met by the entry's name in lowercase, also beyond ASCII:
    // "ÜBER" finds "über".
    c.platform.localized = {{"pictures", "Bilder"}, {"music", "Musik"}, {"docs", "Dokumente"}, {"über", "Oben"}};
    // Builds a fresh list per call, because a run takes its scans by move.
    const auto scans = [] {
        std::vector<EntryScan> out;
        out.push_back(make_scan(plain("Pictures")));
        out.push_back(HiddenDesktopEntry{"b.desktop"});
        out.push_back(make_scan(plain("PICTURES")));
        Scan music = plain("Music");
        music.display_name = "Eigene";
        out.push_back(make_scan(music));
        out.push_back(make_scan(link_file("Docs", "/t/docs")));
        out.push_back(make_scan(plain("ÜBER")));
        out.push_back(HiddenDesktopEntry{"a.desktop"});
        return out;
    };

    // Without a desktop.ini the desktop is not asked.
    const CompletedEntries plain = c.run(scans());
    EXPECT_TRUE(c.platform.questions.empty());
    EXPECT_FALSE(find(plain, "Pictures")->extras);
    EXPECT_EQ(plain.hidden_desktop_names, (std::vector<std::string>{"b.desktop", "a.desktop"}));

    std::vector<EntryScan> with_ini = scans();
    // Added behind the entries it affects, so the names can be given out only once the whole scan
    // has been seen.
    with_ini.push_back(DesktopIniSeen{});
    const CompletedEntries done = c.run(std::move(with_ini));
    EXPECT_EQ(c.platform.questions, std::vector<std::string>{"localized " + folder.native()});
    // Eight scans went in; the two hidden desktop entries and the desktop.ini mark do not become
    // entries.
    EXPECT_EQ(done.entries.size(), 5u);
    EXPECT_EQ(find(done, "Pictures")->extras->display_name, "Bilder");
    EXPECT_FALSE(find(done, "PICTURES")->extras);  // each name once, the first entry gets it
    // A display name that came with the scan wins over the desktop's "Musik".
    EXPECT_EQ(find(done, "Music")->extras->display_name, "Eigene");
    const MenuEntry* docs = find(done, "Docs");
    EXPECT_EQ(docs->extras->display_name, "Dokumente");
    // The localized name is added beside the link target in `extras` and must not replace it.
    EXPECT_EQ(docs->extras->link_target, fs::path("/t/docs"));
    EXPECT_EQ(find(done, "ÜBER")->extras->display_name, "Oben");
    EXPECT_EQ(done.hidden_desktop_names, (std::vector<std::string>{"b.desktop", "a.desktop"}));

    // The Linux desktop knows no localized names: nothing changes.
    LinuxPlatform linux_desktop;
    std::vector<EntryScan> linux_scans = scans();
    linux_scans.push_back(DesktopIniSeen{});
    const CompletedEntries on_linux =
        localized_names(folder, c.config, linux_desktop, c.probe.function(), time_limit, c.filters,
                        std::move(linux_scans));
    EXPECT_FALSE(find(on_linux, "Pictures")->extras);
    // This name comes from the scan itself, so it is there even though the platform supplies none.
    EXPECT_EQ(find(on_linux, "Music")->extras->display_name, "Eigene");
}

}  // namespace
}  // namespace kvn
