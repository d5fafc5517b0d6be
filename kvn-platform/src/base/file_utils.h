#pragma once

// Small file functions shared by the desktop entries the program writes, the file-manager
// integration and the undo of trash steps.

#include <filesystem>
#include <string>
#include <string_view>

namespace kvn {

// A program path as the Exec value of a desktop entry we write: double-quoted with the
// Exec escapes, "%" doubled, a line feed written as \n so that it cannot end the line (tab
// and carriage return as \t and \r), and "env " in front when the path holds a "%". Read
// back, it gives the path as one argument.
std::string quote_exec_argument(std::string_view program);

// Writes `bytes` to `path` (through a temporary file) and makes it executable (0755),
// creating missing folders; does nothing when the file already holds exactly these bytes.
// Failures are logged.
void write_executable_file(const std::filesystem::path& path, std::string_view bytes);

// Removes a file; a missing file is fine, any other failure is logged.
void remove_file_logged(const std::filesystem::path& path);

// Whether both paths name the same file (links not followed); false when either cannot be
// examined.
bool is_same_file(const std::filesystem::path& a, const std::filesystem::path& b);

// Letters, digits and the characters of `keep` stay; every other byte becomes %XX.
std::string percent_encode_path(std::string_view bytes, std::string_view keep);

}  // namespace kvn
