#pragma once

// What identifies the user is taken out of every text that leaves the machine in a crash
// report or a feedback: home and user folders become "~", the user name "<user>", the
// computer name "<pc>", e-mail addresses "<mail>".

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace kvn {

// HOME when it is set and UTF-8, else USERPROFILE under the same condition.
std::optional<std::string> report_home_folder();

// The user name in a home folder path (".../home/<name>" or "...\Users\<name>").
std::optional<std::string> user_from_home(std::string_view path);

// A letter or number of Unicode.
bool is_report_alnum(char32_t c);
// Not a control character and none of / \ space ' " [ ] ( ) : ; | = , + * ? < > @.
bool is_name_char(char32_t c);

// Each whole occurrence of `word` (ASCII letters compared without case) whose character before
// is not alphanumeric and whose character after fails `follows` becomes `replacement`.
std::string replace_word_occurrences(std::string_view text, std::string_view word, std::string_view replacement,
                                     const std::function<bool(char32_t)>& follows);

// Home and user folders become "~".
std::string mask_home_folders(std::string_view text, const std::optional<std::string>& home);

// All four replacements, with `host` as the computer name (the machine's host name when none).
std::string scrub_report_text(std::string_view text, const std::optional<std::string>& home,
                              const std::optional<std::string>& host);
std::string scrub_report_text(std::string_view text, const std::optional<std::string>& home);

// The scrubbed log, at most its last 65,536 bytes, starting at a line when they hold one.
std::string scrub_log_tail(std::string_view bytes, const std::optional<std::string>& home);
inline constexpr std::size_t log_tail_max_bytes = 65536;

// The computer name as the scrub knows it: the host name before its first dot, when it has at
// least three characters. Read once per process.
const std::optional<std::string>& scrub_host_name();

}  // namespace kvn
