/*
 * Checks how desktop MIME data is found and read: environment variables give the data folders, a
 * file's extension gives its type, the type's XML file gives a description in some language, and
 * list files name the default application. The first tests work on literals and on files in a
 * temporary home. The last two compare the results with python3-xdg and xdg-mime under the same
 * environment and are skipped where those are not installed. The scoped environment objects have
 * to live as long as the calls that depend on them.
 */
#include "desktop/mime_data.h"

#include <gtest/gtest.h>

#include <fmt/format.h>

#include "platform_test_support.h"

namespace kvn {
namespace {

namespace fs = std::filesystem;
using kvn::test::ScopedEnv;
using kvn::test::ScopedHome;
using kvn::test::TempDir;
using kvn::test::write_file;

using Paths = std::vector<fs::path>;

TEST(MimeData, DataFolders) {
    TempDir root;
    ScopedHome home(root.path());
    const fs::path data_home = root / "data";
    // An unset, an empty and an invalid UTF-8 value all give the two standard folders. In the last
    // case the empty and the relative entry drop out and the others keep their order, with the
    // data home in front.
    const std::pair<std::optional<std::string>, Paths> cases[] = {
        {std::nullopt, {data_home, "/usr/local/share", "/usr/share"}},
        {"", {data_home, "/usr/local/share", "/usr/share"}},
        {"/opt/\xff", {data_home, "/usr/local/share", "/usr/share"}},
        {"/opt/share::relative:/usr/share", {data_home, "/opt/share", "/usr/share"}},
    };
    for (const auto& [value, expected] : cases) {
        ScopedEnv dirs("XDG_DATA_DIRS", value);
        EXPECT_EQ(xdg_data_dirs(), expected) << value.value_or("(unset)");
    }
    // Covers the value ScopedHome has set. A relative data home is ignored, so the folder below
    // HOME takes its place.
    ScopedEnv relative_home("XDG_DATA_HOME", "relative");
    ScopedEnv dirs("XDG_DATA_DIRS", "/usr/share");
    EXPECT_EQ(xdg_data_dirs(), (Paths{root / "home/.local/share", "/usr/share"}));
}

TEST(MimeData, TextHelpers) {
    using Ext = std::optional<std::string_view>;
    // A leading dot belongs to the name, so ".bashrc" has no extension while ".config.toml" has
    // one. "a." has an empty extension, which differs from having none, and upper case is kept.
    const std::pair<std::string_view, Ext> extensions[] = {
        {"a.txt", "txt"}, {"archive.tar.gz", "gz"}, {".bashrc", std::nullopt}, {"README", std::nullopt},
        {"..", std::nullopt}, {"a.", ""}, {"Tool.DESKTOP", "DESKTOP"}, {".config.toml", "toml"},
    };
    for (const auto& [name, expected] : extensions) EXPECT_EQ(file_name_extension(name), expected) << name;

    // Replaced text is not scanned again: "&amp;amp;" turns into "&amp;" and stays so. A second
    // pass would decode it twice.
    EXPECT_EQ(replace_all_with_char("&amp;amp; x &amp;", "&amp;", '&'), "&amp; x &");
    // Matches are taken from the left without overlap: the first two letters become "b" and the
    // third stays.
    EXPECT_EQ(replace_all_with_char("aaa", "aa", 'b'), "ba");
    EXPECT_EQ(lowercase_segments("ubuntu:GNOME::", ':'), (std::vector<std::string>{"ubuntu", "gnome"}));
    EXPECT_EQ(trimmed_segments(" a.desktop;;b.desktop ; ;", ';'),
              (std::vector<std::string_view>{"a.desktop", "b.desktop"}));

    // Both calls append to the same list, so their order is the order of search. Within a folder
    // the desktops' own files come before the general one; the flag adds defaults.list at the end.
    Paths list;
    const std::string names[] = {"ubuntu", "gnome"};
    mimeapps_candidates(list, "/etc/xdg", names, false);
    mimeapps_candidates(list, "/usr/share/applications", {}, true);
    EXPECT_EQ(list, (Paths{"/etc/xdg/ubuntu-mimeapps.list", "/etc/xdg/gnome-mimeapps.list", "/etc/xdg/mimeapps.list",
                           "/usr/share/applications/mimeapps.list", "/usr/share/applications/defaults.list"}));
}

TEST(MimeData, CommentForTheLanguage) {
    // Tags run from the most exact to the empty one, which stands for a comment without xml:lang.
    // The encoding is cut off, and "C" leaves just the empty tag.
    EXPECT_EQ(mime_language_tags("de_DE.UTF-8"), (std::vector<std::string>{"de_DE", "de", ""}));
    EXPECT_EQ(mime_language_tags("C"), (std::vector<std::string>{""}));
    const auto german = mime_language_tags("de_DE.UTF-8");
    struct Case {
        std::string_view xml;
        std::optional<std::string> expected;
    };
    // The rank of the tag decides, not the place in the text: "de" wins whether it comes before or
    // after the plain comment, and of two equal tags the first wins. "de_AT" is not among the tags
    // of de_DE and is passed over. Entities are decoded once and outer blanks trimmed; blank,
    // self-closed and unclosed elements count as no comment, and "commentary" must not pass for
    // "comment".
    const Case cases[] = {
        {"<comment>Text</comment><comment xml:lang=\"de\">Deutsch</comment>", "Deutsch"},
        {"<comment xml:lang=\"de_AT\">Österreich</comment>", std::nullopt},
        {"<comment xml:lang=\"de_AT\">Österreich</comment><comment>Plain</comment>", "Plain"},
        {"<comment xml:lang='de'>Einfach</comment><comment>Plain</comment>", "Einfach"},
        {"<comment>  Text &amp;amp; more &lt;b&gt; &quot;q&quot; &apos;s&apos; </comment>",
         "Text &amp; more <b> \"q\" 's'"},
        {"<commentary>no</commentary><comment\n>Next line</comment>", "Next line"},
        {"<comment/><comment xml:lang=\"de\"/><comment>Real</comment>", "Real"},
        {"<comment>   </comment>", std::nullopt},
        {"<comment>Unclosed", std::nullopt},
        {"<comment xml:lang=\"de_DE\">Erst</comment><comment xml:lang=\"de_DE\">Zweit</comment>", "Erst"},
    };
    for (const Case& c : cases) EXPECT_EQ(mime_comment(c.xml, german), c.expected) << c.xml;
}

TEST(MimeData, DescriptionsReadOneFile) {
    TempDir root;
    ScopedHome home(root.path());
    ScopedEnv dirs("XDG_DATA_DIRS", "/usr/share");
    if (!fs::exists("/usr/share/mime/text/plain.xml")) GTEST_SKIP() << "shared-mime-info is not installed";
    // Neither file exists, so the answer rests on the name alone: one has no extension, the other
    // an unknown one.
    EXPECT_EQ(mime_description(root / "README", false, "C"), std::nullopt);
    EXPECT_EQ(mime_description(root / "x.kvnnotype", false, "C"), std::nullopt);
    // A folder is described as a folder whatever its name says.
    EXPECT_EQ(mime_description(root / "photos.png", true, "C"), mime_description(root / "x", true, "C"));
    // The same name as a file goes by its extension, which gives another description.
    EXPECT_NE(mime_description(root / "photos.png", true, "C"), mime_description(root / "photos.png", false, "C"));
    // The data home comes first, and only the first type file found is read.
    write_file(root / "data/mime/text/plain.xml", "<comment xml:lang=\"de_AT\">Text für Österreich</comment>");
    // de_DE looks for "de_DE", "de" and the untagged comment, but this file has "de_AT" alone.
    EXPECT_EQ(mime_description(root / "a.txt", false, "de_DE.UTF-8"), std::nullopt);
    EXPECT_EQ(mime_description(root / "a.txt", false, "de_AT.UTF-8"), "Text für Österreich");
}

// Only in the language asked for: the untagged comment is English, kept for English alone.
TEST(MimeData, DescriptionsInOneLanguage) {
    TempDir root;
    ScopedHome home(root.path());
    ScopedEnv dirs("XDG_DATA_DIRS", "/usr/share");
    // Lies in the data home and so stands before the installed file; just the untagged and the
    // French comment can be found.
    write_file(root / "data/mime/inode/directory.xml", "<comment>folder</comment><comment xml:lang=\"fr\">dossier</comment>");
    const fs::path folder = root / "Fach";
    EXPECT_EQ(mime_description_in(folder, true, "de"), std::nullopt);
    EXPECT_EQ(mime_description_in(folder, true, "de_DE.UTF-8"), std::nullopt);
    EXPECT_EQ(mime_description_in(folder, true, "fr"), "dossier");
    // English and "C" accept the untagged comment, which the German requests above did not get.
    EXPECT_EQ(mime_description_in(folder, true, "en_US.UTF-8"), "folder");
    EXPECT_EQ(mime_description_in(folder, true, "C"), "folder");
    // mime_description does fall back to the untagged comment for German, unlike
    // mime_description_in.
    EXPECT_EQ(mime_description(folder, true, "de"), "folder");
}

// Types and descriptions as python3-xdg's xdg.Mime reads them from the shared MIME database.
TEST(MimeData, AgreesWithPythonXdg) {
    if (test::run_shell(std::string(test::system_python) + " -c 'import xdg.Mime' 2>/dev/null").status != 0) {
        GTEST_SKIP() << "python3-xdg is not installed (scripts/setup installs it)";
    }
    TempDir root;
    ScopedHome home(root.path());
    ScopedEnv dirs("XDG_DATA_DIRS", "/usr/share");
    // These three outrank LANG when Python picks its language, so they must be unset for the
    // loop's locale to take effect.
    ScopedEnv language("LANGUAGE", std::nullopt);
    ScopedEnv all("LC_ALL", std::nullopt);
    ScopedEnv messages("LC_MESSAGES", std::nullopt);
    // The last extension is unknown on purpose: both sides should then print an empty type and an
    // empty description.
    const char* extensions[] = {"png", "jpg", "pdf", "txt", "html", "svg", "zip", "mp3", "odt", "desktop",
                                "sh",  "gz",  "c",   "md",  "json", "tar", "webp", "mkv", "doc", "kvnnone"};
    for (const char* locale : {"de_DE.UTF-8", "C", "fr_FR.UTF-8"}) {
        ScopedEnv lang("LANG", locale);
        std::string program = "import xdg.Mime as M\nfor n in [";
        for (const char* extension : extensions) program += fmt::format("'x.{}', ", extension);
        // Prints one "type|description" line per name. The folder is asked for by its type, since
        // get_type_by_name would go by the name's extension.
        program += "'folder']:\n"
                   "    t = M.lookup('inode/directory') if n == 'folder' else M.get_type_by_name(n)\n"
                   "    print(t or '', t.get_comment() if t else '', sep='|')\n";
        const auto peer = test::run_python(root.path(), program);
        const auto lines = test::split_lines(peer.output);
        // Stops before the loop reads past the output if Python failed; the extra line is the
        // folder's.
        ASSERT_EQ(lines.size(), std::size(extensions) + 1) << peer.output;
        // Runs one step beyond the array: that index stands for the folder, and extensions[i] is
        // not read for it.
        for (std::size_t i = 0; i <= std::size(extensions); ++i) {
            const bool folder = i == std::size(extensions);
            const fs::path path = folder ? root / "folder" : root / fmt::format("x.{}", extensions[i]);
            const std::string type = folder ? "inode/directory" : mime_type_for_extension(extensions[i]).value_or("");
            const std::string ours = type + "|" + mime_description(path, folder, locale).value_or("");
            EXPECT_EQ(ours, lines[i]) << path << " " << locale;
        }
    }
}

// The default application of a type is the one `xdg-mime query default` names, with list
// files in the user's configuration and applications folders.
TEST(MimeData, DefaultApplicationsAgreeWithXdgMime) {
    if (!test::have_program("xdg-mime")) GTEST_SKIP() << "xdg-mime is not installed (scripts/setup installs xdg-utils)";
    TempDir root;
    ScopedHome home(root.path());
    const fs::path system = root / "system";
    // Both system paths lead into the temporary folder, so applications and lists installed on the
    // machine do not affect the result.
    ScopedEnv data_dirs("XDG_DATA_DIRS", system.string());
    ScopedEnv config_dirs("XDG_CONFIG_DIRS", (root / "etc").string());
    ScopedEnv desktop("XDG_CURRENT_DESKTOP", "X-Generic");
    // xdg-mime works out the desktop from variables like these and might ask that desktop's own
    // tools. The guards sit in a vector because one local to the loop would restore its variable
    // at the end of each round.
    std::vector<std::unique_ptr<ScopedEnv>> unset;
    for (const char* variable : {"KDE_FULL_SESSION", "GNOME_DESKTOP_SESSION_ID", "MATE_DESKTOP_SESSION_ID",
                                 "DESKTOP_SESSION", "XDG_MENU_PREFIX"}) {
        unset.push_back(std::make_unique<ScopedEnv>(variable, std::nullopt));
    }

    const auto app = [](const fs::path& dir, const std::string& id) {
        write_file(dir / id, "[Desktop Entry]\nType=Application\nName=" + id + "\nExec=true %f\n");
    };
    const fs::path user_apps = root / "data/applications";
    app(user_apps, "viewer.desktop");
    app(user_apps, "editor.desktop");
    app(user_apps, "player.desktop");
    app(system / "applications", "system-viewer.desktop");
    app(system / "applications", "archiver.desktop");
    // Carries the lower-case desktop name and gives image/png another application than the general
    // list below, so the order of the two files shows.
    write_file(root / "config/x-generic-mimeapps.list", "[Default Applications]\nimage/png=player.desktop\n");
    // Each entry is a case of its own: an added association beside a default, a list of two, a
    // type in mixed case, an application that is not installed and a type with nothing but a
    // removal.
    write_file(root / "config/mimeapps.list",
               "[Added Associations]\napplication/pdf=editor.desktop;\n"
               "[Default Applications]\n"
               "application/pdf=viewer.desktop;\n"
               "image/png=viewer.desktop\n"
               "text/plain=editor.desktop;viewer.desktop;\n"
               "Text/Markdown=editor.desktop\n"
               "audio/mpeg=missing.desktop\n"
               "[Removed Associations]\n"
               "video/mp4=viewer.desktop\n");
    // audio/mpeg is named here too, with an installed application, after the user's list has named
    // a missing one. text/html competes with the entry in the applications folder below.
    write_file(root / "etc/mimeapps.list", "[Default Applications]\naudio/mpeg=player.desktop\ntext/html=editor.desktop\n");
    // The archiver is named in the user's folder although its entry lies in the system folder.
    write_file(user_apps / "mimeapps.list", "[Default Applications]\ntext/html=viewer.desktop\napplication/zip=archiver.desktop\n");
    write_file(system / "applications/defaults.list", "[Default Applications]\ntext/csv=system-viewer.desktop\n");

    const std::string names[] = {"x-generic"};
    for (const char* type : {"application/pdf", "image/png", "text/plain", "text/markdown", "audio/mpeg", "text/html",
                             "application/zip", "text/csv", "video/mp4", "application/x-kvn-none"}) {
        const auto peer = test::run_shell("xdg-mime query default " + test::shell_quoted(type) + " 2>/dev/null");
        // Without a default the output is empty, which matches the empty string used below for a
        // missing result.
        std::string expected = peer.output;
        while (!expected.empty() && expected.back() == '\n') expected.pop_back();
        const auto ours = default_application_for_mime(type, names);
        EXPECT_EQ(ours ? ours->filename().string() : "", expected) << type;
    }
    // The loop compares file names alone; this checks the folder too: the entry is found in the
    // system folder, not beside the list that names it.
    EXPECT_EQ(default_application_for_mime("application/zip", names), system / "applications/archiver.desktop");
}

}  // namespace
}  // namespace kvn
