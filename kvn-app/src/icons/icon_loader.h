#pragma once

// Loads entry icons on short-lived "icons" threads and hands the pictures back to the UI
// thread. The UI thread only queues and later wraps finished pixels: a folder on a drive that
// stopped answering keeps its rows on the built-in icon until (and unless) the real one comes.

#include <QImage>
#include <QObject>
#include <QTimer>

#include <functional>
#include <memory>
#include <string>

#include "icons/icon_state.h"

namespace kvn {

// What an "icons" thread does with its request: the picture at most `edge` pixels on its
// longer side (alpha premultiplied), or a null picture and why.
QImage load_entry_icon(const IconRequest& request, std::string& error);

// A picture file decoded and scaled down (never up) to fit `edge`; null when unreadable.
QImage decode_icon_file(const std::filesystem::path& path, std::uint32_t edge, std::string& error);

class IconLoader : public QObject {
    Q_OBJECT

public:
    explicit IconLoader(QObject* parent = nullptr);
    ~IconLoader() override;

    IconState& state() { return state_; }

    // Queues the request unless its key is cached, loading or held back; true when queued.
    bool request(IconRequest request);

    // Called on the UI thread for each picture that arrived.
    std::function<void(const std::string& key, const QImage& image)> on_icon;

    // Replaces the worker body (tests).
    std::function<QImage(const IconRequest&, std::string&)> load = load_entry_icon;

private:
    struct Mailbox;
    void deliver(const std::string& location, std::uint64_t job, const std::string& key, const QImage& image,
                 const std::string& error);
    void poll();

    IconState state_;
    std::shared_ptr<Mailbox> mailbox_;
    QTimer poll_timer_;
};

}  // namespace kvn
