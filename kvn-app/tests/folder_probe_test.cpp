#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <mutex>

#include "start/folder_probe.h"
#include "platform/platform.h"
#include "app_test_support.h"
#include "test_support.h"

namespace kvn {
namespace {

using test::with_path;

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Folders named "*.desktop" stand for links to "<name>-target"; "hang" never answers until
// the test lets it go.
class ProbePlatform final : public DesktopPlatform {
public:
    mutable std::atomic<int> probes{0};
    mutable std::mutex mutex;
    mutable std::condition_variable released_cv;
    mutable bool released = false;

    void release() const {
        std::lock_guard lock(mutex);
        released = true;
        released_cv.notify_all();
    }

    bool own_icon(const fs::path&, std::string_view) const override { return false; }
    bool needs_generic_icon(const fs::path&, std::string_view, const std::optional<fs::path>&) const override {
        return false;
    }
    std::unordered_map<std::string, std::string> folder_localized_names(const fs::path&) const override { return {}; }
    std::int64_t local_utc_offset(std::int64_t, std::uint32_t) const override { return 0; }
    bool is_network_path(const fs::path&) const override { return false; }
    std::vector<fs::path> list_drive_folders() const override { return {}; }
    std::optional<DesktopEntryData> load_desktop_entry(const fs::path&) const override { return std::nullopt; }
    bool desktop_shows_hidden_files() const override { return false; }
    fs::path folder_behind(const fs::path& path) const override {
        ++probes;
        if (path.filename() == "hang") {
            std::unique_lock lock(mutex);
            released_cv.wait(lock, [this] { return released; });
        }
        if (path.extension() == ".desktop") return path.parent_path() / (path.stem().string() + "-target");
        return path;
    }
};

TEST(FolderProbe, FoldersInTheirOrderAndLexicallyEqualOnesShareAGroup) {
    Config config = default_config();
    config.root = "/m/main";
    config.extra_paths.push_back(with_path<ExtraPath>("/m/x/../main/."));
    config.other_roots.push_back(with_path<OtherRoot>("/m/other/"));
    config.folder_filter.push_back(with_path<FolderFilter>("/m/main"));
    const auto folders = probe_folder_list(config);
    EXPECT_EQ(folders, (std::vector<fs::path>{"/m/main", "/m/x/../main/.", "/m/other/", "/m/main"}));
    const auto groups = group_probe_folders(folders);
    ASSERT_EQ(groups.size(), 2u);
    EXPECT_EQ(groups[0].key, "/m/main");
    EXPECT_EQ(groups[0].members, (std::vector<std::size_t>{0, 1, 3}));
    EXPECT_EQ(groups[1].key, "/m/other");
}

TEST(FolderProbe, AnsweredFoldersTakeTheResolvedPathAndADeadDriveOnlyDelays) {
    auto platform = std::make_shared<ProbePlatform>();
    Config config = default_config();
    config.root = "/m/menu.desktop";
    config.extra_paths.push_back(with_path<ExtraPath>("/dead/hang"));
    config.other_roots.push_back(with_path<OtherRoot>("/m/other"));

    Config effective;
    const auto log = test::logged([&] { effective = probe_menu_folders(config, platform, 200ms); });
    EXPECT_EQ(effective.root, "/m/menu-target");
    EXPECT_EQ(effective.extra_paths[0].path, "/dead/hang");  // kept as configured
    EXPECT_EQ(effective.other_roots[0].path, "/m/other");
    EXPECT_EQ(log, "Laufwerk antwortet nicht: /dead/hang\n");
    platform->release();
}

}  // namespace
}  // namespace kvn
