#pragma once

#include <concepts>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <optional>
#include <shared_mutex>
#include <type_traits>
#include <utility>

namespace kvn {

// The order in which a thread may take the folder cache's locks: only ever to a higher rank
// than any it holds. Locks of one rank are never held together. A rank is part of the
// guarded value's type.
enum class LockRank : std::uint8_t {
    folder_links = 1,    // canonical paths of links and menu roots; never taken under the maps
    cache_maps = 2,      // the cached listings and their bookkeeping
    shared_read = 3,     // one read that others wait for; taken under the maps, never before
    menu_configs = 4,    // the configurations of the menus
    config = 5,          // the current configuration
    probe_registry = 6,  // the drives that did not answer
    order_stores = 7,    // manual orders and usage counts, each alone
};

namespace lock_rank {

// Records a rank as held by this thread. With assertions on, taking a rank that is not
// above every rank held ends the program: that order could deadlock against another thread.
void enter(LockRank rank);
void leave(LockRank rank);
// Whether this thread holds the rank (for the checks of the tests).
bool held(LockRank rank);

}  // namespace lock_rank

template <class T, LockRank Rank, class Mutex>
class Guarded;

// Access to a guarded value while its lock is held: the proof a function asks for when it
// needs the lock. Movable, never copied; the lock goes with the handle.
template <class Value, class Lock, LockRank Rank>
class Locked {
public:
    Locked(Locked&& other) noexcept
        : lock_(std::move(other.lock_)), value_(std::exchange(other.value_, nullptr)) {}
    Locked& operator=(Locked&&) = delete;
    ~Locked() {
        if (value_) lock_rank::leave(Rank);
    }

    Value& operator*() const { return *value_; }
    Value* operator->() const { return value_; }

    // Read access through a handle that may also write.
    const Value& get() const { return *value_; }

    // Waits for `ready`, letting the lock go meanwhile (an exclusive plain mutex only).
    template <class Ready>
        requires std::same_as<Lock, std::unique_lock<std::mutex>>
    void wait(std::condition_variable& cv, Ready ready) {
        cv.wait(lock_, std::move(ready));
    }

private:
    template <class T, LockRank R, class M>
    friend class Guarded;
    Locked(Lock lock, Value& value) : lock_(std::move(lock)), value_(&value) {}

    Lock lock_;
    Value* value_;
};

// A value reachable only through a handle that holds its lock.
template <class T, LockRank Rank, class Mutex = std::shared_mutex>
class Guarded {
public:
    using Writer = Locked<T, std::unique_lock<Mutex>, Rank>;
    using Reader = Locked<const T, std::shared_lock<Mutex>, Rank>;

    Guarded() = default;
    Guarded(const Guarded&) = delete;
    Guarded& operator=(const Guarded&) = delete;

    Writer write() { return take<Writer, std::unique_lock<Mutex>>(mutex_, value_); }

    Reader read() const
        requires std::same_as<Mutex, std::shared_mutex>
    {
        return take<Reader, std::shared_lock<Mutex>>(mutex_, value_);
    }

    // A read handle when the lock is free for readers now; nothing otherwise.
    std::optional<Reader> try_read() const
        requires std::same_as<Mutex, std::shared_mutex>
    {
        lock_rank::enter(Rank);
        std::shared_lock<Mutex> lock(mutex_, std::try_to_lock);
        if (!lock.owns_lock()) {
            lock_rank::leave(Rank);
            return std::nullopt;
        }
        return Reader(std::move(lock), value_);
    }

private:
    // The rank is checked before the lock is waited for: a wrong order is reported where it
    // is taken, not found later as a hang.
    template <class Handle, class Lock, class Value>
    static Handle take(Mutex& mutex, Value& value) {
        lock_rank::enter(Rank);
        try {
            return Handle(Lock(mutex), value);
        } catch (...) {
            lock_rank::leave(Rank);
            throw;
        }
    }

    mutable Mutex mutex_;
    T value_{};
};

}  // namespace kvn
