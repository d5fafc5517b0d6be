/*
 * Writes a small Python server script into the work folder, runs it as a child process and learns
 * its port through a pipe on the child's standard output. Construction blocks until that port line
 * arrives or the pipe closes, so a caller can send requests as soon as it has the object. Failures
 * throw nothing here: they leave the port at 0, which callers check first.
 */
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "test_support.h"

extern char** environ;

namespace kvn::test {

// A web server on 127.0.0.1 for one test: /ok answers "ICON", /redir?to=URL redirects there,
// /big answers 2 MiB, other paths answer the files below `www()`. Ended when the test ends.
class LocalSite {
public:
    explicit LocalSite(const std::filesystem::path& work) : www_(work / "www") {
        const std::filesystem::path script = work / "site.py";
        // Binding port 0 lets the kernel pick a free port, so parallel tests do not collide. The
        // explicit flush matters because Python buffers output to a pipe, and the constructor
        // would otherwise wait forever.
        test::write_file(script, R"(import http.server, os, sys, urllib.parse
www = sys.argv[1]
class H(http.server.BaseHTTPRequestHandler):
    def log_message(self, *a): pass
    def do_GET(self):
        u = urllib.parse.urlparse(self.path)
        if u.path == "/ok":
            body = b"ICON"
        elif u.path == "/big":
            body = b"x" * (2 * 1024 * 1024)
        elif u.path == "/redir":
            self.send_response(302)
            self.send_header("Location", urllib.parse.parse_qs(u.query)["to"][0])
            self.send_header("Content-Length", "0")
            self.end_headers()
            return
        elif os.path.isfile(os.path.join(www, u.path.lstrip("/"))) and ".." not in u.path:
            body = open(os.path.join(www, u.path.lstrip("/")), "rb").read()
        else:
            self.send_response(404); self.send_header("Content-Length", "0"); self.end_headers(); return
        self.send_response(200)
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)
s = http.server.ThreadingHTTPServer(("127.0.0.1", 0), H)
print(s.server_address[1], flush=True)
s.serve_forever()
)");
        int pipe_fds[2];
        if (::pipe(pipe_fds) != 0) return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, pipe_fds[1], 1);
        posix_spawn_file_actions_addclose(&actions, pipe_fds[0]);
        // Clients that hang up early make the server print tracebacks; the test does not need them.
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        // These strings must outlive the spawn call, since argv points into their buffers.
        const std::string path = script.native();
        char python[] = "python3";
        std::filesystem::create_directories(www_);
        const std::string www = www_.native();
        char* argv[] = {python, const_cast<char*>(path.c_str()), const_cast<char*>(www.c_str()), nullptr};
        if (posix_spawnp(&pid_, "python3", &actions, nullptr, argv, environ) != 0) pid_ = 0;
        posix_spawn_file_actions_destroy(&actions);
        ::close(pipe_fds[1]);
        // With the parent's write end closed, a server that dies before printing yields end of
        // file here instead of an endless wait.
        FILE* out = ::fdopen(pipe_fds[0], "r");
        if (out == nullptr) return;
        if (std::fscanf(out, "%d", &port_) != 1) port_ = 0;
        std::fclose(out);
    }
    // The check matters: kill with pid 0 would signal the test's own process group. Waiting reaps
    // the child.
    ~LocalSite() {
        if (pid_ > 0) {
            ::kill(pid_, SIGTERM);
            ::waitpid(pid_, nullptr, 0);
        }
    }
    LocalSite(const LocalSite&) = delete;
    LocalSite& operator=(const LocalSite&) = delete;

    int port() const { return port_; }
    const std::filesystem::path& www() const { return www_; }
    std::string url(const std::string& host, const std::string& rest) const {
        return "http://" + host + ":" + std::to_string(port_) + rest;
    }

private:
    std::filesystem::path www_;
    pid_t pid_ = 0;
    int port_ = 0;
};

}  // namespace kvn::test
