/*
 * Runs real child processes through the tool runner and real transfers against a local HTTPS site,
 * and checks results, error texts and limits. The RunTool tests use small shell scripts to force
 * what is hard to get from curl: too much output, full pipes, hangs and an ending program. The
 * CurlDownload tests build on that with downloads and posts over the site's own certificate. The
 * last tests cover the helpers around a transfer: quoting an address, the time limit, base64 and
 * hex, and which service addresses are accepted.
 */
#include "http/curl.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <cstdlib>
#include <thread>

#include "http/service_settings.h"
#include "https_site.h"
#include "text/base64.h"
#include "test_support.h"

namespace kvn {
namespace {

namespace fs = std::filesystem;
using test::HttpsSite;
using test::TempDir;

// Errors of such a run begin with "sh: ", the program's name, whatever the script calls inside.
ToolCommand shell(std::string script) {
    return ToolCommand{.program = "sh", .args = {"-c", std::move(script)}, .input = std::nullopt,
                       .working_dir = std::nullopt, .kill_after = std::nullopt};
}

// Signal 0 delivers nothing and only asks whether the process exists. A dead child that nobody has
// waited for still exists, so true also means it was reaped. The pid file must be filled by then,
// or stoi throws.
bool process_gone(const fs::path& pid_file) {
    const std::string pid = test::read_file(pid_file);
    return ::kill(std::stoi(pid), 0) != 0;
}

TEST(RunTool, OutputUpToTheLimitAndNotOneByteMore) {
    TempDir dir;
    const std::string pid_file = (dir / "pid").string();
    // The pid is written before the output starts, and the long sleep keeps the shell alive after
    // it. If the process is gone when the call returns, the runner ended it.
    const std::string script = "echo $$ > '" + pid_file + "'; head -c 1000 /dev/zero; sleep 30";
    auto exact = run_curl(shell("head -c 1000 /dev/zero"), 1000);
    ASSERT_TRUE(exact) << exact.error();
    EXPECT_EQ(exact->size(), 1000u);
    // The child that sends too much is killed and reaped before the call returns.
    auto over = run_curl(shell(script), 999);
    ASSERT_FALSE(over);
    EXPECT_EQ(over.error(), "sh: mehr als 999 Bytes oder Lesefehler");
    EXPECT_TRUE(process_gone(pid_file));
}

TEST(RunTool, MissingProgramAndFailingRuns) {
    const auto missing = run_curl(ToolCommand{.program = "kvn-no-such-tool", .args = {}, .input = {},
                                              .working_dir = {}, .kill_after = {}},
                                  100);
    EXPECT_EQ(missing.error(), "kvn-no-such-tool: No such file or directory");
    {
        // The search path is restored at the end of this block; the checks after it need to find
        // sh again.
        test::ScopedEnv path("PATH", "/nonexistent");
        EXPECT_EQ(run_curl(curl_command(), 100).error(), "curl: No such file or directory");
    }
    // The message is what the child wrote to stderr, without the blanks around it. The exit code
    // does not appear, and a child that dies silently, as in the next check, leaves the bare
    // prefix.
    EXPECT_EQ(run_curl(shell("printf '  broken\\n\\n' >&2; exit 3"), 100).error(), "sh: broken");
    EXPECT_EQ(run_curl(shell("kill -TERM $$"), 100).error(), "sh: ");
}

TEST(RunTool, ChattyChildrenCannotStallIt) {
    // Megabytes of errors while the output waits, and input the child echoes while it is
    // still being written: both would block a reader that took one stream after the other.
    auto chatty = run_curl(shell("head -c 3000000 /dev/zero | tr '\\0' e >&2; echo done"), 100);
    ASSERT_TRUE(chatty) << chatty.error();
    EXPECT_EQ(*chatty, "done\n");
    auto failing = run_curl(shell("head -c 3000000 /dev/zero | tr '\\0' e >&2; exit 1"), 100);
    // 4 bytes for "sh: " and 64 KiB of the child's errors. The rest of the 3 MB must still be
    // read, or the child would block on a full pipe, but it is not kept.
    EXPECT_EQ(failing.error().size(), 4 + 64 * 1024u);

    ToolCommand echo = shell("cat");
    std::string input(4'000'000, 'x');
    // Marks each 4096-byte block with a letter, so that a lost or swapped block shows up as a
    // difference: the blocks begin with a, o, c, because 4096 % 26 is 14 and 8192 % 26 is 2.
    for (std::size_t i = 0; i < input.size(); i += 4096) input[i] = static_cast<char>('a' + i % 26);
    echo.input = input;
    auto echoed = run_curl(echo, input.size());
    ASSERT_TRUE(echoed) << echoed.error();
    EXPECT_EQ(*echoed, input);

    // A child that never reads its input: the write fails without ending this process.
    ToolCommand deaf = shell("exec 0<&-; echo gone");
    // More than a pipe holds by default, so the write cannot simply vanish into the buffer.
    // Writing to a pipe without a reader raises SIGPIPE, which by default would end the whole test
    // program.
    deaf.input = std::string(1'000'000, 'y');
    auto answered = run_tool(deaf, 100);
    // Whether the failed write or the child's answer decides is left open. If there is an answer,
    // it must be complete.
    EXPECT_TRUE(!answered || answered->output == "gone\n");
}

TEST(RunTool, KillAfterEndsAHangingChild) {
    TempDir dir;
    const std::string pid_file = (dir / "pid").string();
    // With exec the sleep takes over the shell's pid, so the recorded process is the one that
    // hangs. Without it, killing the shell could leave the sleep behind with the output pipe still
    // open.
    ToolCommand hang = shell("echo $$ > '" + pid_file + "'; exec sleep 60");
    hang.kill_after = std::chrono::milliseconds(300);
    auto result = run_curl(hang, 100);
    EXPECT_EQ(result.error(), "sh: nach 300 ms abgebrochen");
    EXPECT_TRUE(process_gone(pid_file));
}

// The program's end ends the transfers under way, an upload and a stalled download alike, and
// lets no later one start; other tools still run.
TEST(RunTool, TheProgramsEndEndsItsTransfers) {
    TempDir dir;
    const fs::path upload_pid = dir / "upload.pid";
    const fs::path download_pid = dir / "download.pid";
    // A curl whose download never answers.
    test::write_file(dir / "curl", "#!/bin/sh\necho $$ > '" + download_pid.string() + "'; exec sleep 60\n");
    fs::permissions(dir / "curl", fs::perms::owner_all);
    // Done in a child because the end is final for a process: later tests in this one could no
    // longer transfer anything. The return codes 2 to 7 tell which step failed.
    const int rc = test::run_in_child([&] {
        ::setenv("PATH", (dir.path().string() + ":" + std::getenv("PATH")).c_str(), 1);
        ToolCommand upload = shell("echo $$ > '" + upload_pid.string() + "'; exec sleep 60");
        // Only commands with this flag are ended and refused. The download below sets no flag
        // here, yet must behave the same way.
        upload.ends_with_program = true;
        std::optional<Result<ToolRun>> sent;
        std::optional<Result<std::string>> fetched;
        std::thread sender([&] { sent = run_tool(upload, 100); });
        std::thread fetcher([&] { fetched = curl_download_args("https://korvelin.example/SHA256SUMS.txt", 100, 1800); });
        // An existing file is not enough: the shell creates it before echo writes the pid, and an
        // empty one would make process_gone throw.
        const auto started = [](const fs::path& pid_file) {
            std::error_code ec;
            const auto size = fs::file_size(pid_file, ec);
            return !ec && size > 0;
        };
        // Both transfers must be running before the end comes, otherwise this would test refusal
        // and not interruption. The deadline keeps a child that never starts from blocking the
        // loop forever.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (!(started(upload_pid) && started(download_pid)) && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        // Has to come before the joins, which would otherwise wait until the sleeps run out.
        end_waited_transfers();
        sender.join();
        fetcher.join();
        // run_tool still gives a result for a killed child, with the signal in its status. The
        // download turns the same event into an error text.
        if (!sent || !*sent || !WIFSIGNALED((*sent)->status)) return 2;
        // Cut off in flight, it says why as one refused after the end does.
        if (!fetched || *fetched || !fetched->error().ends_with(": curl: das Programm endet")) return 3;
        if (!process_gone(upload_pid) || !process_gone(download_pid)) return 4;
        if (run_tool(upload, 100).error() != "sh: das Programm endet") return 5;
        if (!curl_download_args("https://korvelin.example/x", 100, 1800).error().ends_with(": curl: das Programm endet"))
            return 6;
        // Carries no flag, so it has to run even after the end.
        return run_curl(shell("echo weiter"), 100) ? 0 : 7;
    });
    EXPECT_EQ(rc, 0);
}

class CurlDownload : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(site_.running()) << "the local HTTPS site did not start";
        // Exactly 1000 bytes, so that limits of 1000 and 999 fall on either side of the boundary.
        test::write_file(site_.www() / "list.txt", std::string(1000, 'l'));
    }
    TempDir dir_{"kvn-curl"};
    HttpsSite site_{dir_.path()};
};

