#pragma once

// What the feedback window shows and does: the window's root takes the model as its required
// `feedback`. The model sends the feedback on "feedback", prepares pictures on
// "feedback-image", fills the details on "feedback-details", composes the support mail on
// "support-mail" and checks for updates on "update-check" and "update-lookup"; every result
// comes back to it on the UI thread, and a model gone meanwhile drops it. What the program
// around it must do (hide the window, choose a file, open a link) leaves as its signals; the
// restart once nothing is open is its context's.

#include <QObject>
#include <QString>
#include <QStringList>
#include <QtQml/qqml.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "config/config.h"
#include "texts/text_id.h"
#include "feedback_window/feedback_pictures.h"
#include "feedback/feedback_send.h"
#include "update/update_feed.h"
#include "update/update_install.h"

namespace kvn {

// The content of a closed window, kept for its next opening (UI thread, one per process).
struct FeedbackDraft {
    std::string message;
    std::string address;
    std::string newest_version;
    bool remember_address = false;
    bool attach_log = false;
};
std::optional<FeedbackDraft>& feedback_draft();

// The message's length as it will be sent: trimmed, home folders masked, in characters.
int count_message_chars(std::string_view text, const std::optional<std::string>& home);

class FeedbackModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("the program makes the feedback window's model")

    Q_PROPERTY(QString messageText READ message_text WRITE set_message_text NOTIFY messageTextChanged)
    Q_PROPERTY(QString emailText READ email_text WRITE set_email_text NOTIFY emailTextChanged)
    Q_PROPERTY(bool rememberAddress READ remember_address WRITE set_remember_address NOTIFY rememberAddressChanged)
    Q_PROPERTY(bool attachLog READ attach_log WRITE set_attach_log NOTIFY attachLogChanged)
    Q_PROPERTY(bool dragOver READ drag_over WRITE set_drag_over NOTIFY changed)
    // AttachmentState: 0 None, 1 Kind, 2 Full, 3 Unreadable, 4 TooBig.
    Q_PROPERTY(int attachState READ attach_state NOTIFY changed)
    Q_PROPERTY(bool sending READ sending NOTIFY changed)
    Q_PROPERTY(bool sendFailed READ send_failed NOTIFY changed)
    // The text arrived (as the copy), the pictures did not: they stay for another send.
    Q_PROPERTY(bool sentWithoutImages READ sent_without_images NOTIFY changed)
    // The status line: sending, not sent, or sent without its pictures.
    Q_PROPERTY(QString statusText READ status_text NOTIFY changed)
    // The previews of the attached pictures as data addresses, in order.
    Q_PROPERTY(QStringList images READ images NOTIFY changed)
    Q_PROPERTY(int pendingImages READ pending_images NOTIFY changed)
    Q_PROPERTY(QString newestVersion READ newest_version NOTIFY changed)
    Q_PROPERTY(bool checkingUpdate READ checking_update NOTIFY changed)
    Q_PROPERTY(bool updateReady READ update_ready NOTIFY changed)
    Q_PROPERTY(QString updateStatus READ update_status_text NOTIFY changed)
    Q_PROPERTY(QString detailsVersion READ details_version NOTIFY changed)
    Q_PROPERTY(QString detailsSystem READ details_system NOTIFY changed)
    Q_PROPERTY(QString detailsLanguage READ details_language NOTIFY changed)
    Q_PROPERTY(QString detailsLog READ details_log NOTIFY changed)
    // Where the feedback goes: the site alone, or also the crash-report service.
    Q_PROPERTY(QString detailsDestination READ details_destination NOTIFY changed)
    Q_PROPERTY(QString chooserNotice READ chooser_notice NOTIFY changed)
    Q_PROPERTY(QString version READ version CONSTANT)
    // The address of the support mail, shown as its link.
    Q_PROPERTY(QString supportMail READ support_mail CONSTANT)
    Q_PROPERTY(int maxChars READ max_chars CONSTANT)
    Q_PROPERTY(int maxImages READ max_images CONSTANT)

public:
    // What the model works with; the program's own unless a test points it elsewhere.
    struct Context {
        std::shared_ptr<const Config> config;
        std::filesystem::path places_path;  // position.toml
        FeedbackTargets targets;
        UpdateFeeds feeds;
        std::optional<std::filesystem::path> update_record;
        std::optional<std::filesystem::path> program_file;
        std::optional<std::filesystem::path> log_file;
        std::string support_mail;
        // Once an update is installed, asked on the UI thread every 30 s until the program
        // restarts; it outlives the window. Nothing when empty.
        std::function<void()> restart_when_idle;
        // The settings as saved now, which the settings window changes while the window is
        // open; `config` when empty.
        std::function<std::shared_ptr<const Config>()> current_config;
    };
    // The program's context for a configuration and its position.toml.
    static Context program_context(std::shared_ptr<const Config> config, std::filesystem::path places_path);

