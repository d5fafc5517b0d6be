#pragma once

// The picture behind the menu's levels: the file is looked at, read and decoded on a
// "background" thread, and only the result of the latest request is shown.

#include <QImage>
#include <QObject>

#include <cstdint>
#include <expected>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "config/config.h"
#include "lib/thread.h"

namespace kvn {

// The identity of one load: a changed path, size or modification time is a new picture.
struct BackgroundRequest {
    std::filesystem::path path;
    std::uint64_t size = 0;
    std::optional<std::filesystem::file_time_type> modified;  // none: unreadable
};

bool same_background_request(const BackgroundRequest& a, const BackgroundRequest& b);

// The path of the configuration's `background_image`, relative to the folder of the
// configuration file; none when no picture is set. Asks the file system nothing.
std::optional<std::filesystem::path> background_path_for(const std::filesystem::path& config_path,
                                                         const Config& config);
// The identity of the file at `path` (metadata only). Off the UI thread: it may wait on a drive.
BackgroundRequest background_request_at(const std::filesystem::path& path);

// Reads and decodes the file by its contents, upright, at most 2048 × 2048, as 8-bit RGB
// without alpha and RGBA with it; the error text otherwise. Runs off the UI thread.
std::expected<QImage, std::string> read_background_picture(const std::filesystem::path& path);

class BackgroundPictureLoader : public QObject, public std::enable_shared_from_this<BackgroundPictureLoader> {
    Q_OBJECT

public:
    // Starts a detached thread; false when the system refuses it (and it logged why). Test
    // seam: tests run or refuse the thread; the program's is start_detached_thread.
    using StartThread = std::function<bool(std::string name, std::function<void()> body)>;

    static std::shared_ptr<BackgroundPictureLoader> create(std::filesystem::path config_path,
                                                           StartThread start_thread = start_detached_thread);

    // UI thread: requests the configuration's picture; never waits for the file. Its thread
    // decodes it unless it is the file already shown, unchanged.
    void load(const Config& config);
    // UI thread: the decoded picture or error of `request`, asked for by the load `generation`;
    // dropped unless that load is the latest.
    void take_result(std::uint64_t generation, const BackgroundRequest& request,
                     std::expected<QImage, std::string> result);

    // The file whose picture (or error) is shown; none before the first result.
    const std::optional<BackgroundRequest>& request() const { return request_; }

Q_SIGNALS:
    // On the UI thread: the picture to show (a null image: none).
    void picture_ready(const QImage& picture);

private:
    BackgroundPictureLoader(std::filesystem::path config_path, StartThread start_thread);

    std::filesystem::path config_path_;
    StartThread start_thread_;
    std::optional<std::filesystem::path> wanted_;
    std::optional<BackgroundRequest> request_;
    std::uint64_t generation_ = 0;
};

}  // namespace kvn
