#include "report/report_scrub.h"

#include <gtest/gtest.h>

#include <cstdio>

#include "report/report_event.h"
#include "test_support.h"

namespace kvn {
namespace {

using test::read_file;
using test::TempDir;
using test::write_file;

using Home = std::optional<std::string>;

TEST(ReportScrub, Table) {
    const struct {
        const char* text;
        Home home;
        Home host;
        const char* scrubbed;
    } cases[] = {
        {"/home/alice/x and /HOME/Bob/y", "/home/alice", {}, "~/x and ~/y"},
        {"/opt/work/a but /opt/workshop", "/opt/work/", {}, "~/a but /opt/workshop"},
        {"user alice, host pcname.local", "/home/alice", "pcname", "user <user>, host <pc>.local"},
        {"alice2 and xalice and ALICE", "/home/alice", {}, "alice2 and xalice and <user>"},
        {"write to a.b+c@mail.example.com.", {}, {}, "write to <mail>."},
        {"a%40b.example.org and x@localhost and @example.com", {}, {}, "<mail> and x@localhost and @example.com"},
        {"x@.example.com y@example", {}, {}, "x@.example.com y@example"},
        {"/home/John Smith/file", {}, {}, "~/file"},
        {"at /home/John Smith", {}, {}, "at ~ Smith"},
        {"/home/John Smith: gone", {}, {}, "~ Smith: gone"},
        {"/home/John Smith: gone", "/home/John Smith", {}, "~: gone"},
        {"/home/O'Brien/a and /home/O'", {}, {}, "~/a and ~'"},
        {"C:\\Users\\Bob\\AppData and D:/users//eve", {}, {}, "~\\AppData and ~"},
        {"\"C:\\\\Work\\\\bob\\\\x\" C:\\Work\\bob\\y", "C:\\Work\\bob", {}, "\"~\\\\x\" ~\\y"},
        {"/home/al/x al", "/home/al", {}, "~/x al"},
        {"box anna annabox", "/home/anna", "annabox", "box <user> <pc>"},
        {"pc ab", {}, "ab", "pc ab"},
        {"/home//\n", {}, {}, "/home//\n"},
        {"ünïcödé /home/jürgen/ä jürgen", "/home/jürgen", {}, "ünïcödé ~/ä <user>"},
    };
    for (const auto& c : cases) EXPECT_EQ(scrub_report_text(c.text, c.home, c.host), c.scrubbed) << c.text;

    EXPECT_EQ(user_from_home("/home/alice/"), "alice");
    EXPECT_EQ(user_from_home("C:\\Users\\Bob"), "Bob");
    EXPECT_EQ(user_from_home("/root"), std::nullopt);
    EXPECT_EQ(mask_home_folders("mail me: a@b.example /home/x1z/q", std::nullopt), "mail me: a@b.example ~/q");
}

TEST(ReportScrub, TheLogTail) {
    std::string log;
    while (log.size() < 70'000) log += "Zeile " + std::to_string(log.size()) + " mit Inhalt\n";
    const std::string tail = scrub_log_tail(log, std::nullopt);
    EXPECT_LE(tail.size(), log_tail_max_bytes);
    EXPECT_TRUE(tail.starts_with("Zeile ")) << tail.substr(0, 30);
    EXPECT_TRUE(log.ends_with(tail));
    EXPECT_EQ(scrub_log_tail(std::string(log_tail_max_bytes, 'x'), std::nullopt).size(), log_tail_max_bytes);
    // Without a line break the window stays whole, from a character's start.
    std::string wide;
    while (wide.size() < 70'000) wide += "\xC3\xA4";
    const std::string cut = scrub_log_tail("x" + wide, std::nullopt);
    EXPECT_EQ(cut.size(), log_tail_max_bytes);
    EXPECT_EQ(cut.substr(0, 2), "\xC3\xA4");
    EXPECT_EQ(scrub_log_tail("a\xff" "b", std::nullopt), "a\xEF\xBF\xBD" "b");
}

// The same rules written as Python regular expressions; our scrub must agree with them on
// lines a report or a log really holds, and Python finds none of the user's details left.
constexpr std::string_view python_reference = R"PY(import json, re, sys
cases = json.load(open(sys.argv[1], encoding="utf-8"))
DELIM = re.escape("/\\ '\"[]():;|=,+*?<>@")
NAME = "[^\\x00-\\x1f\\x7f-\\x9f" + DELIM + "]"
ALNUM = r"[^\W_]"
FOLDER = re.compile(r"(?:[A-Za-z]:)?[/\\]+(?i:users|home)[/\\]+(?P<name>(?:" + NAME + "|(?<=" + ALNUM + ")[ '](?=" +
                    ALNUM + r"))+(?=[/\\\"])|" + NAME + "+)")
MAIL = re.compile(r"(?<![\w.%+-])[\w.%+-]+(?:@|%40)((?:" + ALNUM + "|-)(?:" + ALNUM + r"|[-.])*)")
LEFT_MAIL = re.compile(r"[\w.%+-]+(?:@|%40)[\w-]+\.[\w.-]*\w")

def user_of(home):
    parts = re.split(r"[/\\]", home.rstrip("/\\"))
    return parts[-1] if len(parts) >= 2 and parts[-2].lower() in ("home", "users") else None

def folders(text, user):
    out, at = "", 0
    while True:
        m = FOLDER.search(text, at)
        if not m: return out + text[at:]
        start, end = m.start("name"), m.end("name")
        if user and text[start:start + len(user)].lower() == user.lower():
            run = re.match(NAME + "*", text[start + len(user):]).group(0)
            end = max(end, start + len(user) + len(run))
        out += text[at:m.start()] + "~"
        at = end

def mail(m):
    domain = m.group(1).rstrip(".")
    if "." not in domain: return m.group(0)
    return "<mail>" + m.group(1)[len(domain):]

def word(w):
    return "(?<!" + ALNUM + ")" + re.escape(w) + "(?!" + ALNUM + ")"

def reference(text, home, host):
    user = user_of(home) if home else None
    if user is not None and len(user) < 3: user = None
    if home:
        trimmed = home.rstrip("/\\")
        if len(trimmed.encode()) >= 2 and user_of(trimmed) is None:
            text = re.sub("(?<!" + ALNUM + ")" + re.escape(trimmed) + "(?!" + NAME + ")", "~", text, flags=re.I)
    text = folders(text, user)
    names = [(w, p) for w, p in ((user, "<user>"), (host if host and len(host) >= 3 else None, "<pc>")) if w]
    names.sort(key=lambda n: -len(n[0].encode()))
    for w, placeholder in names:
        text = re.sub(word(w), placeholder, text, flags=re.I)
    return MAIL.sub(mail, text)

out = []
for c in cases:
    left = [s for s in (c["home"].rstrip("/"), c["user"], c["host"]) if s and re.search(word(s), c["ours"], re.I)]
    if LEFT_MAIL.search(c["ours"]): left.append("mail")
    out.append({"reference": reference(c["text"], c["home"], c["host"]), "left": left})
json.dump(out, open(sys.argv[2], "w", encoding="utf-8"), ensure_ascii=False)
)PY";

std::string json_text(const std::optional<std::string>& text) {
    return text ? json_string(*text) : "null";
}

TEST(ReportScrub, AgreesWithPythonAndLeavesNothingBehind) {
    struct Person {
        std::string home, user, host, mail;
    };
    const Person people[] = {{"/home/marlene", "marlene", "werkbank", "marlene.k@example.org"},
                             {"/home/Jo", "Jo", "laptop7", "jo@mail.example.net"},
                             {"/var/home/tobias/", "tobias", "tobias-pc", "t.o+bias@sub.example.de"}};
    const char* templates[] = {
        "Ordner /home/{user}/Dokumente nicht lesbar: Keine Berechtigung",
        "Menüordner:    {home}/Menü",
        "Link gespeichert: \"{home}/Links/Seite.url\"",
        "Verbunden mit {host}.local als {user}",
        "Rückmeldung von {mail} (Kontakt {mail}.)",
        "Datei C:\\Users\\{user}\\Desktop\\a.txt fehlt",
        "{user}@{host}:~$ korvelin --open {home}/x",
        "Thread level-load: {home}/Bilder/Ferien 2024/IMG_0001.JPG (3 MB)",
        "mailto:{mail}?subject=Frage",
        "Pfad /Users/{user}/Library/Preferences und /home/{user}",
        "{host} meldet: Laufwerk {home}/mnt/usb antwortet nicht",
        "Anmeldung %40 nicht: {user}%40{host}.example.com",
    };
    TempDir dir;
    std::string json = "[";
    std::vector<std::string> ours;
    for (const Person& p : people) {
        for (const char* pattern : templates) {
            std::string text = pattern;
            for (const auto& [key, value] : {std::pair<std::string, std::string>{"{home}", p.home}, {"{user}", p.user},
                                             {"{host}", p.host}, {"{mail}", p.mail}}) {
                for (auto at = text.find(key); at != std::string::npos; at = text.find(key, at + value.size())) {
                    text.replace(at, key.size(), value);
                }
            }
            ours.push_back(scrub_report_text(text, p.home, p.host));
            const bool user_counts = p.user.size() >= 3;
            json += std::string(json.size() > 1 ? "," : "") + "{\"text\":" + json_string(text) + ",\"home\":" +
                    json_string(p.home) + ",\"host\":" + json_string(p.host) + ",\"user\":" +
                    json_text(user_counts ? std::optional(p.user) : std::nullopt) + ",\"ours\":" + json_string(ours.back()) + "}";
        }
    }
    write_file(dir / "cases.json", json + "]");
    write_file(dir / "reference.py", python_reference);
    const std::string command = "python3 '" + (dir / "reference.py").string() + "' '" + (dir / "cases.json").string() +
                                "' '" + (dir / "out.json").string() + "'";
    ASSERT_EQ(std::system(command.c_str()), 0);
    const std::string out = read_file(dir / "out.json");
    // One result per case: {"reference": "...", "left": [...]}.
    std::size_t at = 0;
    for (const std::string& mine : ours) {
        const std::string key = "\"reference\": ";
        at = out.find(key, at);
        ASSERT_NE(at, std::string::npos);
        at += key.size();
        const std::string expected = json_string(mine);
        EXPECT_EQ(out.substr(at, expected.size()), expected) << mine;
        const auto left = out.find("\"left\": [", at);
        EXPECT_EQ(out.substr(left, 10), "\"left\": []") << mine;
        at = left;
    }
}

}  // namespace
}  // namespace kvn
