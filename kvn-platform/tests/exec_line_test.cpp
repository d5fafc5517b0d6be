/*
 * Tests in tables how an Exec line becomes an argument vector. The steps build on one another:
 * string escapes are decoded, the line is split into arguments, the arguments that hold shell code
 * are found, and last the field codes such as %f are replaced by values. The first tests take one
 * step each; the expansion tests send a whole line through all of them with expand(), and check()
 * compares the result with the wanted arguments or wants a refusal. The steps share no state, but
 * the script positions are indexes into the split arguments and hold only for that vector.
 */
#include "desktop/exec_line.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace kvn {
namespace {

using Args = std::vector<std::string>;

// The escapes are \\, \s (a blank), \n, \t and \r. Anything else keeps its backslash, and so does
// a backslash at the very end.
TEST(UnescapeStringValue, DecodesTheFiveEscapesAndKeepsOthersWhole) {
    EXPECT_EQ(unescape_string_value(R"(a\\b\sc\nd\te\rf)"), "a\\b c\nd\te\rf");
    // The backslash has to survive here because the split that follows has quoting rules of its
    // own: \$ inside double quotes becomes $ only there.
    EXPECT_EQ(unescape_string_value(R"(\q\;\$)"), R"(\q\;\$)");
    EXPECT_EQ(unescape_string_value("end\\"), "end\\");
}

// The result is none for an unclosed quote, for a backslash with nothing after it, and for a line
// without a single argument.
TEST(SplitExecLine, FollowsTheQuotingRules) {
    struct Case {
        std::string line;
        std::optional<Args> args;
    };
    // Quoted and bare pieces that touch form one argument, so a"b c"d is "ab cd", while "" alone
    // is an empty argument. Inside double quotes a backslash goes only before a quote, $, a
    // backslash or a backquote; \x stays as it is. Field codes are not touched yet, so %%x keeps
    // both signs. Wide and non-breaking blanks separate arguments too.
    const std::vector<Case> cases = {
        {"foo bar", Args{"foo", "bar"}},
        {"  foo \t  bar  ", Args{"foo", "bar"}},
        {R"("/opt/my app/run" %%x)", Args{"/opt/my app/run", "%%x"}},
        {R"(a"b c"d)", Args{"ab cd"}},
        {R"(foo "" bar)", Args{"foo", "", "bar"}},
        {R"('a b' "c")", Args{"a b", "c"}},
        {R"("a\"b\$c\\d\`e\xf")", Args{"a\"b$c\\d`e\\xf"}},
        {R"(a\ b\"c)", Args{"a b\"c"}},
        {"#x =y %z", Args{"#x", "=y", "%z"}},
        {"a\u00A0b\u3000c\u2003d", Args{"a", "b", "c", "d"}},
        {"\"unclosed", std::nullopt},
        {"'unclosed", std::nullopt},
        {"foo\\", std::nullopt},
        {"   ", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(split_exec_line(c.line), c.args) << c.line;
}

// The numbers are positions in the argument list, counted from 0. Options that take a value have
// to be skipped together with it: in bash -O extglob -c S the script is at 4.
TEST(FindShellScriptArgs, FindsTheScriptBehindWrappersAndOptions) {
    struct Case {
        Args args;
        std::vector<std::size_t> scripts;
    };
    // Without -c the argument S names a script file and is no code, and foo is no shell, so
    // neither gives a position. In the case with two results the script at 2 runs its own
    // arguments as a command; those are bash -c T, so T at 6 is shell code as well.
    const std::vector<Case> cases = {
        {{"sh", "-c", "S"}, {2}},
        {{"/bin/sh", "-ec", "S"}, {2}},
        {{"sh", "S"}, {}},
        {{"sh", "-c"}, {}},
        {{"sh", "-c", "--", "S"}, {3}},
        {{"sh", "+x", "-c", "S"}, {3}},
        {{"env", "LANG=C", "bash", "-ec", "S"}, {4}},
        {{"env", "-i", "sh", "-c", "S"}, {4}},
        {{"bash", "-O", "extglob", "-c", "S"}, {4}},
        {{"bash", "-o", "pipefail", "-c", "S"}, {4}},
        {{"bash", "--rcfile", "x", "-c", "S"}, {4}},
        {{"nice", "-n", "5", "sh", "-c", "S"}, {5}},
        {{"busybox", "sh", "-c", "S"}, {3}},
        {{"/usr/bin/zsh", "--login", "-c", "S"}, {3}},
        {{"sh", "-c", "exec \"$@\"", "sh", "bash", "-c", "T"}, {2, 6}},
        {{"foo", "-c", "S"}, {}},
    };
    for (const auto& c : cases) {
        std::vector<std::size_t> got;
        for (const auto& s : find_shell_script_args(c.args)) got.push_back(s.index);
        EXPECT_EQ(got, c.scripts) << testing::PrintToString(c.args);
    }
    // A fish script is found like the others but marked, since it does not follow the quoting
    // rules of sh. A value to be put into one is refused further down.
    const auto fish = find_shell_script_args(Args{"fish", "-c", "S"});
    ASSERT_EQ(fish.size(), 1u);
    EXPECT_TRUE(fish[0].fish);
}

// A single quote cannot stand inside single quotes, so the word is closed, \' is added and the
// word is opened again. The empty text must give '' or the word would vanish from the command.
TEST(ShellSingleQuote, MakesOneWord) {
    EXPECT_EQ(shell_single_quote("/tmp/it's"), R"('/tmp/it'\''s')");
    EXPECT_EQ(shell_single_quote(""), "''");
}

struct Expansion {
    std::string exec;
    Args files;
    std::optional<Args> want;  // none: refused
};

// Takes a line through all the steps in their order. A line that does not split comes back as a
// failure too, so a case that wants a refusal has to be one that splits.
Result<Args> expand(const std::string& exec, const Args& files, std::optional<std::string> icon = std::nullopt,
                    std::optional<std::string> name = std::nullopt) {
    auto args = split_exec_line(unescape_string_value(exec));
    if (!args) return fail("no split");
    const auto scripts = find_shell_script_args(*args);
    // The icon comes before the name in expand() but after it in ExecValues. The path of the
    // desktop file is fixed and has a blank in it, so that %k shows whether it was quoted.
    return expand_exec_args(*args, scripts, ExecValues{files, std::move(name), std::move(icon), "/apps/a b.desktop"});
}

void check(const std::vector<Expansion>& cases) {
    for (const auto& c : cases) {
        const auto got = expand(c.exec, c.files);
        if (c.want) {
            // This has to end the function on failure, because the next line reads the value. It
            // leaves only check(), so the remaining cases of this table are not run.
            ASSERT_TRUE(got.has_value()) << c.exec << ": " << got.error();
            EXPECT_EQ(*got, *c.want) << c.exec;
        } else {
            EXPECT_FALSE(got.has_value()) << c.exec << " gave " << testing::PrintToString(*got);
        }
    }
}

// An argument that is nothing but %f disappears without a file, while --file=%f stays as
// "--file=". %F and %U give one argument for each file; %u inside a word takes the first, so x%u
// with /a and /b is x/a. A -c after a program that is no shell changes nothing: the value goes in
// bare.
TEST(ExpandExecArgs, FieldCodesOutsideShellCode) {
    check({
        {"foo --file=%f --x", {"/p q"}, Args{"foo", "--file=/p q", "--x"}},
        {"foo --file=%f --x", {}, Args{"foo", "--file=", "--x"}},
        {"foo %f", {}, Args{"foo"}},
        {"foo %F", {"/a", "/b"}, Args{"foo", "/a", "/b"}},
        {"foo %U x%u", {"/a", "/b"}, Args{"foo", "/a", "/b", "x/a"}},
        {"foo %d %D %n %N %v %m x", {}, Args{"foo", "x"}},
        {"foo 100% %%f", {}, Args{"foo", "100%", "%f"}},
        {R"(foo "")", {}, Args{"foo", ""}},
        {"foo %k", {}, Args{"foo", "/apps/a b.desktop"}},
        {"foo -c %f", {"/p"}, Args{"foo", "-c", "/p"}},
        {"python3 %f", {"/p"}, Args{"python3", "/p"}},
    });
    // %i becomes two arguments, --icon and the name, or none at all when there is no icon.
    EXPECT_EQ(expand("foo %i", {}, "editor"), (Args{"foo", "--icon", "editor"}));
    EXPECT_EQ(expand("foo %i", {}), (Args{"foo"}));
    EXPECT_EQ(expand("foo %c", {}, std::nullopt, "Name"), (Args{"foo", "Name"}));
}

// Inside a -c script each value is quoted for the place where it stands, so that the shell
// reads the file name as text whatever it holds.
TEST(ExpandExecArgs, ValuesInShellScriptsAreQuotedForTheirPlace) {
    // Holds a command substitution, both kinds of quotes, backquotes, a semicolon and a line
    // break, each of which would do something if it reached the shell unquoted.
    const std::string evil = "/d/$(touch pwned)'\"`x`;\n";
    check({
        {R"(sh -c "cat %f")", {"/tmp/it's"}, Args{"sh", "-c", R"(cat '/tmp/it'\''s')"}},
        {R"(sh -c "cat %f")", {}, Args{"sh", "-c", "cat "}},
        {R"(sh -c "cat '%f'")", {"/tmp/it's $(x)"}, Args{"sh", "-c", R"(cat '/tmp/it'\''s $(x)')"}},
        {R"(sh -c "cat \"%f\"")", {"/a/$(x) \"`y`\\"}, Args{"sh", "-c", R"(cat "/a/\$(x) \"\`y\`\\")"}},
        {R"(sh -c 'cat "%f"')", {"/a/$b"}, Args{"sh", "-c", R"(cat "/a/\$b")"}},
        {R"~(sh -c "echo \$(cat %f)")~", {"/a b"}, Args{"sh", "-c", "echo $(cat '/a b')"}},
        {R"~(sh -c "echo \"\$(cat %f)\" %f")~", {"/a"}, Args{"sh", "-c", R"~(echo "$(cat '/a')" '/a')~"}},
        {R"(sh -c "cd \${HOME} && cat %f")", {"/a"}, Args{"sh", "-c", "cd ${HOME} && cat '/a'"}},
        {R"(sh -c "true # %f")", {"/a b"}, Args{"sh", "-c", "true # '/a b'"}},
        {R"(sh -c "printf %%s %f")", {"/a"}, Args{"sh", "-c", "printf %s '/a'"}},
        {R"(sh -c 'case x in x) cat %f;; esac')", {"/a"}, Args{"sh", "-c", "case x in x) cat '/a';; esac"}},
        {"sh -c %F", {"/a", "/b"}, Args{"sh", "-c", "'/a'"}},
        {"sh -c %f", {evil}, Args{"sh", "-c", shell_single_quote(evil)}},
        {R"(env -i sh -c "cat %f")", {"/a b"}, Args{"env", "-i", "sh", "-c", "cat '/a b'"}},
        {R"(bash -O extglob -c "cat %f")", {"/a b"}, Args{"bash", "-O", "extglob", "-c", "cat '/a b'"}},
        {R"(nice sh -c "cat %f")", {"/a b"}, Args{"nice", "sh", "-c", "cat '/a b'"}},
        {R"(busybox sh -c "cat %f")", {"/a b"}, Args{"busybox", "sh", "-c", "cat '/a b'"}},
        {R"(env LANG=C bash -ec 'echo %k')", {}, Args{"env", "LANG=C", "bash", "-ec", "echo '/apps/a b.desktop'"}},
        {R"(sh -c 'cat "$1"' sh %f)", {"/$(x)"}, Args{"sh", "-c", R"(cat "$1")", "sh", "/$(x)"}},
    });
}

// Where a value cannot be quoted safely the line is refused instead.
TEST(ExpandExecArgs, RefusesValuesWhereNoQuotingIsSafe) {
    check({
        {R"(sh -c "true # %f")", {"/a\ntouch pwned"}, std::nullopt},
        {R"(sh -c "echo \`cat %f\`")", {"/a"}, std::nullopt},
        {R"(sh -c "echo \${x:-%f}")", {"/a"}, std::nullopt},
        {R"(sh -c "echo \$%f")", {"/a"}, std::nullopt},
        {R"(sh -c 'echo \%f')", {"/a"}, std::nullopt},
        {R"(bash -c "echo \$'%f'")", {"/a"}, std::nullopt},
        {"sh -c 'cat <<E\n%f\nE'", {"/a"}, std::nullopt},
        {R"~(sh -c "echo \$(case x in x) echo;; esac; cat %f)")~", {"/a"}, std::nullopt},
        {R"(fish -c "cat %f")", {"/a"}, std::nullopt},
        {"python3 -c %f", {"/a"}, std::nullopt},
        {R"~(python3 -c "print('%f')")~", {"/a"}, std::nullopt},
        {R"(xterm -e "vim %f")", {"/a"}, std::nullopt},
        {R"(env -S "sh -c 'cat %f'")", {"/a"}, std::nullopt},
    });
    // Without a value to put in, nothing is refused.
    check({
        {R"(fish -c "echo hi")", {}, Args{"fish", "-c", "echo hi"}},
        {R"(sh -c "echo \`date\` %f")", {}, Args{"sh", "-c", "echo `date` "}},
    });
}

// A code counts inside a word as well, but %%f is an escaped percent sign and %c is no file code.
// A list code must be the whole argument, since x%F cannot become several arguments.
TEST(ExecCodes, FileAndListCodes) {
    EXPECT_TRUE(has_file_code(Args{"foo", "--x=%u"}));
    EXPECT_FALSE(has_file_code(Args{"foo", "%%f", "%c"}));
    EXPECT_TRUE(has_list_code(Args{"foo", "%U"}, {}));
    EXPECT_FALSE(has_list_code(Args{"foo", "x%F"}, {}));
    // Inside a script %F puts in the first file only, so this line cannot take a list.
    const Args script{"sh", "-c", "%F"};
    EXPECT_FALSE(has_list_code(script, find_shell_script_args(script)));
}

}  // namespace
}  // namespace kvn
