#include "desktop/exec_line.h"

#include <algorithm>
#include <array>
#include <utility>

#include "text/utf8.h"

namespace kvn {

namespace {

// The byte length of the UTF-8 sequence that starts with `lead` (1 for anything else).
std::size_t exec_char_length(unsigned char lead) {
    if (lead >= 0xF0 && lead < 0xF8) return 4;
    if (lead >= 0xE0) return lead < 0xF0 ? 3 : 1;
    if (lead >= 0xC0) return 2;
    return 1;
}

// White space that separates Exec arguments: ASCII and the Unicode white-space characters.
bool is_exec_space(std::string_view text, std::size_t pos, std::size_t& length) {
    const auto lead = static_cast<unsigned char>(text[pos]);
    length = std::min(exec_char_length(lead), text.size() - pos);
    if (lead < 0x80) return lead == ' ' || (lead >= '\t' && lead <= '\r');
    return trim_unicode_space(text.substr(pos, length)).empty();
}

std::string_view exec_file_name(std::string_view arg) {
    const auto slash = arg.rfind('/');
    return slash == std::string_view::npos ? arg : arg.substr(slash + 1);
}

bool is_shell_name(std::string_view name) {
    static constexpr std::array<std::string_view, 8> shells = {"sh", "ash", "bash", "dash", "fish", "ksh", "mksh", "zsh"};
    return std::find(shells.begin(), shells.end(), name) != shells.end();
}

// Programs whose -c or -e argument is program text of another language.
bool is_interpreter_name(std::string_view name) {
    static constexpr std::array<std::string_view, 9> names = {"perl", "ruby", "node", "nodejs", "php",
                                                              "lua",  "tclsh", "Rscript", "osascript"};
    return name.starts_with("python") || std::find(names.begin(), names.end(), name) != names.end();
}

// A short option cluster such as -c, -ec or -e: the next argument is code for many programs.
bool is_code_option(std::string_view arg) {
    if (arg.size() < 2 || arg[0] != '-' || arg[1] == '-') return false;
    const auto letters = arg.substr(1);
    const bool all_letters = std::all_of(letters.begin(), letters.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    });
    return all_letters && letters.find_first_of("ce") != std::string_view::npos;
}

// env -S splits its argument into a command line of its own.
bool is_split_string_option(std::string_view arg) {
    if (arg == "--split-string") return true;
    if (arg.size() < 2 || arg[0] != '-' || arg[1] == '-') return false;
    const auto letters = arg.substr(1);
    return letters.back() == 'S' && std::all_of(letters.begin(), letters.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    });
}

bool holds_split_string(std::string_view arg) {
    return arg.starts_with("--split-string=") || (arg.starts_with("-S") && arg.size() > 2);
}

// Options of sh, bash, ksh and zsh that take the following argument as their value.
bool option_takes_value(std::string_view arg) {
    if (arg == "--rcfile" || arg == "--init-file") return true;
    if (arg.size() < 2 || arg[1] == '-' || (arg[0] != '-' && arg[0] != '+')) return false;
    return arg.back() == 'o' || arg.back() == 'O';
}

// The -c script of the shell whose name stands at `shell`, if it has one.
std::optional<std::size_t> script_of_shell(std::span<const std::string> args, std::size_t shell) {
    bool has_c = false;
    std::size_t i = shell + 1;
    while (i < args.size()) {
        const std::string_view arg = args[i];
        if (arg.size() < 2) break;
        if (arg == "--") {
            ++i;
            break;
        }
        if (option_takes_value(arg)) {
            i += 2;
            continue;
        }
        if (arg.starts_with("--") || arg[0] == '+') {
            ++i;
            continue;
        }
        if (arg[0] == '-') {
            if (arg.find('c') != std::string_view::npos) has_c = true;
            ++i;
            continue;
        }
        break;
    }
    if (!has_c || i >= args.size()) return std::nullopt;
    return i;
}

bool is_value_code(char c) {
    return c == 'f' || c == 'F' || c == 'u' || c == 'U' || c == 'c' || c == 'i' || c == 'k';
}

bool is_file_code(char c) {
    return c == 'f' || c == 'F' || c == 'u' || c == 'U';
}

// Whether the argument puts at least one value (a file, the name, the icon, the entry path).
bool inserts_value(std::string_view arg) {
    for (std::size_t i = 0; i + 1 < arg.size(); ++i) {
        if (arg[i] != '%') continue;
        if (is_value_code(arg[i + 1])) return true;
        ++i;
    }
    return false;
}

bool is_lone_code(std::string_view arg) {
    return arg.size() == 2 && arg[0] == '%' && is_value_code(arg[1]);
}