TEST_F(CurlDownload, BodiesErrorsAndLimits) {
    auto body = curl_download_args(site_.url("/list.txt"), 1000, 30);
    ASSERT_TRUE(body) << body.error();
    EXPECT_EQ(*body, std::string(1000, 'l'));

    const std::string missing = site_.url("/missing.txt");
    // curl's own message names curl already: the name stands once.
    EXPECT_EQ(curl_download_args(missing, 1000, 30).error(),
              missing + ": curl: (22) The requested URL returned error: 404");

    // curl refuses the announced body itself; without that option the read limit holds.
    const auto big = curl_download_args(site_.url("/list.txt"), 999, 30);
    ASSERT_FALSE(big);
    EXPECT_TRUE(big.error().starts_with(site_.url("/list.txt") + ": curl: (63)")) << big.error();
    ToolCommand plain = curl_command();
    // The "--" ends the options, so what follows is read as an address whatever it begins with.
    plain.args.insert(plain.args.end(), {"-sS", "--", site_.url("/list.txt")});
    EXPECT_EQ(run_curl(plain, 999).error(), "curl: mehr als 999 Bytes oder Lesefehler");

    // Neither the first address nor a redirect may leave HTTPS.
    EXPECT_FALSE(curl_download_args(site_.plain_url("/list.txt"), 1000, 30));
    const auto redirected = curl_download_args(site_.url("/to-http/list.txt"), 1000, 30);
    ASSERT_FALSE(redirected);
    EXPECT_TRUE(redirected.error().starts_with(site_.url("/to-http/list.txt") + ": curl: ")) << redirected.error();
    // A body cut short is an error, never a shorter body.
    test::write_file(site_.www() / "list.txt.truncate", "");
    // Stays last: from here on the site cuts this file short, and the checks of the full body
    // above would fail.
    EXPECT_FALSE(curl_download_args(site_.url("/list.txt"), 1000, 30));
}

