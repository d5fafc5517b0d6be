/*
 * Carries values between threads through one queue that both ends own jointly, so it lives until
 * the last end lets go. Senders count themselves in and out under the mutex, and the receiver
 * sleeps until there is a value or that count reaches zero. Closing the receiver only sets a flag
 * that later sends check. Values queued before the last sender left are still delivered before the
 * receiver hears of the disconnection.
 */
#pragma once

#include <chrono>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>

namespace kvn {

// An unbounded multi-producer, single-consumer queue. The receiver learns "disconnected" once
// every sender is gone and the queue is empty; a sender learns it once the receiver is gone.
enum class RecvStatus { ok, empty, timeout, disconnected };

template <class T>
struct RecvResult {
    RecvStatus status;
    // Set only when `status` is `ok`.
    std::optional<T> value;
    explicit operator bool() const { return status == RecvStatus::ok; }
};

namespace detail {
template <class T>
struct ChannelState {
    // Guards the queue, the sender count and the receiver flag; `ready` is waited on with it.
    std::mutex mutex;
    std::condition_variable ready;
    std::deque<T> queue;
    std::size_t senders = 0;
    bool receiver_alive = true;
};
}  // namespace detail

template <class T>
class Sender {
public:
    Sender() = default;
    explicit Sender(std::shared_ptr<detail::ChannelState<T>> state) : state_(std::move(state)) {
        if (state_) {
            std::lock_guard lock(state_->mutex);
            ++state_->senders;
        }
    }
    Sender(const Sender& other) : Sender(other.state_) {}
    // Takes over the source's place in the count, which therefore stays the same; the emptied
    // source counts nothing down later.
    Sender(Sender&& other) noexcept : state_(std::move(other.state_)) {}
    // The parameter already holds its own count. After the swap it carries the old state away, and
    // its destructor counts that one down.
    Sender& operator=(Sender other) noexcept {
        std::swap(state_, other.state_);
        return *this;
    }
    ~Sender() { reset(); }

    // False when the receiver is gone (the value is dropped) or this sender is empty.
    bool send(T value) const {
        if (!state_) return false;
        {
            std::lock_guard lock(state_->mutex);
            if (!state_->receiver_alive) return false;
            state_->queue.push_back(std::move(value));
        }
        // Notified after the unlock, so the woken receiver does not run straight into a held
        // mutex.
        state_->ready.notify_one();
        return true;
    }

    void reset() {
        if (!state_) return;
        bool last;
        {
            std::lock_guard lock(state_->mutex);
            last = --state_->senders == 0;
        }
        // Without this wake-up a receiver waiting in `recv` would sleep on with nobody left to
        // send.
        if (last) state_->ready.notify_all();
        // An empty pointer turns a second `reset`, or the destructor after one, into a no-op
        // instead of another count down.
        state_.reset();
    }

private:
    std::shared_ptr<detail::ChannelState<T>> state_;
};

template <class T>
class Receiver {
public:
    Receiver() = default;
    explicit Receiver(std::shared_ptr<detail::ChannelState<T>> state) : state_(std::move(state)) {}
    Receiver(const Receiver&) = delete;
    Receiver& operator=(const Receiver&) = delete;
    Receiver(Receiver&&) noexcept = default;
    Receiver& operator=(Receiver&& other) noexcept {
        close();
        state_ = std::move(other.state_);
        return *this;
    }
    ~Receiver() { close(); }

    // Waits without limit for a value or the loss of every sender.
    RecvResult<T> recv() {
        // Like the other receiving calls, needs a receiver with a channel: one default-constructed
        // or moved from has no state to lock.
        std::unique_lock lock(state_->mutex);
        state_->ready.wait(lock, [&] { return !state_->queue.empty() || state_->senders == 0; });
        return take(lock);
    }

    template <class Rep, class Period>
    RecvResult<T> recv_timeout(std::chrono::duration<Rep, Period> timeout) {
        return recv_until(std::chrono::steady_clock::now() + timeout);
    }

    RecvResult<T> recv_until(std::chrono::steady_clock::time_point deadline) {
        std::unique_lock lock(state_->mutex);
        // Gives the condition's final value, so a value that is there when the deadline passes is
        // still delivered, and a deadline in the past works as a poll.
        bool woke = state_->ready.wait_until(
            lock, deadline, [&] { return !state_->queue.empty() || state_->senders == 0; });
        if (!woke) return {RecvStatus::timeout, std::nullopt};
        return take(lock);
    }

    RecvResult<T> try_recv() {
        std::unique_lock lock(state_->mutex);
        if (state_->queue.empty() && state_->senders != 0) return {RecvStatus::empty, std::nullopt};
        return take(lock);
    }

    // Makes later sends fail; what is queued stays readable.
    void close() {
        if (!state_) return;
        std::lock_guard lock(state_->mutex);
        state_->receiver_alive = false;
    }

private:
    // The unused parameter makes callers show that they hold the lock. Each of them has ruled out
    // an empty queue with senders left, so empty means disconnected here.
    RecvResult<T> take(std::unique_lock<std::mutex>&) {
        if (state_->queue.empty()) return {RecvStatus::disconnected, std::nullopt};
        RecvResult<T> result{RecvStatus::ok, std::move(state_->queue.front())};
        state_->queue.pop_front();
        return result;
    }

    std::shared_ptr<detail::ChannelState<T>> state_;
};

template <class T>
std::pair<Sender<T>, Receiver<T>> make_channel() {
    auto state = std::make_shared<detail::ChannelState<T>>();
    // The sender counts itself in, so the channel starts with a count of one.
    return {Sender<T>(state), Receiver<T>(state)};
}

}  // namespace kvn
