#pragma once

// The Exec value of a desktop entry: its decoding, its quoting rules and the expansion of its
// field codes into command lines.

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "lib/result.h"

namespace kvn {

// The first decoding of Exec and Path values: \\ \s \n \t \r become a backslash, space, line
// feed, tab, carriage return; a backslash before anything else stays with that character.
std::string unescape_string_value(std::string_view value);

// Splits an Exec value into arguments by its quoting rules (double quotes with \" \$ \\ \`
// escapes, single quotes, backslash outside quotes). None for an unclosed quote, a trailing
// backslash, or a line without any argument.
std::optional<std::vector<std::string>> split_exec_line(std::string_view line);

// The script argument of a shell run with -c, wherever that shell stands in the line (so
// also behind env, nice, busybox and the like).
struct ShellScriptArg {
    std::size_t index = 0;  // into the split arguments
    bool fish = false;      // fish quotes differently; nothing is put into its scripts
};

// Every -c script of the line, in order.
std::vector<ShellScriptArg> find_shell_script_args(std::span<const std::string> args);

// 'text' with every ' written as '\'' : one word to a POSIX shell.
std::string shell_single_quote(std::string_view text);

// What the field codes stand for when one command line is built.
struct ExecValues {
    std::span<const std::string> files;   // the file group (path bytes)
    std::optional<std::string> name;      // raw Name (%c)
    std::optional<std::string> icon;      // raw Icon (%i)
    std::string entry_path;               // the entry file's path bytes (%k)
};

// Whether any argument holds %f, %F, %u or %U (%% does not count).
bool has_file_code(std::span<const std::string> args);

// Whether some argument other than a -c script is exactly %F or %U.
bool has_list_code(std::span<const std::string> args, std::span<const ShellScriptArg> scripts);

// The command line for one file group. A value that would land in shell code at a place
// where it cannot be quoted safely, or in the code argument of a program that is no known
// shell, gives an error that says why instead of a command line.
Result<std::vector<std::string>> expand_exec_args(std::span<const std::string> args,
                                                  std::span<const ShellScriptArg> scripts,
                                                  const ExecValues& values);

}  // namespace kvn
