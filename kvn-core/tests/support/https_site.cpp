/*
 * Starts the site script as a child process and learns its ports from a pipe on the script's
 * standard output. After that the two sides talk through files in the work folder: the test writes
 * www() and the statuses, the script writes the posts. A failed start does not throw but leaves
 * the ports at 0, so check running() before using a URL.
 */
#include "https_site.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>

extern char** environ;

namespace kvn::test {

namespace fs = std::filesystem;

HttpsSite::HttpsSite(const fs::path& work) : work_(work / "https-site"), ca_file_(work_ / "ca.pem") {
    fs::create_directories(www());
    int fds[2];
    if (::pipe(fds) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    // Clients that hang up early make the server print tracebacks; no test reads them.
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    const std::string python = fs::exists("/usr/bin/python3") ? "/usr/bin/python3" : "python3";
    std::vector<std::string> args{python, KVN_HTTPS_SITE_SCRIPT, work_.string()};
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    // On failure pid_ stays 0 and the destructor skips kill(), which for pid 0 would hit the
    // test's own process group.
    if (::posix_spawnp(&pid, python.c_str(), &actions, nullptr, argv.data(), environ) == 0) pid_ = pid;
    posix_spawn_file_actions_destroy(&actions);
    ::close(fds[1]);
    // The parent's write end is closed by now, so a script that dies early gives end of file here
    // instead of an endless wait.
    FILE* out = ::fdopen(fds[0], "r");
    if (out == nullptr) return;
    // Blocks until the script prints both ports, such as "40001 40002". Anything less resets both,
    // since the first may already be stored.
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
    // Written aside and renamed, so the server sees the old list or the new one, not half of it.
    // {500, 200} becomes "500\n200\n".
    write_file(work_ / "statuses.tmp", text);
    fs::rename(work_ / "statuses.tmp", work_ / "statuses");
}

std::vector<HttpsSite::Post> HttpsSite::posts() const {
    std::vector<Post> found;
    for (int n = 0;; ++n) {
        const fs::path head = work_ / "posts" / (std::to_string(n) + ".head");
        const fs::path body = work_ / "posts" / (std::to_string(n) + ".body");
        std::error_code error;
        // A post counts once both its files exist, and the first gap ends the list: with 0.head,
        // 0.body and only 1.head, one post is returned.
        if (!fs::exists(head, error) || !fs::exists(body, error)) break;
        Post post;
        const std::vector<std::string> lines = split_lines(read_file(head));
        if (!lines.empty()) post.path = lines.front();
        for (std::size_t i = 1; i < lines.size(); ++i) {
            // Splits at the first ": ", so a value may contain more of them; of repeated names the
            // last one stays.
            const auto colon = lines[i].find(": ");
            if (colon != std::string::npos) post.headers[lines[i].substr(0, colon)] = lines[i].substr(colon + 2);
        }
        post.body = read_file(body);
        found.push_back(std::move(post));
    }
    return found;
}

}  // namespace kvn::test
