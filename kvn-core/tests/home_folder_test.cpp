#include "lib/home_folder.h"

#include <gtest/gtest.h>

#include "test_support.h"

namespace kvn {
namespace {

// Only an absolute HOME is taken; anything else leaves the answer to the password database.
TEST(HomeFolder, AbsoluteHomeElsePasswordDatabase) {
    const auto account = home_from_password_database();
    struct Case {
        std::optional<std::string> home;
        std::optional<std::filesystem::path> from_environment;
    };
    const Case cases[] = {
        {"/home/anna", "/home/anna"},
        {"/", "/"},
        {"anna", std::nullopt},
        {"", std::nullopt},
        {std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        test::ScopedEnv home("HOME", c.home);
        EXPECT_EQ(home_from_environment(), c.from_environment) << c.home.value_or("(unset)");
        EXPECT_EQ(home_folder(), c.from_environment ? c.from_environment : account) << c.home.value_or("(unset)");
    }
}

}  // namespace
}  // namespace kvn
