/*
 * Runs shell commands and Python programs and hands their standard output to the tests. Everything
 * goes through command_output, which reports failure as an empty optional; peer_output turns that
 * into a test failure.
 */
#include "preview_peer.h"

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>

#include "test_support.h"

namespace kvn::test {

std::string system_python() {
    return std::filesystem::exists("/usr/bin/python3") ? "/usr/bin/python3" : "python3";
}

std::string shell_quote(std::string_view text) {
    // Single quotes keep all characters literal except the quote itself, which has to close the
    // string, add an escaped quote and reopen it: it's becomes 'it'\''s'.
    std::string out = "'";
    for (const char c : text) {
        if (c == '\'') {
            out += "'\\''";
        } else {
            out += c;
        }
    }
    return out + "'";
}

std::optional<std::string> command_output(const std::string& command) {
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) return std::nullopt;
    std::string out;
    char buffer[65536];
    size_t got = 0;
    while ((got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, got);
    const int status = ::pclose(pipe);
    // A command killed by a signal counts as failed, just like a non-zero exit.
    if (status == -1 || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return std::nullopt;
    return out;
}

std::string peer_output(const std::string& command) {
    std::optional<std::string> out = command_output(command);
    EXPECT_TRUE(out) << command;
    // EXPECT does not stop the test, so a value is still needed here.
    return out.value_or("");
}

std::optional<std::string> run_python(std::string_view program, const std::string& arguments) {
    TempDir dir("kvn-peer");
    write_file(dir / "peer.py", program);
    // The command has ended when this returns, so the directory outlives it. The arguments are
    // passed on unquoted; callers quote them.
    return command_output(system_python() + " " + shell_quote((dir / "peer.py").string()) + " " + arguments);
}

}  // namespace kvn::test
