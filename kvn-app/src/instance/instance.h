#pragma once

// The single instance's controller: runs the requests that the start, a second start, the
// tray and the app menu hand to the running program.

#include <QObject>
#include <QPointer>

#include <atomic>
#include <chrono>
#include <memory>
#include <optional>
#include <string>

#include "run/instance_request.h"

namespace kvn {

class Menus;
struct RunState;
class Instance;

// Where the serving threads of the single instance hand over the requests of second starts:
// made by the claim before the controller exists, given to it once it does. `instance` is set
// and read on the UI thread only; the serving threads just carry it, so a request posted before
// the controller exists still finds it when it runs.
struct RequestDesk {
    QPointer<Instance> instance;
    // Once the event loop has ended nothing runs a request: the serving threads read it too.
    std::atomic<bool> closed{false};
};

class Instance : public QObject {
    Q_OBJECT

public:
    Instance(RunState& run, Menus& menus);
    ~Instance() override;

    // Takes the requests of second starts from here on.
    void serve(const std::shared_ptr<RequestDesk>& desk);

public Q_SLOTS:
    // Runs a request on the UI thread. Quit and Restart end the event loop; Menu opens the main
    // menu unless a menu is open (a second start never closes it); MenuAt opens another menu;
    // Folder opens the menu's folder in the file manager; Reset forgets the menu's position;
    // Settings opens the settings window; Feedback opens the feedback window.
    // A menu's opening counts from `requested` (now when none).
    void run_request(const InstanceRequest& request, RequestOrigin origin = RequestOrigin::second_start,
                     std::optional<std::chrono::steady_clock::time_point> requested = std::nullopt);
    // A second start's request with the start-up id its launcher gave it: a menu the request
    // shows ends the launcher's busy cursor; otherwise it ends once the request has run.
    void run_second_start(const InstanceRequest& request, const std::optional<std::string>& startup_id,
                          std::optional<std::chrono::steady_clock::time_point> requested = std::nullopt);

Q_SIGNALS:
    // A request to open the settings window at its first page.
    void settings_requested();

private:
    RunState& run_;
    Menus& menus_;
};

}  // namespace kvn
