#pragma once

// Running the desktop's own tools as independent peers of what the platform layer answers.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>

#include "test_support.h"

namespace kvn::test {

struct ShellRun {
    int status = -1;  // the exit status, or -1 when it did not exit normally
    std::string output;
};

// Runs a shell command line and collects its standard output.
inline ShellRun run_shell(const std::string& command) {
    ShellRun run;
    std::FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) return run;
    char buffer[4096];
    while (const std::size_t got = std::fread(buffer, 1, sizeof buffer, pipe)) run.output.append(buffer, got);
    const int status = ::pclose(pipe);
    if (status != -1 && WIFEXITED(status)) run.status = WEXITSTATUS(status);
    return run;
}

// A text in single quotes for a shell command line.
inline std::string shell_quoted(std::string_view text) {
    std::string quoted = "'";
    for (const char c : text) {
        if (c == '\'') {
            quoted += "'\\''";
        } else {
            quoted += c;
        }
    }
    return quoted + "'";
}

// Whether a program can be found on PATH.
inline bool have_program(const std::string& name) {
    return run_shell("command -v " + shell_quoted(name) + " >/dev/null 2>&1").status == 0;
}

// Debian's own Python, where the distribution's modules (python3-xdg) are installed.
inline constexpr const char* system_python = "/usr/bin/python3";

// Runs a Python program with the system Python and gives its output.
inline ShellRun run_python(const std::filesystem::path& dir, std::string_view program) {
    const auto script = dir / "peer.py";
    write_file(script, program);
    return run_shell(std::string(system_python) + " " + shell_quoted(script.string()) + " 2>&1");
}

}  // namespace kvn::test
