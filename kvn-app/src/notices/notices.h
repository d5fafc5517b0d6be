#pragma once

// The notices of the menu's levels as an owner: what they keep between openings (the queue
// for the next one, the counters of the rating prompt and the search hint, the timer of the
// timed notices), and what their buttons ask of the parts of the program above them.

#include <QObject>
#include <QTimer>

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "notices/notice_types.h"

namespace kvn {

class Levels;

// A passing notice goes to the open link dialog instead of a level.
class NoticeDialog {
public:
    // False when no such dialog is open.
    virtual bool notice_to_open_dialog(const std::string& text) = 0;

protected:
    ~NoticeDialog() = default;
};

class Notices : public QObject {
    Q_OBJECT

public:
    // The menu outlives the notices.
    explicit Notices(Levels& menu);
    ~Notices() override;
    // Who shows a notice in the open link dialog; it outlives the notices. Given once its owner
    // is made, before any notice can be shown.
    void answer_with(NoticeDialog& dialog);

    // Puts the notice on the level (an empty text clears it); a level that is not open is
    // left alone. In test mode the text is recorded as "Meldung: <text>".
    void set_level_notice(std::size_t level, std::string text, NoticeAction action, std::uint8_t style,
                          std::string payload = {});
    // A notice whose text follows a switch of the UI language.
    void set_worded_level_notice(std::size_t level, NoticeWording wording, NoticeAction action, std::uint8_t style,
                                 std::string payload = {}, NoticeWording payload_wording = {});
    // A notice without a button that goes away with the next expiry (restarted by every call).
    void show_level_notice_timed(std::size_t level, std::string text, std::uint8_t style);
    // The notice timer's body: every notice without a button loses its text.
    void expire_level_notices();
    void refresh_level_after_notice(std::size_t level);
    // The window's report of how much higher than one line the level's notice shows, wrapped
    // to the level's width: the level grows by it (and keeps that room while it is open) and
    // the window is placed again.
    void set_level_notice_extra(std::size_t level, float extra);
    // The notice's close control: only the rating prompt answers (it is then done for good).
    void dismiss_level_notice(std::size_t level);
    // The notice's button.
    void run_notice_action(std::size_t level);

    // What the menu does with notices each time it opens, in this order: counts the day of
    // use, shows one queued notice (or else perhaps the rating prompt) and the search hint.
    void show_opening_notices(std::uint64_t today);
    void show_opening_notices();
    // One queued notice on the first level; the rating prompt when the queue was empty.
    void show_queued_notice(std::uint64_t today);

    // Waiting for the next opening of the menu, oldest first: those of the start, the
    // what-is-new notice, a refused hot key.
    const std::deque<QueuedNotice>& queued() const { return queued_; }
    void queue_notice(QueuedNotice notice) { queued_.push_back(std::move(notice)); }
    // After an update: "Updated to <version> · What's new?" with the version's page.
    void show_whats_new_notice();
    // "Version <version> available", told at the next opening (the update check in "notify"
    // mode).
    void queue_version_available_notice(const std::string& version);
    // A global hot key that could not be registered, `shown` naming it as the user reads it in
    // the language of the moment: told at the next opening, with the general settings a click
    // away. Not under Wayland, where the desktop owns the hot keys: false then (nothing is kept
    // for the settings either).
    bool queue_hotkey_taken_notice(NoticeWording shown);
    // The hot keys were changed since: the waiting notice would ask for a key already replaced.
    void withdraw_hotkey_taken_notice();
    // The menu folder a start asked for is pinned by the administrator's policy.
    void queue_root_pinned_notice();

    // Counters of the rating prompt and the search hint; none once asked or searched (and
    // without a configuration folder).
    const std::optional<RatingCounters>& rating() const { return rating_; }
    const std::optional<SearchHintCounters>& search_hint() const { return search_hint_; }
    void set_rating(std::optional<RatingCounters> counters) { rating_ = counters; }
    void set_search_hint(std::optional<SearchHintCounters> counters) { search_hint_ = counters; }
    // Hides the timed notices; none before the first.
    const QTimer* timer() const { return timer_.get(); }

    // Counts the opening's day once per day, saving when it counted.
    void count_usage_day(std::uint64_t today);
    // Counts a start and saves.
    void count_start();
    // Puts the rating prompt on the first level when it is due; true when its counters
    // changed (the caller saves them).
    bool maybe_show_rating_prompt(std::uint64_t today);
    // The prompt is answered: never again, and off the first level.
    void end_rating_prompt();
    // "Just type to search" on a first level without a notice, on at most five days.
    void show_search_hint(std::uint64_t today);
    // The first typed search ends the hint: saved, and taken off the first level while it
    // shows.
    void end_search_hint();
    // Write the state on a thread of their own; nothing in test mode or without a folder.
    // A failure is logged and not retried: the next save writes the whole state again.
    void save_rating_state();
    void save_search_hint_state();

Q_SIGNALS:
    // The settings window on a page.
    void settings_page_requested(std::int32_t page);
    // The user wants to choose another menu folder (the menu is to close).
    void menu_folder_choice_requested();
    // An undo offer's button: the newest step is to be undone; `level` is where it stood.
    void undo_pressed(std::size_t level);

private:
    QTimer& level_notice_timer();
    // A timed notice on the level itself, never in the open link dialog: what the menu tells as
    // it opens belongs to the menu, which then has the keyboard.
    void show_on_level_timed(std::size_t level, std::string text, std::uint8_t style, NoticeWording wording = {});
    void open_notice_target(const std::string& target);
    void choose_menu_folder_from_notice();
    void record_notice(const std::string& text);

    Levels& menu_;
    NoticeDialog* dialog_ = nullptr;
    std::deque<QueuedNotice> queued_;
    // The text of the waiting notice of a refused hot key, if one waits.
    std::optional<std::string> hotkey_taken_text_;
    std::optional<RatingCounters> rating_;
    std::optional<SearchHintCounters> search_hint_;
    std::unique_ptr<QTimer> timer_;
};

}  // namespace kvn
