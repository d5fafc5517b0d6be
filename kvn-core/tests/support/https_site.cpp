#include "https_site.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>

extern char** environ;

namespace kvn::test {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view site_script = R"(import http.server, os, ssl, sys, threading, urllib.parse
work, cert, key = sys.argv[1], sys.argv[2], sys.argv[3]
www, posts = os.path.join(work, "www"), os.path.join(work, "posts")
os.makedirs(posts, exist_ok=True)
lock = threading.Lock()
count = [0]
ports = {}
def status_for(n):
    try:
        codes = [int(c) for c in open(os.path.join(work, "statuses")).read().split()]
    except OSError:
        return 200
    return codes[min(n, len(codes) - 1)] if codes else 200
class H(http.server.BaseHTTPRequestHandler):
    def log_message(self, *a): pass
    def answer(self, code, body=b"", length=None, location=None):
        self.send_response(code)
        if location: self.send_header("Location", location)
        self.send_header("Content-Length", str(len(body) if length is None else length))
        self.send_header("Connection", "close")
        self.end_headers()
        self.wfile.write(body)
    def file(self, rest):
        path = os.path.join(www, urllib.parse.unquote(rest))
        if ".." in rest or not os.path.isfile(path): return None
        return open(path, "rb").read()
    def do_GET(self):
        p = urllib.parse.urlparse(self.path).path
        if p.startswith("/to-http/"):
            return self.answer(302, location="http://127.0.0.1:%d/%s" % (ports["plain"], p[len("/to-http/"):]))
        rest = p.lstrip("/")
        body = self.file(rest)
        if body is None: return self.answer(404)
        if self.file(rest + ".truncate") is not None:
            self.answer(200, body[:len(body) // 2], length=len(body))
            self.wfile.flush()
            self.close_connection = True
            return
        self.answer(200, body)
    def do_POST(self):
        body = self.rfile.read(int(self.headers.get("Content-Length", "0")))
        with lock:
            n = count[0]
            count[0] += 1
        head = self.path + "\n" + "".join("%s: %s\n" % (k.lower(), v) for k, v in self.headers.items())
        for ext, data in (("body", body), ("head", head.encode())):
            tmp = os.path.join(posts, "%d.%s.tmp" % (n, ext))
            open(tmp, "wb").write(data)
            os.rename(tmp, os.path.join(posts, "%d.%s" % (n, ext)))
        self.answer(status_for(n), b"answer")
secure = http.server.ThreadingHTTPServer(("127.0.0.1", 0), H)
context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
context.load_cert_chain(cert, key)
secure.socket = context.wrap_socket(secure.socket, server_side=True)
plain = http.server.ThreadingHTTPServer(("127.0.0.1", 0), H)
ports["plain"] = plain.server_address[1]
for s in (secure, plain):
    s.daemon_threads = True
threading.Thread(target=plain.serve_forever, daemon=True).start()
print(secure.server_address[1], plain.server_address[1], flush=True)
secure.serve_forever()
)";

bool run_quiet(const std::string& command) {
    return std::system((command + " >/dev/null 2>&1").c_str()) == 0;
}

// A CA and a certificate for 127.0.0.1 signed by it, both new for every site.
bool make_certificates(const fs::path& dir) {
    const std::string d = "'" + dir.string() + "/";
    write_file(dir / "site.ext",
               "basicConstraints=CA:FALSE\nsubjectAltName=IP:127.0.0.1,DNS:localhost\n"
               "extendedKeyUsage=serverAuth\n");
    return run_quiet("openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -days 2 "
                     "-subj '/CN=Korvelin Test CA' -addext basicConstraints=critical,CA:TRUE "
                     "-addext keyUsage=critical,keyCertSign,cRLSign -keyout " + d + "ca.key' -out " + d + "ca.pem'") &&
           run_quiet("openssl req -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -subj /CN=127.0.0.1 "
                     "-keyout " + d + "site.key' -out " + d + "site.csr'") &&
           run_quiet("openssl x509 -req -days 2 -in " + d + "site.csr' -CA " + d + "ca.pem' -CAkey " + d +
                     "ca.key' -CAcreateserial -extfile " + d + "site.ext' -out " + d + "site.pem'");
}

}  // namespace

HttpsSite::HttpsSite(const fs::path& work) : work_(work / "https-site"), ca_file_(work_ / "ca.pem") {
    fs::create_directories(www());
    if (!make_certificates(work_)) return;
    const fs::path script = work_ / "site.py";
    write_file(script, site_script);
    int fds[2];
    if (::pipe(fds) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    // Clients that hang up early make the server print tracebacks; no test reads them.
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    const std::string python = fs::exists("/usr/bin/python3") ? "/usr/bin/python3" : "python3";
    std::vector<std::string> args{python, script.string(), work_.string(), (work_ / "site.pem").string(),
                                  (work_ / "site.key").string()};
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (::posix_spawnp(&pid, python.c_str(), &actions, nullptr, argv.data(), environ) == 0) pid_ = pid;
    posix_spawn_file_actions_destroy(&actions);
    ::close(fds[1]);
    FILE* out = ::fdopen(fds[0], "r");
    if (out == nullptr) return;
    if (std::fscanf(out, "%d %d", &https_port_, &plain_port_) != 2) https_port_ = plain_port_ = 0;
    std::fclose(out);
    ca_bundle_ = std::make_unique<ScopedEnv>("CURL_CA_BUNDLE", ca_file_.string());
}

HttpsSite::~HttpsSite() {
    if (pid_ > 0) {
        ::kill(pid_, SIGTERM);
        ::waitpid(pid_, nullptr, 0);
    }
}

std::string HttpsSite::url(std::string_view path) const {
    return "https://127.0.0.1:" + std::to_string(https_port_) + std::string(path);
}

std::string HttpsSite::plain_url(std::string_view path) const {
    return "http://127.0.0.1:" + std::to_string(plain_port_) + std::string(path);
}

std::string HttpsSite::report_address(int project) const {
    return "https://0123456789abcdef0123456789abcdef@127.0.0.1:" + std::to_string(https_port_) + "/" +
           std::to_string(project);
}

void HttpsSite::answer_posts(const std::vector<int>& statuses) {
    std::string text;
    for (const int status : statuses) text += std::to_string(status) + "\n";
    write_file(work_ / "statuses.tmp", text);
    fs::rename(work_ / "statuses.tmp", work_ / "statuses");
}

std::vector<HttpsSite::Post> HttpsSite::posts() const {
    std::vector<Post> found;
    for (int n = 0;; ++n) {
        const fs::path head = work_ / "posts" / (std::to_string(n) + ".head");
        const fs::path body = work_ / "posts" / (std::to_string(n) + ".body");
        std::error_code error;
        if (!fs::exists(head, error) || !fs::exists(body, error)) break;
        Post post;
        const std::vector<std::string> lines = split_lines(read_file(head));
        if (!lines.empty()) post.path = lines.front();
        for (std::size_t i = 1; i < lines.size(); ++i) {
            const auto colon = lines[i].find(": ");
            if (colon != std::string::npos) post.headers[lines[i].substr(0, colon)] = lines[i].substr(colon + 2);
        }
        post.body = read_file(body);
        found.push_back(std::move(post));
    }
    return found;
}

}  // namespace kvn::test