TEST_F(CurlDownload, AnUntrustedSiteIsCurlsOneLineMessage) {
    // A certificate from no authority curl trusts: curl follows its message with paragraphs of advice.
    // Another site's authority is the one trusted while it runs.
    const HttpsSite other{dir_.path() / "other"};
    ASSERT_TRUE(other.running());
    // The site still serves the file, so the failure comes from the certificate. The number and
    // wording depend on curl's TLS library, which is why only the start is compared.
    const auto untrusted = curl_download_args(site_.url("/list.txt"), 1000, 30);
    ASSERT_FALSE(untrusted);
    EXPECT_TRUE(untrusted.error().starts_with(site_.url("/list.txt") + ": curl: (")) << untrusted.error();
    EXPECT_EQ(untrusted.error().find('\n'), std::string::npos) << untrusted.error();
    // Another tool's lines all count.
    EXPECT_EQ(run_curl(shell("printf 'tar: a.tar: kaputt\\ntar: Abbruch\\n' >&2; exit 2"), 100).error(),
              "sh: tar: a.tar: kaputt\ntar: Abbruch");
}

TEST_F(CurlDownload, PostsSendHeadersAndBodyAndOnly200Succeeds) {
    // One answer per post, in this order, matching the four calls below. 202 counts as a failure
    // too, though HTTP counts it among the successes.
    site_.answer_posts({200, 400, 202, 429});
    const std::vector<std::string> headers{"Content-Type: application/x-sentry-envelope", "X-Test: one, two"};
    std::string body = "line one\n";
    // The length is given because the literal holds a zero byte, at which a C string would end.
    // Newlines and zero bytes are also what curl drops when it reads a body as plain data.
    body += std::string("\0\x01\xff", 3);
    EXPECT_TRUE(post_with_curl(site_.url("/api/1/envelope/"), headers, body));
    EXPECT_EQ(post_with_curl(site_.url("/api/1/envelope/"), headers, "b").error(), "HTTP 400");
    EXPECT_EQ(post_with_curl(site_.url("/api/1/envelope/"), headers, "c").error(), "HTTP 202");
    EXPECT_EQ(post_with_curl(site_.url("/api/1/envelope/"), headers, "d").error(), "HTTP 429");
    // Never in the clear, whatever the address says.
    const auto plain = post_with_curl(site_.plain_url("/api/1/envelope/"), headers, "e");
    ASSERT_FALSE(plain);
    EXPECT_TRUE(plain.error().starts_with("curl: (1)")) << plain.error();
    {
        test::ScopedEnv path("PATH", "/nonexistent");
        EXPECT_EQ(post_with_curl(site_.url("/x"), headers, "f").error(), "curl: No such file or directory");
    }

    const auto posts = site_.posts();
    // The post in the clear and the one without curl never reached the site. The ones answered
    // with an error did, and are recorded.
    ASSERT_EQ(posts.size(), 4u);
    EXPECT_EQ(posts[0].path, "/api/1/envelope/");
    EXPECT_EQ(posts[0].body, body);
    EXPECT_EQ(posts[0].headers.at("content-type"), "application/x-sentry-envelope");
    EXPECT_EQ(posts[0].headers.at("x-test"), "one, two");
    EXPECT_EQ(posts[0].headers.at("user-agent").substr(0, 5), "curl/");
}

