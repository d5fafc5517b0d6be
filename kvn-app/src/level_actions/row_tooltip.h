#pragma once

// The tooltip of a menu row. Its texts may need the disk (a launcher's comment, a link's
// target), so the window asks for them and gets the answer later: each question is answered
// on a worker and handed to the window through its model's row_tooltip_arrived, and only the
// newest question's answer gets there. Reads waiting on a slow disk are limited; a question beyond the limit is
// answered with what is known without the disk.

#include <QObject>
#include <QPointer>

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "level_actions/entry_texts.h"
#include "menu_window/menu_window_model.h"

namespace kvn {

class Levels;

struct RowTooltipJob {
    std::filesystem::path path;
    bool read_comment = false;  // a launcher, with tooltip comments on
    LocationPlan location;
};

struct RowTooltipAnswer {
    std::string comment;
    std::string location;
};

// The worker's part: the launcher's comment and the location lines.
RowTooltipAnswer answer_row_tooltip(const RowTooltipJob& job);

class RowTooltips : public RowTooltipQuestions {
    Q_OBJECT

public:
    using Reader = std::function<RowTooltipAnswer(const RowTooltipJob&)>;
    static constexpr int max_waiting_reads = 4;

    // Answers go to the window of `window`, at most as long as it lives. Test seam: `reader`
    // stands in for answer_row_tooltip. Once the menus' controller is gone, a question finds no
    // entry.
    RowTooltips(MenuWindowModel& window, Levels& menu, Reader reader = {});

    // Starts the answer for the row; its number (above 0), or 0 when the row has no entry.
    // Whether the entry comes from another folder is part of the answer (`wanted`).
    int request(int level, int row, bool with_comment) override;

    // Reads still under way; their answers are posted by the time they are no longer counted.
    int waiting_reads() const { return waiting_->load(); }

private:
    void deliver(int number, int level, int row, const RowTooltipAnswer& answer, bool wanted);

    QPointer<MenuWindowModel> window_;
    Levels& menu_;
    QPointer<QObject> menu_owner_;
    Reader reader_;  // Test seam: answer_row_tooltip unless a test gives another; never empty
    int latest_ = 0;
    std::shared_ptr<std::atomic<int>> waiting_ = std::make_shared<std::atomic<int>>(0);
};

// Answers the row tooltip questions of the menu window that shows `window`.
void install_row_tooltips(MenuWindowModel& window, Levels& menu);

}  // namespace kvn