// Follows the quoting of a POSIX shell script while it is copied, so that a value can be
// written where it stands: as plain words, inside single or double quotes, or in a comment.
// Whatever it does not follow precisely makes every later place of the script unsafe.
class ShellQuoteTracker {
public:
    enum class Zone { plain, single, dbl, comment, unsafe };

    // Copies the script character at `i`, and the ones that belong to it, to `out`.
    void copy(std::string_view t, std::size_t& i, std::string& out) {
        const char c = t[i++];
        out.push_back(c);
        if (lost_) return;
        const Peek peek{t, i, out};
        if (escape_) {
            escape_ = false;
            return;
        }
        Frame& top = frames_.back();
        switch (top.kind) {
            case Kind::comment:
                if (c == '\n') {
                    frames_.pop_back();
                    word_start_ = true;
                }
                return;
            case Kind::single:
                if (c == '\'') frames_.pop_back();
                return;
            case Kind::ansi:
                if (c == '\\') {
                    escape_ = true;
                } else if (c == '\'') {
                    frames_.pop_back();
                }
                return;
            case Kind::backquote:
            case Kind::brace:
            case Kind::arith: copy_opaque(top, c); return;
            case Kind::dbl:
                dollar_ = false;
                if (c == '\\') {
                    escape_ = true;
                } else if (c == '"') {
                    frames_.pop_back();
                } else if (c == '`') {
                    frames_.push_back({Kind::backquote});
                } else if (c == '$') {
                    open_expansion(peek, /*quoted=*/true);
                }
                return;
            case Kind::top:
            case Kind::subst: copy_plain(top, c, peek); return;
        }
    }

    Zone zone() const {
        if (lost_ || escape_ || dollar_) return Zone::unsafe;
        switch (frames_.back().kind) {
            case Kind::top:
            case Kind::subst: return Zone::plain;
            case Kind::single: return Zone::single;
            case Kind::dbl: return Zone::dbl;
            case Kind::comment: return Zone::comment;
            default: return Zone::unsafe;
        }
    }

    void value_inserted() {
        word_start_ = false;
        word_ = "%";
    }

private:
    enum class Kind { top, subst, single, dbl, comment, backquote, brace, arith, ansi };
    struct Frame {
        Kind kind;
        int parens = 0;
    };
    // The characters after the one being copied; `take` copies the next one as well.
    struct Peek {
        std::string_view t;
        std::size_t& i;
        std::string& out;
        char at(std::size_t k) const { return i + k < t.size() ? t[i + k] : '\0'; }
        void take() const { out.push_back(t[i++]); }
    };

    void open_expansion(const Peek& peek, bool quoted) {
        const char next = peek.at(0);
        if (next == '(') {
            peek.take();
            if (peek.at(0) == '(') {
                peek.take();
                frames_.push_back({Kind::arith, 2});
            } else {
                frames_.push_back({Kind::subst, 1});
                word_start_ = true;
                word_.clear();
            }
        } else if (next == '{') {
            peek.take();
            frames_.push_back({Kind::brace});
        } else if (next == '\'' && !quoted) {
            peek.take();
            frames_.push_back({Kind::ansi});
        } else if (next == '"' && !quoted) {
            peek.take();
            frames_.push_back({Kind::dbl});
        } else {
            dollar_ = true;
        }
    }

    // Of ${...}, `...` and $((...)) only the end is followed; quotes, escapes and nested
    // expansions inside them are not.
    void copy_opaque(Frame& top, char c) {
        if ((top.kind == Kind::backquote && c == '`') || (top.kind == Kind::brace && c == '}')) {
            frames_.pop_back();
            return;
        }
        if (top.kind == Kind::arith && c == '(') ++top.parens;
        if (top.kind == Kind::arith && c == ')' && --top.parens == 0) {
            frames_.pop_back();
            return;
        }
        if (c == '\'' || c == '"' || c == '\\' || c == '$' || c == '`') lost_ = true;
    }

    void end_word() {
        // The patterns of a case statement close parentheses that were never opened, which
        // would end a command substitution early.
        if (word_ == "case" && frames_.back().kind == Kind::subst) lost_ = true;
        word_.clear();
        word_start_ = true;
    }

