#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>

#include "test_support.h"
#include "weblink/site_download.h"

extern char** environ;

namespace kvn {
namespace {

namespace fs = std::filesystem;

// A web server on 127.0.0.1: /ok answers "ICON", /redir?to=URL redirects, /chain?n=N
// redirects N times, /big?n=N answers N bytes, /slow answers after 20 seconds, /typed answers
// with a Content-Type, /auth with the Authorization it was sent.
class TestServer {
public:
    explicit TestServer(const fs::path& work) {
        const fs::path script = work / "server.py";
        test::write_file(script, R"(import http.server, sys, time, urllib.parse
class H(http.server.BaseHTTPRequestHandler):
    def log_message(self, *a): pass
    def answer(self, code, body=b"", location=None, ctype=None):
        self.send_response(code)
        if location: self.send_header("Location", location)
        if ctype: self.send_header("Content-Type", ctype)
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)
    def do_GET(self):
        u = urllib.parse.urlparse(self.path)
        q = urllib.parse.parse_qs(u.query)
        if u.path == "/ok": return self.answer(200, b"ICON")
        if u.path == "/typed": return self.answer(200, b"TYPED", ctype="text/html; charset=windows-1251")
        if u.path == "/agent": return self.answer(200, self.headers.get("User-Agent", "").encode())
        if u.path == "/auth": return self.answer(200, self.headers.get("Authorization", "-").encode())
        if u.path == "/empty": return self.answer(200)
        if u.path == "/big": return self.answer(200, b"x" * int(q["n"][0]))
        if u.path == "/redir": return self.answer(302, location=q["to"][0])
        if u.path == "/chain":
            n = int(q["n"][0])
            return self.answer(301, location="/chain?n=%d" % (n - 1)) if n > 0 else self.answer(200, b"END")
        if u.path == "/slow":
            time.sleep(20)
            return self.answer(200, b"LATE")
        self.answer(404)
s = http.server.ThreadingHTTPServer(("127.0.0.1", 0), H)
s.daemon_threads = True
print(s.server_address[1], flush=True)
s.serve_forever()
)");
        int fds[2];
        if (::pipe(fds) != 0) return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
        posix_spawn_file_actions_addclose(&actions, fds[0]);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        const std::string python = fs::exists("/usr/bin/python3") ? "/usr/bin/python3" : "python3";
        const std::string path = script.native();
        char* argv[] = {const_cast<char*>(python.c_str()), const_cast<char*>(path.c_str()), nullptr};
        if (::posix_spawnp(&pid_, python.c_str(), &actions, nullptr, argv, environ) != 0) pid_ = 0;
        posix_spawn_file_actions_destroy(&actions);
        ::close(fds[1]);
        FILE* out = ::fdopen(fds[0], "r");
        if (out == nullptr) return;
        if (std::fscanf(out, "%d", &port_) != 1) port_ = 0;
        std::fclose(out);
    }
    ~TestServer() {
        if (pid_ > 0) {
            ::kill(pid_, SIGTERM);
            ::waitpid(pid_, nullptr, 0);
        }
    }
    TestServer(const TestServer&) = delete;
    TestServer& operator=(const TestServer&) = delete;

    int port() const { return port_; }
    std::string url(const std::string& host, const std::string& path) const {
        return "http://" + host + ":" + std::to_string(port_) + path;
    }

private:
    pid_t pid_ = 0;
    int port_ = 0;
};

class WebFetch : public testing::Test {
protected:
    void SetUp() override { ASSERT_GT(server_.port(), 0) << "the local web server did not start"; }

    // Names resolve through the table; the server's loopback address stands for a public site.
    WebFetchOptions options() {
        WebFetchOptions o;
        o.resolve = [this](const std::string& host, std::uint16_t) {
            ++lookups_;
            if (host == "turns.example") {
                return lookups_ == 1 ? std::vector<std::string>{"127.0.0.1"} : std::vector<std::string>{"10.0.0.7"};
            }
            const auto it = names_.find(host);
            return it == names_.end() ? std::vector<std::string>{} : it->second;
        };
        o.is_private = [](std::string_view address) { return address != "127.0.0.1" && is_private_address(address); };
        return o;
    }

