#pragma once

#include <cstddef>
#include <memory>
#include <mutex>
#include <unordered_map>

#include "lib/path_key.h"

namespace kvn {

// Counts, per drive prefix, the "probe" threads whose waiter gave up on them and that have
// not returned yet: the threads a dead drive keeps blocked.
class StuckProbes : public std::enable_shared_from_this<StuckProbes> {
public:
    // One started "probe" thread. The thread owns a Release, which reports its end.
    class Ticket {
    public:
        Ticket(std::shared_ptr<StuckProbes> owner, PathKey key) : owner_(std::move(owner)), key_(std::move(key)) {}
        // The waiter stops waiting for the thread; counts until the thread returns.
        void abandon();
        // The thread has returned (or never started).
        void finish();
        // The thread waits on another drive than the one it began with (a link's target).
        void move_to(PathKey key);

    private:
        friend class StuckProbes;
        std::shared_ptr<StuckProbes> owner_;
        PathKey key_;
        bool abandoned_ = false;  // guarded by the owner's mutex
        bool finished_ = false;
    };

    // Held by the thread's closure: its end, or the closure's loss when the thread could not
    // start, finishes the ticket.
    class Release {
    public:
        explicit Release(std::shared_ptr<Ticket> ticket) : ticket_(std::move(ticket)) {}
        ~Release() {
            if (ticket_) ticket_->finish();
        }
        Release(const Release&) = delete;
        Release& operator=(const Release&) = delete;

    private:
        std::shared_ptr<Ticket> ticket_;
    };

    static std::shared_ptr<StuckProbes> create() { return std::make_shared<StuckProbes>(); }

    std::shared_ptr<Ticket> begin(PathKey key) {
        return std::make_shared<Ticket>(shared_from_this(), std::move(key));
    }

    std::size_t count(const PathKey& key) const {
        std::lock_guard lock(mutex_);
        auto it = counts_.find(key);
        return it == counts_.end() ? 0 : it->second;
    }

private:
    mutable std::mutex mutex_;
    std::unordered_map<PathKey, std::size_t> counts_;
};

inline void StuckProbes::Ticket::abandon() {
    std::lock_guard lock(owner_->mutex_);
    if (finished_ || abandoned_) return;
    abandoned_ = true;
    ++owner_->counts_[key_];
}

inline void StuckProbes::Ticket::move_to(PathKey key) {
    std::lock_guard lock(owner_->mutex_);
    if (key == key_) return;
    if (abandoned_ && !finished_) {
        auto it = owner_->counts_.find(key_);
        if (it != owner_->counts_.end() && --it->second == 0) owner_->counts_.erase(it);
        ++owner_->counts_[key];
    }
    key_ = std::move(key);
}

inline void StuckProbes::Ticket::finish() {
    std::lock_guard lock(owner_->mutex_);
    if (finished_) return;
    finished_ = true;
    if (!abandoned_) return;
    auto it = owner_->counts_.find(key_);
    if (it != owner_->counts_.end() && --it->second == 0) owner_->counts_.erase(it);
}

}  // namespace kvn