    void copy_plain(Frame& top, char c, const Peek& peek) {
        dollar_ = false;
        const bool at_word_start = word_start_;
        word_start_ = false;
        if (c == ' ' || c == '\t' || c == '\n' || c == ';' || c == '&' || c == '|' || c == '(' || c == ')' ||
            c == '<' || c == '>') {
            end_word();
            if (c == '<' && peek.at(0) == '<') lost_ = true;  // a here-document expands its body
            if (top.kind == Kind::subst && c == '(') ++top.parens;
            if (top.kind == Kind::subst && c == ')' && --top.parens == 0) frames_.pop_back();
            return;
        }
        word_.push_back(c);
        switch (c) {
            case '\\': escape_ = true; break;
            case '\'': frames_.push_back({Kind::single}); break;
            case '"': frames_.push_back({Kind::dbl}); break;
            case '`': frames_.push_back({Kind::backquote}); break;
            case '$': open_expansion(peek, /*quoted=*/false); break;
            case '#':
                if (at_word_start) frames_.push_back({Kind::comment});
                break;
            default: break;
        }
    }

    std::vector<Frame> frames_{Frame{Kind::top}};
    std::string word_;
    bool escape_ = false;
    bool dollar_ = false;
    bool word_start_ = true;
    bool lost_ = false;
};

// `value` written into a script at a place of the given zone so that the shell reads it as
// the literal text; none where that cannot be done.
std::optional<std::string> quote_for_zone(std::string_view value, ShellQuoteTracker::Zone zone) {
    using Zone = ShellQuoteTracker::Zone;
    std::string out;
    switch (zone) {
        case Zone::plain: return shell_single_quote(value);
        case Zone::comment:
            // A line feed would end the comment and run the rest.
            if (value.find('\n') != std::string_view::npos) return std::nullopt;
            return shell_single_quote(value);
        case Zone::single:
            for (const char c : value) {
                if (c == '\'') out += "'\\''";
                else out.push_back(c);
            }
            return out;
        case Zone::dbl:
            for (const char c : value) {
                if (c == '\\' || c == '"' || c == '$' || c == '`') out.push_back('\\');
                out.push_back(c);
            }
            return out;
        case Zone::unsafe: break;
    }
    return std::nullopt;
}

std::string code_refusal(std::string_view arg, std::string_view why) {
    return "Feldcode in \"" + lossy_utf8(arg) + "\" " + std::string(why);
}

}  // namespace

std::string unescape_string_value(std::string_view value) {
    std::string out;
    out.reserve(value.size());
    for (std::size_t i = 0; i < value.size(); ++i) {
        const char c = value[i];
        if (c != '\\' || i + 1 >= value.size()) {
            out.push_back(c);
            continue;
        }
        const char next = value[i + 1];
        switch (next) {
            case '\\': out.push_back('\\'); break;
            case 's': out.push_back(' '); break;
            case 'n': out.push_back('\n'); break;
            case 't': out.push_back('\t'); break;
            case 'r': out.push_back('\r'); break;
            default:
                out.push_back('\\');
                out.push_back(next);
                break;
        }
        ++i;
    }
    return out;
}

std::optional<std::vector<std::string>> split_exec_line(std::string_view line) {
    std::vector<std::string> args;
    std::string current;
    bool in_word = false;
    std::size_t i = 0;
    while (i < line.size()) {
        const char c = line[i];
        std::size_t length = 1;
        if (is_exec_space(line, i, length)) {
            if (in_word) args.push_back(std::exchange(current, {}));
            in_word = false;
            i += length;
            continue;
        }
        in_word = true;
        if (c == '"') {
            ++i;
            for (;;) {
                if (i >= line.size()) return std::nullopt;
                const char q = line[i];
                if (q == '"') break;
                if (q == '\\' && i + 1 < line.size()) {
                    const char next = line[i + 1];
                    if (next == '"' || next == '$' || next == '\\' || next == '`') {
                        current.push_back(next);
                    } else {
                        current.push_back('\\');
                        current.push_back(next);
                    }
                    i += 2;
                    continue;
                }
                current.push_back(q);
                ++i;
            }
            ++i;
        } else if (c == '\'') {
            const auto close = line.find('\'', i + 1);
            if (close == std::string_view::npos) return std::nullopt;
            current.append(line.substr(i + 1, close - i - 1));
            i = close + 1;
        } else if (c == '\\') {
            if (i + 1 >= line.size()) return std::nullopt;
            current.push_back(line[i + 1]);
            i += 2;
        } else {
            current.push_back(c);
            ++i;
        }
    }
    if (in_word) args.push_back(std::move(current));
    if (args.empty()) return std::nullopt;
    return args;
}

std::vector<ShellScriptArg> find_shell_script_args(std::span<const std::string> args) {
    std::vector<ShellScriptArg> scripts;
    for (std::size_t k = 0; k < args.size(); ++k) {
        const auto name = exec_file_name(args[k]);
        if (!is_shell_name(name)) continue;
        if (auto script = script_of_shell(args, k)) {
            scripts.push_back({*script, name == "fish"});
            k = *script;
        }
    }
    return scripts;
}