    test::TempDir dir_{"kvn-fetch"};
    TestServer server_{dir_.path()};
    std::atomic<int> lookups_{0};
    std::map<std::string, std::vector<std::string>> names_{{"site.example", {"127.0.0.1"}},
                                                           {"inner.example", {"10.1.2.3"}},
                                                           {"mixed.example", {"127.0.0.1", "192.168.0.9"}}};
};

TEST_F(WebFetch, RedirectsAreFollowedAndEveryHopIsChecked) {
    const auto o = options();
    EXPECT_EQ(fetch_url_guarded(server_.url("site.example", "/ok"), false, o), "ICON");
    EXPECT_EQ(fetch_url_guarded(server_.url("site.example", "/redir?to=/ok"), false, o), "ICON");
    EXPECT_EQ(fetch_url_guarded(server_.url("site.example", "/chain?n=5"), false, o), "END");
    EXPECT_EQ(fetch_url_guarded(server_.url("site.example", "/chain?n=6"), false, o), std::nullopt);
    // The type is that of the answer that gave the body, past a redirect.
    std::string type = "unset";
    EXPECT_EQ(fetch_url_guarded(server_.url("site.example", "/redir?to=/typed"), false, o, &type), "TYPED");
    EXPECT_EQ(type, "text/html; charset=windows-1251");
    // So is the address: where the page landed.
    std::string landed;
    EXPECT_EQ(fetch_url_guarded(server_.url("site.example", "/redir?to=/ok"), false, o, nullptr, nullptr, &landed), "ICON");
    EXPECT_EQ(landed, server_.url("site.example", "/ok"));
    EXPECT_EQ(fetch_url_guarded(server_.url("site.example", "/ok"), false, o, &type), "ICON");
    EXPECT_EQ(type, "");
    EXPECT_EQ(fetch_url_guarded(server_.url("site.example", "/agent"), false, o),
              "Mozilla/5.0 (Macintosh; Intel Mac OS X 10_15_7) AppleWebKit/605.1.15 (KHTML, like Gecko)");
    EXPECT_EQ(fetch_url_guarded(server_.url("site.example", "/empty"), false, o), std::nullopt);
    EXPECT_EQ(fetch_url_guarded(server_.url("site.example", "/missing"), false, o), std::nullopt);
    // A redirect is refused when it leads into this machine or the private network: a literal
    // private address, a name that resolves to one, a dot-less name or a ".local" name.
    const std::string port = std::to_string(server_.port());
    const std::vector<std::string> private_targets = {
        "http://10.0.0.1/",                     // the private network, by address
        "http://[::1]:" + port + "/ok",         // this machine, IPv6
        "http://127.0.0.2:" + port + "/ok",     // this machine, IPv4
        server_.url("inner.example", "/ok"),    // a name that resolves privately
        server_.url("mixed.example", "/ok"),    // a name for this machine and the private network
        server_.url("intranet", "/ok"),         // a name without a dot
        server_.url("printer.local", "/ok"),    // a ".local" name
    };
    for (const std::string& target : private_targets) {
        const std::string log = test::logged([&] {
            EXPECT_EQ(fetch_url_guarded(server_.url("site.example", "/redir?to=" + target), false, o), std::nullopt)
                << target;
        });
        EXPECT_NE(log.find("Abruf verweigert"), std::string::npos) << target;
    }
}

TEST_F(WebFetch, ANameThatTurnsPrivateIsRefusedOnTheNextHop) {
    const auto o = options();
    // The first lookup says public and is pinned for curl; the redirect's lookup says private.
    const std::string log = test::logged([&] {
        EXPECT_EQ(fetch_url_guarded(server_.url("turns.example", "/redir?to=/ok"), false, o), std::nullopt);
    });
    EXPECT_EQ(lookups_, 2);
    EXPECT_NE(log.find("10.0.0.7"), std::string::npos);
    // And a page on it never opens private targets: a DNS name is judged afresh each time.
    EXPECT_FALSE(page_allows_private(server_.url("turns.example", "/"), o));
    EXPECT_TRUE(page_allows_private(server_.url("127.0.0.1", "/"), WebFetchOptions{}));
    EXPECT_TRUE(page_allows_private("http://nas/", o));
    EXPECT_TRUE(page_allows_private("http://printer.local/", o));
    // A page on a public address, written as an address rather than a name, gets no private targets.
    const std::string public_page = "http://93.184.216.34/";
    EXPECT_FALSE(page_allows_private(public_page, o)) << public_page;
}

TEST_F(WebFetch, PrivatePagesReachTheirOwnTargets) {
    // A page on the loopback address itself (a literal private address) may load from there.
    WebFetchOptions strict;
    EXPECT_EQ(fetch_page_resource(server_.url("127.0.0.1", "/ok"), server_.url("127.0.0.1", "/"), strict), "ICON");
    EXPECT_EQ(fetch_page_resource(server_.url("127.0.0.1", "/ok"), "https://example.org/", strict), std::nullopt);
}

TEST_F(WebFetch, SizeAndTimeAreBounded) {
    auto o = options();
    o.max_body = 1000;
    EXPECT_EQ(fetch_url_guarded(server_.url("site.example", "/big?n=1000"), false, o), std::string(1000, 'x'));
    EXPECT_EQ(fetch_url_guarded(server_.url("site.example", "/big?n=1001"), false, o), std::nullopt);
    EXPECT_EQ(fetch_url_guarded(server_.url("site.example", "/big?n=200000"), false, o), std::nullopt);
    o.budget = std::chrono::milliseconds(1500);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(fetch_url_guarded(server_.url("site.example", "/slow"), false, o), std::nullopt);
    // curl's own limit ends it, well before the server would answer.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(15));
}

TEST_F(WebFetch, AFailedRequestSaysWhy) {
    auto o = options();
    o.max_body = 1000;
    const struct {
        std::string path;
        std::string failure;
    } cases[] = {
        {"/chain?n=6", "mehr als 5 Weiterleitungen"},
        {"/empty", "leere Antwort (HTTP 200)"},
        {"/big?n=1001", "curl: (63) Maximum file size exceeded"},
        {"/missing", "curl: (22) The requested URL returned error: 404"},
    };
    for (const auto& c : cases) {
        std::string failure;
        EXPECT_EQ(fetch_url_guarded(server_.url("site.example", c.path), false, o, nullptr, &failure), std::nullopt);
        EXPECT_EQ(failure, c.failure) << c.path;
    }
    // A refusal is logged where it is made; a success leaves nothing to say.
    std::string failure;
    EXPECT_EQ(fetch_url_guarded(server_.url("inner.example", "/ok"), false, o, nullptr, &failure), std::nullopt);
    EXPECT_EQ(fetch_url_guarded(server_.url("site.example", "/ok"), false, o, nullptr, &failure), "ICON");
    EXPECT_EQ(failure, "");
}

TEST_F(WebFetch, UserAndPasswordReachTheSite) {
    // The address goes to curl through its standard input, and with it the credentials.
    const std::string url = "http://nutzer:geheim@site.example:" + std::to_string(server_.port()) + "/auth";
    EXPECT_EQ(fetch_url_guarded(url, false, options()), "Basic bnV0emVyOmdlaGVpbQ==");
}

TEST_F(WebFetch, ProxiesInTheEnvironmentAreIgnored) {
    const auto o = options();
    // A proxy on the discard port answers nothing: a fetch sent through it would fail.
    ::setenv("http_proxy", "http://127.0.0.1:9/", 1);
    ::setenv("HTTP_PROXY", "http://127.0.0.1:9/", 1);
    ::setenv("ALL_PROXY", "http://127.0.0.1:9/", 1);
    const auto body = fetch_url_guarded(server_.url("site.example", "/ok"), false, o);
    ::unsetenv("http_proxy");
    ::unsetenv("HTTP_PROXY");
    ::unsetenv("ALL_PROXY");
    EXPECT_EQ(body, "ICON");
}

TEST(WebFetchRules, AddressesAndIconHelpers) {
    for (const char* address : {"100.64.0.1", "100.127.255.255", "172.31.0.1", "224.0.0.1", "0.1.2.3", "169.254.1.1",
                                "::", "::1", "::ffff:192.168.1.1", "64:ff9b::a00:1", "fec0::1", "fe80::1", "fc00::1",
                                "ff02::1", "not an address"}) {
        EXPECT_TRUE(is_private_address(address)) << address;
    }
    for (const char* address : {"100.128.0.1", "172.32.0.1", "223.255.255.255", "64:ff9b::808:808", "fe00::1",
                                "2001:db8::1", "93.184.216.34"}) {
        EXPECT_FALSE(is_private_address(address)) << address;
    }
    for (const char* host : {"", "localhost", "a.localhost", "printer.local", "intranet", "intranet."}) {
        EXPECT_TRUE(is_local_host_name(host)) << host;
    }
    for (const char* host : {"example.org", "[::1]", "example.local.org"}) EXPECT_FALSE(is_local_host_name(host)) << host;
    EXPECT_EQ(parse_icon_size("16X16"), 16u);
    EXPECT_EQ(parse_icon_size("180"), 180u);
    EXPECT_EQ(parse_icon_size("+32x32"), 32u);
    EXPECT_EQ(parse_icon_size("x16"), std::nullopt);
    EXPECT_EQ(parse_icon_size("any"), std::nullopt);
    EXPECT_EQ(parse_icon_size("4294967296x1"), std::nullopt);
    std::vector<IconCandidate> list{{1, 32, "a"}, {2, 180, "b"}, {1, 16, "c"}, {0, 0, "d"}, {2, 152, "e"}};
    sort_icon_candidates(list);
    std::string order;
    for (const auto& c : list) order += c.url;
    EXPECT_EQ(order, "beacd");
    const auto png = [](std::uint32_t side) {
        std::string data("\x89PNG\r\n\x1A\n\0\0\0\x0DIHDR", 16);
        for (int i = 0; i < 2; ++i) {
            for (int shift = 24; shift >= 0; shift -= 8) data += static_cast<char>((side >> shift) & 0xFF);
        }
        return data + "rest";
    };
    const auto big = icon_data_to_ico(png(512));
    ASSERT_TRUE(big);
    EXPECT_EQ((*big)[6], '\0');
    EXPECT_EQ((*big)[7], '\0');
    EXPECT_EQ(big->substr(22), png(512));
    EXPECT_EQ((*icon_data_to_ico(png(32)))[6], 32);
    EXPECT_EQ(icon_data_to_ico(std::string("\0\0\1\0", 4) + std::string(18, 'x')), std::nullopt);
    EXPECT_TRUE(icon_data_to_ico(std::string("\0\0\1\0", 4) + std::string(19, 'x')));
    EXPECT_EQ(icon_data_to_ico("GIF89a" + std::string(30, 'x')), std::nullopt);
}

}  // namespace
}  // namespace kvn
