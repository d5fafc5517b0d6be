#include "start/start_notices.h"

#include <QPointer>

#include <memory>
#include <optional>
#include <utility>

#include "app/app_state.h"
#include "dbus/tray_host_check.h"
#include "notices/level_notices.h"
#include "notices/notice_state.h"
#include "start/start_switches.h"
#include "texts/text_ids.h"
#include "texts/ui_context.h"

namespace kvn {

namespace {

// In the interface language, which start-up has set by now.
std::string text_of(TextId text, const QStringList& arguments = {}) {
    return tr(ui_context(), text, arguments).toStdString();
}

// Its text in the language now; the wording writes it again after a switch of the language.
StartNotice worded(NoticeWording wording, bool flag) {
    StartNotice notice{std::nullopt, wording(), flag, {}};
    notice.wording = std::move(wording);
    return notice;
}

}  // namespace

std::string not_taken_list(const std::vector<std::string>& keys) {
    std::string text;
    for (std::size_t i = 0; i < keys.size() && i < 3; ++i) text += (i ? ", " : "") + keys[i];
    if (keys.size() > 3) text += ", …";
    return text;
}

std::deque<StartNotice> start_notices(const StartInfo& info) {
    std::deque<StartNotice> notices;
    if (prefixed_value(info.args, "--update-crash=")) {
        if (auto blocked = prefixed_value(info.args, "--update-blocked=")) {
            const QString version = QString::fromUtf8(blocked->data(), static_cast<qsizetype>(blocked->size()));
            notices.push_back(worded([version] { return text_of(txt::update_crashed, {version}); }, true));
        }
    }
    if (!info.show_whats_new && info.installed_given) {
        notices.push_back(worded([] { return text_of(txt::installed_notice); }, false));
    }
    if (info.config_damage && !info.config_damage->not_taken.empty()) {
        const QString keys = QString::fromStdString(not_taken_list(info.config_damage->not_taken));
        const bool copied = info.config_damage->copy.has_value();
        StartNotice notice = worded(
            [keys, copied] {
                std::string text = text_of(txt::settings_partly_unreadable, {keys});
                if (copied) text += " · " + text_of(txt::show_copy);
                return text;
            },
            true);
        notice.action = info.config_damage->copy;
        notices.push_front(std::move(notice));
    }
    return notices;
}

void show_start_notices(const StartInfo& info, App& app, std::uint8_t folder_hint) {
    for (auto& notice : start_notices(info)) {
        QueuedNotice queued;
        if (notice.action) {
            queued.action = NoticeAction::reveal;
            queued.payload = notice.action->string();
        }
        queued.text = std::move(notice.text);
        queued.wording = std::move(notice.wording);
        queued.style = notice.flag ? 1 : 0;
        app.menu.notices().queue_notice(std::move(queued));
    }
    if (info.show_whats_new) app.menu.notices().show_whats_new_notice();
    if (info.set_root_pinned) app.menu.notices().queue_root_pinned_notice();
    if (info.keys_mode) return;
    const bool first_start = folder_hint == 1 && info.config_missing && app.tray.main_tray();
    const std::optional<bool> host = tray_host_registered();
    app.tray.set_notice_due(first_start && host.value_or(false));
    if (first_start && !host) {
        // The check answers on its own thread a few milliseconds on; its first answer decides.
        auto decided = std::make_shared<bool>(false);
        tray_host_check().on_change([tray = QPointer<Tray>(&app.tray), decided](bool registered) {
            if (std::exchange(*decided, true) || !tray) return;
            tray->set_notice_due(registered);
        });
    }
    app.menu.notices().count_start();
}

}  // namespace kvn
