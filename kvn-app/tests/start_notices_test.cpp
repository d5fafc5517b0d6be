/*
 * Feeds hand-built StartInfo values to start_notices and checks the number, order and wording of
 * what comes back. A crash notice needs both the blocked version and the crash switch, and the
 * notice about damaged settings is placed before it.
 */
#include <gtest/gtest.h>

#include "start/start_notices.h"

namespace kvn {
namespace {

StartInfo info_with(std::vector<std::string> args) {
    StartInfo info;
    info.args = std::move(args);
    return info;
}

TEST(StartNotices, CrashNeedsBothSwitchesAndInstalledYieldsToWhatIsNew) {
    EXPECT_TRUE(start_notices(info_with({"korvelin", "--update-crash=SIGSEGV"})).empty());
    const auto crash = start_notices(info_with({"korvelin", "--update-blocked=3.3.0", "--update-crash=x"}));
    ASSERT_EQ(crash.size(), 1u);
    EXPECT_EQ(crash[0].text, "Update 3.3.0 abgestürzt, vorige Version läuft wieder");
    EXPECT_TRUE(crash[0].flag);

    // No switches are applied here, so installed_given has to be set by hand next to the argument.
    StartInfo installed = info_with({"korvelin", "--installed"});
    installed.installed_given = true;
    EXPECT_EQ(start_notices(installed).size(), 1u);
    installed.show_whats_new = true;
    EXPECT_TRUE(start_notices(installed).empty());
}

TEST(StartNotices, APartlyReadableSettingsFileComesFirstWithItsCopy) {
    StartInfo info = info_with({"korvelin", "--update-blocked=3.3.0", "--update-crash=x"});
    info.config_damage = DamageReport{{"a", "b", "c", "d", "e"}, std::filesystem::path("/c/config.toml.fehlerhaft")};
    const auto notices = start_notices(info);
    ASSERT_EQ(notices.size(), 2u);
    // Five damaged entries are cut to the first three and an ellipsis; exactly three, as in the
    // last check, are listed without one.
    EXPECT_EQ(notices[0].text, "Einstellungen teilweise nicht lesbar: a, b, c, … · Kopie zeigen");
    EXPECT_EQ(notices[0].action, std::filesystem::path("/c/config.toml.fehlerhaft"));
    EXPECT_EQ(not_taken_list({"a", "b", "c"}), "a, b, c");
}

}  // namespace
}  // namespace kvn
