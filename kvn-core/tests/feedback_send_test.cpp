/*
 * Checks the feedback bodies, the log tail, the sending of one payload to two places and the
 * support mail link. The FeedbackRequest cases call the builders with fixed inputs and compare
 * exact text, or read it back with Python. The FeedbackSending cases point both targets at a local
 * HTTPS site and look at the posts it received, website first and envelope second. That list of
 * posts grows for the whole of a test, so a second send must be counted from what was there
 * before.
 */
#include "feedback/feedback_send.h"

#include <gtest/gtest.h>

#include "envelope_check.h"
#include "feedback/support_mail.h"
#include "https_site.h"
#include "report/report_scrub.h"
#include "test_support.h"
#include "text/base64.h"

namespace kvn {
namespace {

namespace fs = std::filesystem;
using test::read_file;
using test::TempDir;
using test::write_file;

// A fixed system keeps the expected bodies independent of the machine the tests run on.
const OsRelease debian{"Debian GNU/Linux", "12"};

// Prints one member of a JSON text with Python's json module.
std::string json_member(const std::string& json, const std::string& member) {
    // The member is pasted behind the loaded value as Python code, so it is a call such as
    // get("log"). It must hold no single quote, as the whole program stands in single quotes for
    // the shell.
    TempDir dir("kvn-json");
    write_file(dir / "in.json", json);
    const std::string command = "python3 -c 'import json,sys; v=json.load(open(sys.argv[1]))." + member +
                                "; print(v if isinstance(v, str) else json.dumps(v), end=\"\")' '" +
                                (dir / "in.json").string() + "' > '" + (dir / "out").string() + "' 2>&1";
    // Errors go into the same file as the output, so a failed parse returns Python's own message.
    // Values other than strings pass through json.dumps, which puts a blank after each comma where
    // the body has none.
    return std::system(command.c_str()) == 0 ? read_file(dir / "out") : "<invalid: " + read_file(dir / "out") + ">";
}

// An empty log and an empty picture list leave their keys out of the body, while an empty text or
// address stays as an empty string.
TEST(FeedbackRequest, ExactBodies) {
    FeedbackPayload payload;
    payload.message = "Im Menü /home/anna/Notizen fehlt was";
    payload.address = "  anna@example.org ";
    payload.language = "de";
    // The home folder passed in becomes ~ within the text, and the blanks around the address are
    // gone.
    EXPECT_EQ(feedback_request_body(payload, "", "/home/anna", debian),
              R"({"app":"kvn","text":"Im Menü ~/Notizen fehlt was","kontakt":"anna@example.org","version":"KVN 3.2.8",)"
              R"("system":"Debian GNU/Linux 12 x86_64","sprache":"de"})");
    payload.message = "";
    payload.address = "";
    // Pictures are raw bytes and 0x89 alone is not UTF-8, so they travel as base64: four bytes
    // give iVBORw== and two give YWI=.
    payload.pictures = {std::string("\x89PNG", 4), "ab"};
    const std::string body = feedback_request_body(payload, "Zeile \"1\"\n", std::nullopt, debian);
    EXPECT_TRUE(body.starts_with(R"({"app":"kvn","text":"","kontakt":"",)")) << body;
    EXPECT_TRUE(body.ends_with(R"("sprache":"de","log":"Zeile \"1\"\n","bilder":["iVBORw==","YWI="]})")) << body;
    EXPECT_EQ(json_member(body, "get(\"bilder\")"), R"(["iVBORw==", "YWI="])");
}

TEST(FeedbackRequest, TheCopyAsAnEnvelope) {
    FeedbackPayload payload;
    payload.message = "Danke";
    payload.address = "a@b.example ";
    const auto endpoint = parse_report_endpoint("https://k@reports.example/9");
    // The id and the time are passed in as text, which makes the whole envelope predictable. The
    // time stands in the event unquoted, as a number with its three decimals.
    const std::string plain = feedback_envelope(payload, "", std::nullopt, debian, *endpoint,
                                                "0123456789abcdef0123456789abcdef", "12.500");
    const std::string event =
        R"({"event_id":"0123456789abcdef0123456789abcdef","timestamp":12.500,"platform":"native","level":"info",)"
        R"("release":"korvelin@3.2.8","environment":"release","contexts":{"os":{"name":"Debian GNU/Linux",)"
        R"("version":"12"},"device":{"arch":"x86_64"},"feedback":{"message":"Danke","contact_email":"a@b.example",)"
        R"("source":"app"}}})";
    EXPECT_EQ(plain, R"({"event_id":"0123456789abcdef0123456789abcdef","dsn":"https://k@reports.example/9"})" "\n"
                     R"({"type":"feedback","length":)" + std::to_string(event.size()) + "}\n" + event + "\n");
    // A log adds a second item behind the event. Its length counts bytes: "Zeile " is 6, the ä is
    // 2 and the newline 1, so 9. The envelope's own newline follows that of the log.
    const std::string with_log = feedback_envelope(payload, "Zeile ä\n", std::nullopt, debian, *endpoint, "ab", "1.000");
    EXPECT_TRUE(with_log.ends_with(R"({"type":"attachment","length":9,"filename":"Korvelin.log","content_type":"text/plain"})"
                                   "\nZeile ä\n\n"))
        << with_log;
}

TEST(FeedbackRequest, TheLogTail) {
    TempDir dir;
    std::string short_log, long_log;
    for (int i = 1; i <= 150; ++i) short_log += "Zeile " + std::to_string(i) + "\n";
    for (int i = 1; i <= 1000; ++i) long_log += "Zeile " + std::to_string(i) + "\n";
    // Blank lines at the end are dropped together with the last newline, so the expected text is
    // one character shorter than the 150 lines written.
    write_file(dir / "short.log", short_log + "  \n\n");
    write_file(dir / "long.log", long_log);
    EXPECT_EQ(read_log_tail(dir / "short.log"), short_log.substr(0, short_log.size() - 1));
    const std::string tail = read_log_tail(dir / "long.log");
    // Of 1000 lines the last 200 stay, 801 to 1000; the short log lies below that limit and comes
    // back whole.
    EXPECT_TRUE(tail.starts_with("Zeile 801\n")) << tail.substr(0, 20);
    EXPECT_TRUE(tail.ends_with("Zeile 1000"));
    EXPECT_EQ(read_log_tail(dir / "missing.log"), "");
}

class FeedbackSending : public testing::Test {
protected:
    void SetUp() override {
        // A fatal failure in SetUp keeps the test body from running, so no test posts to a site
        // that is not there.
        ASSERT_TRUE(site_.running()) << "the local HTTPS site did not start";
        targets_.request_url = site_.url("/konto/rueckmeldung/senden.php");
        targets_.reports = parse_report_endpoint(site_.report_address(5));
        payload_.message = "Bitte mehr Farben";
        payload_.address = "leser@example.org";
        payload_.language = "de";
        payload_.pictures = {"PNGDATA"};
        payload_.copy_to_reports = true;
    }
    TempDir dir_{"kvn-feedback"};
    // Built from the folder, so it must be declared after it; members are destroyed in reverse
    // order, which ends the site before its folder goes.
    test::HttpsSite site_{dir_.path()};
    FeedbackTargets targets_;
    FeedbackPayload payload_;
};

TEST_F(FeedbackSending, OutcomesOfTheTwoPosts) {
    // The statuses answer the website and then the copy. One success is enough for sent. A website
    // failure is then kept in website_error and a failed copy only reaches the log; when nothing
    // arrived, error holds the reasons.
    const struct {
        std::vector<int> statuses;
        bool copy_to_reports;
        bool sent;
        std::optional<std::string> website_error;
        std::string error;
        std::size_t posts;
        const char* logged;
    } cases[] = {
        {{200, 200}, true, true, std::nullopt, "", 2, nullptr},
        {{500, 200}, true, true, "HTTP 500", "", 2, nullptr},
        {{200, 503}, true, true, std::nullopt, "", 2, "Feedback an Sentry nicht gesendet: HTTP 503"},
        {{500, 503}, true, false, std::nullopt, "HTTP 500; Sentry: HTTP 503", 2, nullptr},
        // Error reports off: the copy is never sent.
        {{500}, false, false, std::nullopt, "HTTP 500", 1, nullptr},
        {{200}, false, true, std::nullopt, "", 1, nullptr},
    };
    std::size_t seen = 0;
    for (const auto& c : cases) {
        // Answers are counted from the site's first post, so one entry for each earlier post goes
        // in front. In the third case four posts are behind it, and its 200 and 503 stand at
        // places 4 and 5.
        std::vector<int> statuses(seen, 200);
        statuses.insert(statuses.end(), c.statuses.begin(), c.statuses.end());
        site_.answer_posts(statuses);
        payload_.copy_to_reports = c.copy_to_reports;
        FeedbackOutcome outcome;
        const std::string log = test::logged([&] { outcome = send_feedback(payload_, targets_); });
        EXPECT_EQ(outcome.sent, c.sent);
        EXPECT_EQ(outcome.website_error, c.website_error);
        EXPECT_EQ(outcome.error, c.error);
        EXPECT_EQ(site_.posts().size(), seen + c.posts);
        if (c.logged) {
            EXPECT_NE(log.find(c.logged), std::string::npos) << log;
        }
        seen = site_.posts().size();
    }
    // The first two posts belong to the first case, in which both targets answered 200.
    const auto posts = site_.posts();
    EXPECT_EQ(posts[0].path, "/konto/rueckmeldung/senden.php");
    EXPECT_EQ(posts[0].headers.at("content-type"), "application/json");
    EXPECT_EQ(json_member(posts[0].body, "get(\"bilder\")"), R"(["UE5HREFUQQ=="])");
    EXPECT_EQ(posts[1].path, "/api/5/envelope/");
    EXPECT_EQ(test::envelope_field(posts[1].body, "contexts.feedback.message"), "Bitte mehr Farben");
    EXPECT_EQ(posts[1].body.find("UE5HREFUQQ"), std::string::npos) << "pictures never go in the copy";
}

TEST_F(FeedbackSending, TheLogIsScrubbedAndTheSameInBoth) {
    write_file(dir_ / "Korvelin.log", "Menüordner: /home/leser/Menü\nMail an x.y@example.net\n");
    payload_.log_file = dir_ / "Korvelin.log";
    // send_feedback is given no home folder, so the variable has to name the one written in the
    // log for ~ to appear.
    test::ScopedEnv home("HOME", "/home/leser");
    const FeedbackOutcome outcome = send_feedback(payload_, targets_);
    ASSERT_TRUE(outcome.sent) << outcome.error;
    const auto posts = site_.posts();
    ASSERT_EQ(posts.size(), 2u);
    const std::string scrubbed = "Menüordner: ~/Menü\nMail an <mail>";
    EXPECT_EQ(json_member(posts[0].body, "get(\"log\")"), scrubbed);
    EXPECT_TRUE(posts[1].body.ends_with("\n" + scrubbed + "\n")) << posts[1].body;
    EXPECT_EQ(posts[1].body.find("/home/leser"), std::string::npos);

    // Without a site the build would take, the copy is all that can arrive.
    targets_.request_url.reset();
    // Nothing can be posted to the website now, yet the outcome counts as sent, and website_error
    // tells why that half is missing.
    const FeedbackOutcome copy_only = send_feedback(payload_, targets_);
    EXPECT_TRUE(copy_only.sent);
    EXPECT_EQ(copy_only.website_error, "keine https-Adresse für Rückmeldungen");
}

TEST(SupportMail, LinkAndBody) {
    // Each question is followed by three line ends, which leaves two empty lines for the answer.
    // The version's trailing blank must not show up in the last line.
    const std::vector<std::string> questions{"Was ist passiert?", "Wie lässt es sich nachstellen?", "Drei", "Vier"};
    const std::string link = support_mail_link("support@korvelin.example", questions, OsRelease{"Ubuntu", "24.04 "});
    EXPECT_TRUE(link.starts_with("mailto:support@korvelin.example?subject=Korvelin%203.2.8&body=Was%20ist%20passiert%3F"
                                 "%0D%0A%0D%0A%0D%0AWie%20l%C3%A4sst"))
        << link;
    EXPECT_TRUE(link.ends_with("Vier%0D%0A%0D%0A%0D%0A--%0D%0AKorvelin%203.2.8%0D%0AUbuntu%2024.04%20x86_64%0D%0A")) << link;
    // A newline becomes the CR LF pair that mail links use, and the characters that need no
    // escaping in a URL pass unchanged.
    EXPECT_EQ(mail_link_encode("a b\n"), "a%20b%0D%0A");
    EXPECT_EQ(mail_link_encode("-._~Az09"), "-._~Az09");
}

}  // namespace
}  // namespace kvn