TEST(CurlConfig, AQuotedAddressReachesCurlUnchanged) {
    // Quotes and backslashes have a meaning in curl's config syntax: a"b\c must be written there
    // as a\"b\\c. The files do not exist and need not, since curl prints the address it used even
    // when the transfer fails.
    for (const std::string url : {"file:///kvn-none/plain", R"(file:///kvn-none/a"b\c)", "file:///kvn-none/a b\"\\"}) {
        ToolCommand command = curl_command();
        command.args.insert(command.args.end(), {"-s", "-o", "/dev/null", "-w", "%{url_effective}", "-K", "-"});
        command.input = "url = " + curl_config_quoted(url) + "\n";
        // run_tool and not run_curl, which would turn curl's failing exit code into an error and
        // lose the output.
        const auto run = run_tool(command, 4096);
        ASSERT_TRUE(run) << run.error();
        EXPECT_EQ(run->output, url);
    }
}

// 15 seconds plus one for each full 100,000 bytes, cut off at 180. 16,499,999 bytes hold 164 full
// steps, giving 179; one byte more gives 180. A billion bytes would come to 10,015 and is capped.
TEST(PostTimeLimit, GrowsWithTheBodyUpTo180Seconds) {
    EXPECT_EQ(post_time_limit(0), 15u);
    EXPECT_EQ(post_time_limit(99'999), 15u);
    EXPECT_EQ(post_time_limit(1'000'000), 25u);
    EXPECT_EQ(post_time_limit(16'499'999), 179u);
    EXPECT_EQ(post_time_limit(16'500'000), 180u);
    EXPECT_EQ(post_time_limit(1'000'000'000), 180u);
}

TEST(Codecs, Base64AndHex) {
    // An empty braced value means the text must be refused: wrong length, misplaced padding,
    // blanks, a newline, or two encodings joined. QR== is accepted: the spare low bits of R are
    // ignored, leaving the same byte as QQ==.
    const struct {
        std::string_view text;
        std::optional<std::string> bytes;
    } decoded[] = {{"", ""},         {"QQ==", "A"},      {"QUI=", "AB"},        {"QUJD", "ABC"},
                   {"QQ=", {}},      {"Q===", {}},       {"====", {}},          {"QQ==QQ==", {}},
                   {"QU I=", {}},    {"QUI=\n", {}},     {"QR==", "A"}};
    for (const auto& c : decoded) EXPECT_EQ(decode_base64(c.text), c.bytes) << c.text;
    std::string all;
    for (int i = 0; i < 256; ++i) all += static_cast<char>(i);
    // Lengths 0 to 5 meet each remainder of a division by three twice, and so each amount of
    // padding.
    for (std::size_t n = 0; n <= 5; ++n) EXPECT_EQ(decode_base64(encode_base64(all.substr(0, n))), all.substr(0, n));
    EXPECT_EQ(decode_base64(encode_base64(all)), all);
    EXPECT_EQ(encode_base64("AB"), "QUI=");
    EXPECT_EQ(encode_base64("A"), "QQ==");
    EXPECT_EQ(encode_hex_lower(std::string("\x00\xab\xff", 3)), "00abff");
    EXPECT_EQ(encode_hex_lower(""), "");
}

TEST(ServiceSettings, AddressesThatAreNotHttpsAreRefused) {
    ServiceSettings settings = built_service_settings();
    // Blanks around an address and a slash at its end are removed; both accepted addresses here
    // show it.
    settings.update_site = " https://127.0.0.1:4443/ ";
    settings.feedback_site = "http://127.0.0.1:8080";
    settings.report_dsn = "http://0123456789abcdef0123456789abcdef@127.0.0.1:9/1";
    settings.web_site = "https://pages.example/";
    const Services services_read = read_services(settings);
    EXPECT_EQ(services_read.web_site, "https://pages.example");
    EXPECT_EQ(services_read.update_site, "https://127.0.0.1:4443");
    EXPECT_EQ(services_read.feedback_site, std::nullopt);
    EXPECT_EQ(services_read.report_dsn, std::nullopt);
    EXPECT_EQ(services_read.update_marker_line.size(), 21u);
    EXPECT_EQ(services_read.update_marker_line.back(), '\n');
    // Reads the same settings again, this time to collect the log: a refused address is dropped
    // from the result but must be named there.
    const std::string lines = test::logged([&] { read_services(settings); });
    EXPECT_NE(lines.find("Adresse verweigert, nicht https: http://127.0.0.1:8080"), std::string::npos) << lines;
    EXPECT_NE(lines.find("Adresse verweigert, nicht https: http://0123456789abcdef0123456789abcdef@127.0.0.1:9/1"),
              std::string::npos);
    // No host, a path without a host, another scheme, a scheme in capitals, no scheme at all. The
    // prefix is compared exactly, so capitals are refused as well.
    for (const std::string_view bad : {"https://", "https:///x", "ftp://host", "HTTPS://host", "host"}) {
        EXPECT_EQ(https_site(bad), std::nullopt) << bad;
    }
    // The build's own placeholders are all accepted.
    const Services built = read_services(built_service_settings());
    EXPECT_TRUE(built.update_site && built.feedback_site && built.report_dsn && built.web_site);
}

}  // namespace
}  // namespace kvn