    // Takes the draft a closed window left, and the attached pictures.
    explicit FeedbackModel(Context context, QObject* parent = nullptr);

    QString message_text() const { return message_text_; }
    void set_message_text(const QString& text);
    QString email_text() const { return email_text_; }
    void set_email_text(const QString& text);
    bool remember_address() const { return remember_address_; }
    void set_remember_address(bool on);
    bool attach_log() const { return attach_log_; }
    void set_attach_log(bool on);
    bool drag_over() const { return drag_over_; }
    void set_drag_over(bool over);
    int attach_state() const { return static_cast<int>(attach_state_); }
    bool sending() const { return sending_; }
    bool send_failed() const { return send_failed_; }
    bool sent_without_images() const { return sent_without_images_; }
    QString status_text() const;
    QStringList images() const { return images_; }
    int pending_images() const { return static_cast<int>(feedback_images().pending); }
    QString newest_version() const { return newest_version_; }
    bool checking_update() const { return checking_update_; }
    bool update_ready() const { return update_ready_; }
    QString update_status_text() const { return shown_text(update_status_); }
    QString details_version() const { return details_version_; }
    QString details_system() const { return details_system_; }
    QString details_language() const { return details_language_; }
    QString details_log() const { return details_log_; }
    QString details_destination() const;
    QString chooser_notice() const { return shown_text(chooser_notice_); }
    QString version() const;
    QString support_mail() const { return QString::fromStdString(context_.support_mail); }
    int max_chars() const { return 4000; }
    int max_images() const { return static_cast<int>(feedback_max_images); }

    // The user's actions.
    Q_INVOKABLE int countChars(const QString& text) const;
    Q_INVOKABLE void send();
    Q_INVOKABLE void chooseImage();
    Q_INVOKABLE void addImage(const QString& path);
    // The file as the kernel names it: a name that is not UTF-8 stays readable.
    void add_image(const std::filesystem::path& path);
    Q_INVOKABLE void removeImage(int index);
    Q_INVOKABLE void requestDetails();
    Q_INVOKABLE void openMailLink();
    Q_INVOKABLE void close();
    Q_INVOKABLE void update();
    // The picture zone's outline for the window's width and the zone's height.
    Q_INVOKABLE QString outlinePath(double windowWidth, double zoneHeight) const;

    // At every opening: resets the send and picture states and fills the address from
    // position.toml's remembered one while the field is empty (read on a worker), then asks
    // whether a newer version exists.
    void prepare_opening();
    void look_up_newest_version();
    void set_config(std::shared_ptr<const Config> config);
    void set_window_visible(bool visible) { window_visible_ = visible; }
    // The file chooser could not run: shown in the picture hint.
    void show_chooser_notice();
    // Publishes the picture list.
    void refresh_images();
    // The draft of the window as it is now.
    void save_draft() const;

Q_SIGNALS:
    void changed();
    void messageTextChanged();
    void emailTextChanged();
    void rememberAddressChanged();
    void attachLogChanged();
    // The window is to hide (its place is saved by whoever hides it).
    void hideRequested();
    // A picture is to be chosen, starting in that folder (empty: none).
    void chooseImageRequested(const QString& startFolder);
    // A link to open with the desktop's handler (the support mail).
    void openRequested(const QString& address);
    // A hidden window that is not sending may go.
    void releaseWanted();

private:
    FeedbackPayload collect(bool with_log) const;
    std::shared_ptr<const Config> config() const;
    void apply_outcome(const FeedbackOutcome& outcome);
    void store_picture(PictureResult result);
    void apply_update_check(const UpdateCheckResult& result);
    void clear_form(bool keep_pictures);
    std::optional<UpdateTarget> update_target() const;
    bool prereleases() const;

    Context context_;
    QString message_text_, email_text_;
    bool remember_address_ = false, attach_log_ = false, drag_over_ = false;
    AttachmentState attach_state_ = AttachmentState::None;
    bool sending_ = false, send_failed_ = false, sent_without_images_ = false;
    QStringList images_;
    QString newest_version_;
    bool checking_update_ = false, update_ready_ = false;
    // A catalogue text and its arguments, written in the UI language of the moment it is read.
    struct ShownText {
        TextId text;
        QStringList arguments;
    };
    static QString shown_text(const std::optional<ShownText>& shown);
    std::optional<ShownText> update_status_;
    QString details_version_, details_system_, details_language_, details_log_;
    std::optional<ShownText> chooser_notice_;
    bool window_visible_ = true;
    // Counts the details' requests: only the latest one's answer is shown.
    std::uint64_t details_seq_ = 0;
};

}  // namespace kvn
