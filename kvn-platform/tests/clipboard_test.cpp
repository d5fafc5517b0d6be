/*
 * Checks the clipboard on two levels: the ClipboardFormats tests run the encoders and decoders on
 * plain byte strings, and the X11Clipboard tests run the clipboard service against other X
 * clients. There xclip, an owner that stays silent and a small xcb client play the other side.
 * Content goes out through put_files_on_clipboard and is read by those clients, or comes in from
 * another owner through read_clipboard and read_clipboard_files. The selection is state shared by
 * the whole display, so tests that read from xclip first take it themselves and then wait until
 * its owner changes.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "clipboard_test_support.h"
#include "x11/clipboard_content.h"
#include "x11/x11_clipboard.h"
#include "platform_test_support.h"

namespace kvn {
namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;

TEST(ClipboardFormats, ServedBytesForEachTarget) {
    const ClipboardContent copy{{"/a b", "/c"}, false};
    // The URI list ends every line with CRLF, the last one included, while GNOME's list starts
    // with the verb and puts a bare line feed only between entries.
    EXPECT_EQ(served_clipboard_data(ServedFormat::uri_list, copy), "file:///a%20b\r\nfile:///c\r\n");
    EXPECT_EQ(served_clipboard_data(ServedFormat::gnome_copied_files, copy), "copy\nfile:///a%20b\nfile:///c");
    EXPECT_EQ(served_clipboard_data(ServedFormat::text, copy), "/a b\n/c");
    // The KDE target exists only for a cut; a copy gives no data at all instead of some other
    // value.
    EXPECT_FALSE(served_clipboard_data(ServedFormat::kde_cut_selection, copy));

    const ClipboardContent cut{{"/x"}, true};
    EXPECT_EQ(served_clipboard_data(ServedFormat::gnome_copied_files, cut), "cut\nfile:///x");
    EXPECT_EQ(served_clipboard_data(ServedFormat::kde_cut_selection, cut), "1");

    const ClipboardContent none{{}, true};
    // Without paths the formats still give data: an empty string, which differs from none, or for
    // GNOME's list the verb alone.
    EXPECT_EQ(served_clipboard_data(ServedFormat::uri_list, none), "");
    EXPECT_EQ(served_clipboard_data(ServedFormat::text, none), "");
    EXPECT_EQ(served_clipboard_data(ServedFormat::gnome_copied_files, none), "cut");

    // Path bytes are not assumed to be text: each byte of a name is encoded on its own, and
    // the plain-text form shows a broken sequence as the replacement character.
    EXPECT_EQ(percent_encode_path("/home/nutzer/Mein Bericht.pdf"), "/home/nutzer/Mein%20Bericht.pdf");
    // The two bytes of the umlaut become %C3%A4. A hash or question mark left as it is would end
    // the path part of the URI, and a bare percent sign would read as an escape.
    EXPECT_EQ(percent_encode_path("/m/\xC3\xA4#%?\n!$&'()*+,-.:=@_~"), "/m/%C3%A4%23%25%3F%0A!$&'()*+,-.:=@_~");
    EXPECT_EQ(served_clipboard_data(ServedFormat::text, ClipboardContent{{"/b\xFFx"}, false}), "/b\xEF\xBF\xBDx");
}

TEST(ClipboardFormats, AtomsFromBytesIgnoreARemainder) {
    const std::uint32_t atoms[] = {7, 300};
    std::string bytes(reinterpret_cast<const char*>(atoms), sizeof atoms);
    // Atoms are 4 bytes each in the machine's own byte order, so 8 bytes and 2 stray ones give two
    // atoms, and the 3 bytes below give none.
    EXPECT_EQ(atoms_from_bytes(bytes + "ab"), (std::vector<std::uint32_t>{7, 300}));
    EXPECT_TRUE(atoms_from_bytes("abc").empty());
    EXPECT_TRUE(atom_list_contains(atoms_from_bytes(bytes), 300));
    EXPECT_FALSE(atom_list_contains(atoms_from_bytes(bytes), 8));
}

TEST(ClipboardFormats, CopiedFilesLists) {
    struct Case {
        std::string data;
        // None means that the whole list must be rejected; cut is compared only for lists that
        // decode.
        std::optional<std::vector<fs::path>> paths;
        bool cut = false;
    };
    // Blanks and an empty line before the verb are tolerated, entries that are not local files are
    // skipped, and a NUL ends the list. The verb is case-sensitive, and a list left without any
    // file is rejected. The s suffix keeps the bytes behind the NUL in the test data; a plain
    // literal would be cut off there.
    const std::vector<Case> cases = {
        {"cut\nfile:///home/nutzer/a.txt\nfile:///home/nutzer/b%20c.txt", {{"/home/nutzer/a.txt", "/home/nutzer/b c.txt"}}, true},
        {"\n  copy \r\nfile:///x\r\n\r\nhttps://example.org/\nfile:///y\n", {{"/x", "/y"}}, false},
        {"copy\nfile:///x\0file:///after-nul"s, {{"/x"}}, false},
        {"Cut\nfile:///x", std::nullopt, false},
        {"move\nfile:///x", std::nullopt, false},
        {"copy\nhttps://example.org/", std::nullopt, false},
        {"copy", std::nullopt, false},
        {"", std::nullopt, false},
    };
    for (const auto& c : cases) {
        const auto files = decode_copied_files_list(c.data);
        // Must stop the test on a mismatch, because *c.paths is read below once files has a value.
        ASSERT_EQ(files.has_value(), c.paths.has_value()) << c.data;
        if (!files) continue;
        EXPECT_EQ(files->paths, *c.paths) << c.data;
        EXPECT_EQ(files->cut, c.cut) << c.data;
    }
}

// Writes each UTF-16 unit with its low byte first, so U+00E4 becomes the bytes E4 00.
std::string clipboard_test_utf16(std::u16string_view text) {
    std::string bytes;
    for (const char16_t unit : text) {
        bytes += static_cast<char>(unit & 0xFF);
        bytes += static_cast<char>(unit >> 8);
    }
    return bytes;
}

TEST(ClipboardFormats, PastedAndDroppedContent) {
    struct Case {
        std::string type;
        std::string data;
        std::vector<fs::path> paths;
        std::optional<std::string> link;
        std::optional<std::string> title;
    };
    const std::string long_line(9000, 'a');
    const std::vector<Case> cases = {
        // File lists, with comment lines and names that need decoding.
        {"text/uri-list", "file:///x\r\n# a comment\r\nfile:///y\r\n", {"/x", "/y"}, std::nullopt, std::nullopt},
        {"text/uri-list", "file:///m/%C3%A4%20%23%25\r\nfile://localhost/m/b\r\nhttps://example.org/\r\n", {"/m/ä #%", "/m/b"}, std::nullopt, std::nullopt},
        {"text/uri-list", "file://otherhost/m/b\r\nfile:///m/%00nul\r\n", {}, std::nullopt, std::nullopt},
        // A folder written with a closing "/" is the folder by its name.
        {"text/uri-list", "file:///m/Mappe/\r\nfile:///m/b//\r\nfile:///\r\n", {"/m/Mappe", "/m/b", "/"}, std::nullopt, std::nullopt},
        {"text/plain", "/home/nutzer/Notizen/", {"/home/nutzer/Notizen"}, std::nullopt, std::nullopt},
        {"text/uri-list", "https://example.org/a\r\nhttps://example.org/b\r\n", {}, "https://example.org/a", std::nullopt},
        // Plain text: the first line counts, a path is a file, the next line a title.
        {"text/plain", "  /home/nutzer/Notizen  \n", {"/home/nutzer/Notizen"}, std::nullopt, std::nullopt},
        {"text/plain", "\n https://example.org/x?q=1 \nBeispiel\nmore", {}, "https://example.org/x?q=1", "Beispiel"},
        {"text/plain", "https://example.org/\0/etc/passwd"s, {}, "https://example.org/", std::nullopt},
        // Signs a browser or an editor leaves as they are; the written link encodes them.
        {"text/uri-list", "https://example.org/css?family=Roboto|Open+Sans\r\n", {}, "https://example.org/css?family=Roboto|Open+Sans", std::nullopt},
        {"text/plain", "https://example.org/mein dokument.pdf", {}, "https://example.org/mein dokument.pdf", std::nullopt},
        {"text/plain", "https://example.org/{a}^b", {}, "https://example.org/{a}^b", std::nullopt},
        {"text/plain", "https://exa mple.org/", {}, std::nullopt, std::nullopt},
        {"text/plain", "hello world", {}, std::nullopt, std::nullopt},
        {"text/plain", "javascript:alert(1)", {}, std::nullopt, std::nullopt},
        {"text/plain", "ftp://example.org/f", {}, std::nullopt, std::nullopt},
        {"text/plain", "https://", {}, std::nullopt, std::nullopt},
        {"text/plain", "https://exa\u200Bmple.org/", {}, std::nullopt, std::nullopt},
        {"text/plain", "https://example.org/\x01", {}, std::nullopt, std::nullopt},
        {"text/plain", "https://example.org/" + long_line, {}, std::nullopt, std::nullopt},
        {"text/plain", long_line, {}, std::nullopt, std::nullopt},
        {"text/plain", "", {}, std::nullopt, std::nullopt},
        // UTF-16 link and title from browsers; an odd last byte is dropped.
        {"text/x-moz-url", clipboard_test_utf16(u"https://example.org/ä\nSeite") + "x", {}, "https://example.org/ä", "Seite"},
        {"text/x-moz-url", clipboard_test_utf16(u"file:///m/a"), {"/m/a"}, std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        const auto content = parse_clipboard_content(c.type, c.data);
        // Content with neither a file nor a link must come back as none, not as an empty value.
        const bool expected = !c.paths.empty() || c.link;
        // The message is cut to 60 bytes because some cases carry thousands.
        ASSERT_EQ(content.has_value(), expected) << c.type << ": " << c.data.substr(0, 60);
        if (!content) continue;
        EXPECT_EQ(content->paths, c.paths) << c.data;
        EXPECT_EQ(content->web_link, c.link) << c.data;
        EXPECT_EQ(content->title, c.title) << c.data;
    }
}

// The selection tests run on a display of their own: the clipboard is one per display.
class X11Clipboard : public ::testing::Test {
protected:
    void SetUp() override {
        if (!test::have_program("xclip")) GTEST_SKIP() << "xclip missing (scripts/setup installs it)";
        display_ = test::clipboard_test_display();
        if (!display_) GTEST_SKIP() << "no Xvfb for a display of the test's own";
        // A failed assertion in SetUp keeps the test body from running, as the skips above do, so
        // tests may rely on display_ and a running service.
        ASSERT_TRUE(clipboard_service_running());
    }

    test::ShellRun xclip_out(const std::string& target) const {
        // xclip waits for the owner's answer without end; an owner that never answers fails the read.
        return test::run_shell("DISPLAY=" + display_->name() + " timeout 20 xclip -o -selection clipboard -t " +
                               test::shell_quoted(target) + " 2>/dev/null");
    }

    static bool another_owner(std::optional<std::uint32_t> own) { return test::wait_for_other_clipboard_owner(own); }
    // Takes the clipboard first, so that the returned window is this program's own. Call it before
    // starting another owner: another_owner waits for a window different from this one, and an
    // owner left from earlier could otherwise pass for the new one.
    static std::optional<std::uint32_t> own_owner() {
        put_files_on_clipboard({"/placeholder"}, false);
        return selection_owner_window();
    }

    // Not owned by the fixture, which only borrows it from clipboard_test_display.
    const test::OwnDisplay* display_ = nullptr;
    test::TempDir dir_;
};

TEST_F(X11Clipboard, ProgramsReadTheCopiedFiles) {
    ASSERT_TRUE(put_files_on_clipboard({"/a b", "/c"}, false));
    EXPECT_EQ(xclip_out("text/uri-list").output, "file:///a%20b\r\nfile:///c\r\n");
    EXPECT_EQ(xclip_out("x-special/gnome-copied-files").output, "copy\nfile:///a%20b\nfile:///c");
    EXPECT_EQ(xclip_out("UTF8_STRING").output, "/a b\n/c");
    EXPECT_EQ(xclip_out("text/plain;charset=utf-8").output, "/a b\n/c");
    // The KDE target is missing from this list because the content is a copy, and asking for it
    // regardless is refused below.
    EXPECT_EQ(xclip_out("TARGETS").output,
              "TARGETS\nx-special/gnome-copied-files\ntext/uri-list\nUTF8_STRING\ntext/plain;charset=utf-8\n");
    EXPECT_NE(xclip_out("application/x-kde-cutselection").status, 0) << "a copy is no cut";
    EXPECT_NE(xclip_out("image/png").status, 0);

    // Our own content is read back without asking the server for it.
    auto files = read_clipboard_files();
    ASSERT_TRUE(files);
    EXPECT_EQ(files->paths, (std::vector<fs::path>{"/a b", "/c"}));
    EXPECT_FALSE(files->cut);
    // Reading our own content reports the owner window just as reading another program's does.
    EXPECT_EQ(files->owner_window, selection_owner_window());

    // A second put replaces the first content, and as a cut it adds the KDE target.
    ASSERT_TRUE(put_files_on_clipboard({"/x"}, true));
    EXPECT_EQ(xclip_out("application/x-kde-cutselection").output, "1");
    EXPECT_EQ(xclip_out("x-special/gnome-copied-files").output, "cut\nfile:///x");
    EXPECT_NE(xclip_out("TARGETS").output.find("application/x-kde-cutselection"), std::string::npos);
    files = read_clipboard_files();
    ASSERT_TRUE(files);
    EXPECT_TRUE(files->cut);
}

TEST_F(X11Clipboard, ContentTooLargeForOneRequestIsRefused) {
    // Beyond the largest request the server takes: refused rather than sent in pieces.
    ASSERT_TRUE(put_files_on_clipboard({"/" + std::string(20 * 1024 * 1024, 'a')}, false));
    // The put succeeds because data is only sent once a program asks for it; the refusal shows up
    // here, as a failed read.
    EXPECT_NE(xclip_out("text/uri-list").status, 0);
}

TEST_F(X11Clipboard, ReadsWhatOtherProgramsOffer) {
    struct Case {
        std::string target;
        std::string data;
        std::optional<std::vector<fs::path>> paths;
        bool cut = false;
        std::optional<std::string> text = std::nullopt;  // what a read takes as text instead
    };
    // Each case offers one format, so the result shows what that format alone yields. A web link
    // or a list with a wrong verb gives neither files nor text. In the STRING case the single
    // Latin-1 byte FC has to arrive as the two UTF-8 bytes C3 BC.
    const std::vector<Case> cases = {
        {"text/uri-list", "file:///x\r\n# note\r\nfile:///y%20z\r\n", {{"/x", "/y z"}}, false},
        {"x-special/gnome-copied-files", "cut\nfile:///home/nutzer/a.txt\nfile:///home/nutzer/b%20c.txt",
         {{"/home/nutzer/a.txt", "/home/nutzer/b c.txt"}}, true},
        {"x-special/gnome-copied-files", "Cut\nfile:///x", std::nullopt, false},
        // MATE's file manager names the same list its own way.
        {"x-special/mate-copied-files", "cut\nfile:///x\nfile:///y%20z", {{"/x", "/y z"}}, true},
        {"text/uri-list", "https://example.org/\r\n", std::nullopt, false},
        // Text alone is nothing to paste, even when it names a file; it is the text.
        {"UTF8_STRING", "/home/nutzer/Notizen", std::nullopt, false, "/home/nutzer/Notizen"},
        {"text/plain;charset=utf-8", "Grüße", std::nullopt, false, "Grüße"},
        // As a text field takes them: plain text as UTF-8, STRING as Latin-1.
        {"text/plain", "Notiz", std::nullopt, false, "Notiz"},
        {"STRING", "M\xFCller", std::nullopt, false, "Müller"},
    };
    for (const auto& c : cases) {
        const auto file = dir_.path() / "data";
        test::write_file(file, c.data);
        // The order matters: take the clipboard, start the other owner, wait for the change.
        // Reading earlier could return our own placeholder.
        const auto own = own_owner();
        // Declared inside the loop so that it lives through the read and ends before the next turn
        // takes the clipboard back.
        test::XclipOwner owner(display_->name(), file, c.target);
        ASSERT_TRUE(another_owner(own)) << c.target;
        const ClipboardRead read = read_clipboard();
        // Compared before the files, because the continue below leaves the turn for cases without
        // any.
        EXPECT_EQ(read.text, c.text) << c.target << ": " << c.data;
        const auto& files = read.files;
        ASSERT_EQ(files.has_value(), c.paths.has_value()) << c.target << ": " << c.data;
        if (!files) continue;
        EXPECT_EQ(files->paths, *c.paths) << c.data;
        EXPECT_EQ(files->cut, c.cut) << c.data;
        EXPECT_EQ(files->owner_window, selection_owner_window());
    }
}

TEST_F(X11Clipboard, ALongListSentInPiecesIsReadWhole) {
    // Thousands of files: file managers, and xclip here, hand such a list over in INCR pieces.
    std::string list = "cut";
    std::vector<fs::path> paths;
    for (int i = 0; i < 20000; ++i) {
        paths.emplace_back("/home/nutzer/Fotos/Urlaub am Meer/Bild " + std::to_string(i) + ".jpg");
        // Paths and list grow side by side, one with plain blanks and the other with %20. The
        // 20000 entries add up to about 1.2 million bytes.
        list += "\nfile:///home/nutzer/Fotos/Urlaub%20am%20Meer/Bild%20" + std::to_string(i) + ".jpg";
    }
    const auto file = dir_.path() / "list";
    test::write_file(file, list);
    const auto own = own_owner();
    test::XclipOwner owner(display_->name(), file, "x-special/gnome-copied-files");
    ASSERT_TRUE(another_owner(own));
    const auto files = read_clipboard_files();
    ASSERT_TRUE(files) << list.size() << " bytes";
    // Compares number, order and names, so a lost, doubled or swapped piece shows.
    EXPECT_EQ(files->paths, paths);
    EXPECT_TRUE(files->cut);
}

TEST_F(X11Clipboard, AnOwnerThatNeverAnswersGivesNothing) {
    // Puts content of our own first, so that a read falling back on it instead of the new owner
    // would return /kept and fail the test.
    put_files_on_clipboard({"/kept"}, false);
    test::SilentClipboardOwner silent(display_->name());
    ASSERT_TRUE(silent.owns());
    EXPECT_EQ(selection_owner_window(), silent.window());
    EXPECT_FALSE(read_clipboard_files());
    // The missed answer must not leave anything behind that a later read takes for a result.
    EXPECT_FALSE(read_clipboard_files()) << "a second read after the missed answer";
}

// Asks CLIPBOARD for several targets in one MULTIPLE request, as the clipboard managers of
// GNOME and Xfce save a program's content: each target's data, or none for a refused one.
std::vector<std::optional<std::string>> multiple_request(const std::string& display,
                                                         const std::vector<std::string>& targets) {
    // One slot per target, all empty at first. The early returns hand this back, so a failed
    // connection or a missing answer looks the same as every target being refused.
    std::vector<std::optional<std::string>> got(targets.size());
    int screen_number = 0;
    xcb_connection_t* c = xcb_connect(display.c_str(), &screen_number);
    // xcb_connect returns an object even when connecting fails, and that one must be disconnected
    // too, so it is held before the error check.
    const std::unique_ptr<xcb_connection_t, decltype(&xcb_disconnect)> held(c, &xcb_disconnect);
    if (xcb_connection_has_error(c)) return got;
    // Creates the atom if the server does not know the name yet, and waits for the reply. No reply
    // gives XCB_ATOM_NONE.
    auto atom = [c](const std::string& name) {
        std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> reply(
            xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, static_cast<std::uint16_t>(name.size()), name.c_str()),
                                  nullptr),
            &std::free);
        return reply ? reply->atom : std::uint32_t{XCB_ATOM_NONE};
    };
    const std::uint32_t window = xcb_generate_id(c);
    // The window is not mapped; it serves as the address for the answer and as the place for the
    // properties.
    xcb_create_window(c, XCB_COPY_FROM_PARENT, window, xcb_setup_roots_iterator(xcb_get_setup(c)).data->root, 0, 0, 1,
                      1, 0, XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, 0, nullptr);
    // Target and property alternate: target i is at 2 * i and the property for its data at 2 * i +
    // 1. Each target gets its own property so that the answers do not overwrite each other.
    std::vector<std::uint32_t> pairs;
    for (std::size_t i = 0; i < targets.size(); ++i) {
        pairs.push_back(atom(targets[i]));
        pairs.push_back(atom("KVN_TEST_PART_" + std::to_string(i)));
    }
    const std::uint32_t list = atom("KVN_TEST_MULTIPLE");
    // MULTIPLE takes its list from the property named in the request, so the list must be stored
    // before the conversion is asked for. The length counts 32-bit values, not bytes.
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, list, atom("ATOM_PAIR"), 32,
                        static_cast<std::uint32_t>(pairs.size()), pairs.data());
    xcb_convert_selection(c, window, atom("CLIPBOARD"), atom("MULTIPLE"), list, XCB_CURRENT_TIME);
    // Requests wait in xcb's buffer, and polling for events does not send them; without the flush
    // the loop could run to its deadline unanswered.
    xcb_flush(c);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    bool answered = false;
    // Polls instead of blocking, so that an owner that does not answer ends the wait after 20
    // seconds.
    while (!answered && std::chrono::steady_clock::now() < deadline) {
        xcb_generic_event_t* event = xcb_poll_for_event(c);
        if (!event) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            continue;
        }
        // The mask drops the top bit, which is set on events that another client sent, as a
        // selection's owner does here. An answer refusing the whole request names no property,
        // does not match, and leads to the empty result at the deadline.
        answered = (event->response_type & 0x7f) == XCB_SELECTION_NOTIFY &&
                   reinterpret_cast<xcb_selection_notify_event_t*>(event)->property == list;
        std::free(event);
    }
    if (!answered) return got;
    // Reads a whole property of any type and leaves it in place. A missing property and a missing
    // reply both give an empty string.
    auto property = [c, window](std::uint32_t name) {
        std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)> reply(
            xcb_get_property_reply(c, xcb_get_property(c, 0, window, name, XCB_GET_PROPERTY_TYPE_ANY, 0, 0xFFFFFFFFu),
                                   nullptr),
            &std::free);
        return reply ? std::string(static_cast<const char*>(xcb_get_property_value(reply.get())),
                                   static_cast<std::size_t>(xcb_get_property_value_length(reply.get())))
                     : std::string();
    };
    // The owner marks refused targets in the list itself by setting their property to none, so the
    // list is read back.
    const std::string told = property(list);
    // The size must match before the bytes are copied over pairs: four targets make eight atoms,
    // so 32 bytes.
    if (told.size() != pairs.size() * 4) return got;
    std::memcpy(pairs.data(), told.data(), told.size());
    for (std::size_t i = 0; i < targets.size(); ++i) {
        // A target that was answered with no bytes gives an empty string here, unlike a refused
        // one, which stays none.
        if (pairs[2 * i + 1] != XCB_ATOM_NONE) got[i] = property(pairs[2 * i + 1]);
    }
    return got;
}

TEST_F(X11Clipboard, SeveralTargetsAtOnce) {
    // A cut, so that the KDE target has data as well.
    ASSERT_TRUE(put_files_on_clipboard({"/a b", "/c"}, true));
    const auto got = multiple_request(display_->name(), {"text/uri-list", "image/png", "x-special/gnome-copied-files",
                                                         "application/x-kde-cutselection"});
    // Guards the indexing below.
    ASSERT_EQ(got.size(), 4u);
    EXPECT_EQ(got[0], "file:///a%20b\r\nfile:///c\r\n");
    // The refusal must not stop the request: the two targets after it are still answered.
    EXPECT_EQ(got[1], std::nullopt) << "a target the content does not give is marked refused";
    EXPECT_EQ(got[2], "cut\nfile:///a%20b\nfile:///c");
    EXPECT_EQ(got[3], "1");
    ASSERT_TRUE(put_files_on_clipboard({"/x"}, false));
    // The refused target comes first this time, and the one behind it is still served.
    EXPECT_EQ(multiple_request(display_->name(), {"application/x-kde-cutselection", "UTF8_STRING"}),
              (std::vector<std::optional<std::string>>{std::nullopt, "/x"}));
}

TEST_F(X11Clipboard, AManagerThatNeverAnswersHoldsTheEndOnlyToItsDeadline) {
    ASSERT_TRUE(put_files_on_clipboard({"/bleibt"}, false));
    // Takes the manager's selection and not CLIPBOARD, so this program stays the owner of its
    // content.
    test::SilentClipboardOwner manager(display_->name(), "CLIPBOARD_MANAGER");
    ASSERT_TRUE(manager.owns());
    // The deadline is a point in time, not a duration. The manager gives no answer, so a call that
    // waited for one without end would hang the test here.
    hand_clipboard_to_manager(std::chrono::steady_clock::now() + std::chrono::milliseconds(200));
    EXPECT_EQ(xclip_out("text/uri-list").output, "file:///bleibt\r\n") << "the program still serves its content";
}

}  // namespace
}  // namespace kvn