std::string shell_single_quote(std::string_view text) {
    std::string out = "'";
    for (const char c : text) {
        if (c == '\'') out += "'\\''";
        else out.push_back(c);
    }
    out.push_back('\'');
    return out;
}

bool has_file_code(std::span<const std::string> args) {
    for (const auto& arg : args) {
        for (std::size_t i = 0; i + 1 < arg.size(); ++i) {
            if (arg[i] != '%') continue;
            if (is_file_code(arg[i + 1])) return true;
            ++i;
        }
    }
    return false;
}

bool has_list_code(std::span<const std::string> args, std::span<const ShellScriptArg> scripts) {
    for (std::size_t k = 0; k < args.size(); ++k) {
        if (args[k] != "%F" && args[k] != "%U") continue;
        const bool script =
            std::any_of(scripts.begin(), scripts.end(), [k](const ShellScriptArg& s) { return s.index == k; });
        if (!script) return true;
    }
    return false;
}

Result<std::vector<std::string>> expand_exec_args(std::span<const std::string> args,
                                                  std::span<const ShellScriptArg> scripts,
                                                  const ExecValues& values) {
    std::vector<std::string> out;
    // A fish line gets no values behind its shell name: fish quotes by other rules.
    std::optional<std::size_t> fish_at;
    for (std::size_t k = 0; k < args.size(); ++k) {
        if (exec_file_name(args[k]) == "fish") {
            fish_at = k;
            break;
        }
    }
    bool interpreter_seen = false;
    bool env_seen = false;
    for (std::size_t k = 0; k < args.size(); ++k) {
        const std::string& arg = args[k];
        const bool script =
            std::any_of(scripts.begin(), scripts.end(), [k](const ShellScriptArg& s) { return s.index == k; });
        if (!script && (arg == "%F" || arg == "%U")) {
            out.insert(out.end(), values.files.begin(), values.files.end());
            continue;
        }
        if (!script && arg == "%i") {
            if (values.icon) {
                out.emplace_back("--icon");
                out.push_back(*values.icon);
            }
            continue;
        }
        if (inserts_value(arg)) {
            if (fish_at && k > *fish_at) return fail(code_refusal(arg, "steht in einer fish-Zeile"));
            if (!script && k > 0 && is_code_option(args[k - 1]) && (!is_lone_code(arg) || interpreter_seen)) {
                return fail(code_refusal(arg, "stünde im Programmtext von \"" + lossy_utf8(args[k - 1]) + "\""));
            }
            if (env_seen && (holds_split_string(arg) || (k > 0 && is_split_string_option(args[k - 1])))) {
                return fail(code_refusal(arg, "stünde in einer Befehlszeile, die env selbst zerlegt"));
            }
        }
        if (is_interpreter_name(exec_file_name(arg))) interpreter_seen = true;
        if (exec_file_name(arg) == "env") env_seen = true;

        std::string expanded;
        ShellQuoteTracker tracker;
        std::size_t i = 0;
        while (i < arg.size()) {
            if (arg[i] != '%') {
                if (script) {
                    tracker.copy(arg, i, expanded);
                } else {
                    expanded.push_back(arg[i++]);
                }
                continue;
            }
            if (i + 1 >= arg.size()) {
                std::size_t last = 0;
                if (script) {
                    tracker.copy("%", last, expanded);
                } else {
                    expanded.push_back('%');
                }
                ++i;
                continue;
            }
            const char code = arg[i + 1];
            i += 2;
            std::optional<std::string_view> value;
            if (is_file_code(code)) {
                if (!values.files.empty()) value = values.files.front();
            } else if (code == 'c') {
                if (values.name) value = *values.name;
            } else if (code == 'i') {
                if (values.icon) value = *values.icon;
            } else if (code == 'k') {
                value = values.entry_path;
            } else if (code == '%') {
                std::size_t at = 0;
                if (script) {
                    tracker.copy("%", at, expanded);
                } else {
                    expanded.push_back('%');
                }
            }
            if (!value) continue;
            if (!script) {
                expanded.append(*value);
                continue;
            }
            auto quoted = quote_for_zone(*value, tracker.zone());
            if (!quoted) return fail(code_refusal(arg, "steht im Shell-Skript an einer Stelle, die sich nicht sicher quoten lässt"));
            expanded += *quoted;
            tracker.value_inserted();
        }
        if (expanded.empty() && !arg.empty()) continue;
        out.push_back(std::move(expanded));
    }
    return out;
}

}  // namespace kvn
