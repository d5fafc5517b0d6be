#pragma once

// Running the independent programs the preview readers are compared with.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace kvn::test {

// Debian's interpreter, which has the packages the peers need, else the first on PATH.
std::string system_python();

// The standard output of a shell command; none when it cannot start or exits non-zero.
std::optional<std::string> command_output(const std::string& command);

// The standard output of a shell command; the test fails when it cannot start or exits
// non-zero.
std::string peer_output(const std::string& command);

// Runs a Python program given as text with the arguments; its standard output.
std::optional<std::string> run_python(std::string_view program, const std::string& arguments = {});

std::string shell_quote(std::string_view text);

}  // namespace kvn::test
