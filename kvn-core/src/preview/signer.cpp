/*
 * Finds a file's signer in the background and hands it over without holding the caller longer than
 * it allows. start_signer_check submits a job to the shared SignerWorker and starts a probe thread
 * that waits for the answer and delivers it to a SignerHandOver. The caller waits there for a
 * while, then leaves a callback for a late answer. The worker keeps one waiting job at most, and
 * its slot and its cache have separate mutexes.
 */
#include "preview/signer.h"

#include <algorithm>
#include <utility>

#include "lib/thread.h"
#include "probe/probe_thread.h"

namespace kvn {

namespace {

// Size and modification time belong to the identity, so a changed file misses the cache although
// its path is the same.
bool same_signer_file(const SignerRequest& a, const SignerRequest& b) {
    return a.size == b.size && a.path == b.path && a.modified == b.modified;
}

}  // namespace

// A hit moves to the back, which leaves the least recently used entry at the front. Takes no lock
// itself; SignerWorker calls it under cache_mutex_.
std::optional<SignerAnswer> find_signer_answer(SignerCache& cache, const SignerRequest& request) {
    const auto hit = std::find_if(cache.entries.begin(), cache.entries.end(),
                                  [&](const SignerCache::Entry& entry) { return same_signer_file(entry.request, request); });
    if (hit == cache.entries.end()) return std::nullopt;
    // Moved out first, because erasing invalidates `hit`.
    SignerCache::Entry entry = std::move(*hit);
    cache.entries.erase(hit);
    cache.entries.push_back(std::move(entry));
    return cache.entries.back().answer;
}

void remember_signer_answer(SignerCache& cache, const SignerRequest& request, SignerAnswer answer) {
    // Drops an answer for an earlier state of the file too, so a path has one entry at most.
    std::erase_if(cache.entries, [&](const SignerCache::Entry& entry) { return entry.request.path == request.path; });
    if (cache.entries.size() >= signer_cache_capacity) cache.entries.pop_front();
    cache.entries.push_back({request, std::move(answer)});
}

std::optional<SignerAnswer> SignerHandOver::wait_for(std::chrono::milliseconds wait) {
    std::unique_lock lock(mutex_);
    // A negative wait means no time limit. Otherwise the result is empty if the time runs out
    // first.
    if (wait.count() < 0) {
        arrived_.wait(lock, [&] { return answer_.has_value(); });
    } else {
        arrived_.wait_for(lock, wait, [&] { return answer_.has_value(); });
    }
    return answer_;
}

// Checks and stores under the lock that `deliver` takes, so an answer arriving just after the wait
// is not lost: either it is returned here, or `deliver` finds the callback.
std::optional<SignerAnswer> SignerHandOver::run_later(std::function<void(SignerAnswer)> later) {
    std::lock_guard lock(mutex_);
    if (answer_) return answer_;
    later_ = std::move(later);
    return std::nullopt;
}

void SignerHandOver::deliver(SignerAnswer answer) {
    std::function<void(SignerAnswer)> later;
    {
        std::lock_guard lock(mutex_);
        if (!later_) {
            answer_ = std::move(answer);
            arrived_.notify_all();
            return;
        }
        later = std::move(later_);
    }
    // Called without the lock, so the callback may use this object again without a deadlock.
    later(std::move(answer));
}

std::shared_ptr<SignerWorker> SignerWorker::shared() {
    static const std::shared_ptr<SignerWorker> worker = std::make_shared<SignerWorker>();
    return worker;
}

bool SignerWorker::submit(SignerRequest request, GenerationCheck generation, Sender<SignerAnswer> answer) {
    std::optional<Job> replaced;
    {
        std::lock_guard lock(slot_mutex_);
        // A newer request replaces one still waiting; the job already taken by the thread is not
        // affected.
        replaced = std::exchange(slot_, Job{std::move(request), std::move(generation), std::move(answer)});
        if (running_) return true;
        running_ = true;
    }
    replaced.reset();  // its channel closes unanswered, outside the lock
    // The thread holds its own reference: the worker outlives every thread it started.
    if (start_detached_thread("preview-signer", [self = shared()] { self->run(); })) return true;
    // Declared before the lock and so destroyed after its release: the job's channel closes
    // outside the mutex.
    std::optional<Job> taken;
    std::lock_guard lock(slot_mutex_);
    running_ = false;
    taken = std::exchange(slot_, std::nullopt);
    return false;
}

std::optional<SignerAnswer> SignerWorker::cached(const SignerRequest& request) {
    std::lock_guard lock(cache_mutex_);
    return find_signer_answer(cache_, request);
}

bool SignerWorker::running() {
    std::lock_guard lock(slot_mutex_);
    return running_;
}

void SignerWorker::run() {
    while (true) {
        std::optional<Job> job;
        {
            std::lock_guard lock(slot_mutex_);
            job = std::exchange(slot_, std::nullopt);
            // Finding the slot empty and clearing `running_` happen under one lock; otherwise
            // `submit` could leave a job to a thread about to end.
            if (!job) {
                running_ = false;
                return;
            }
        }
        if (!job->generation.current()) continue;  // dropped: its channel closes unanswered
        const SignerAnswer answer;  // this system reads no signatures
        {
            std::lock_guard lock(cache_mutex_);
            remember_signer_answer(cache_, job->request, answer);
        }
        job->answer.send(answer);
    }
}

// Blocks until the answer comes or the channel closes. A closed channel is delivered as an empty
// answer, so the waiting side hears in both cases.
void signer_probe(Receiver<SignerAnswer> answer, const std::shared_ptr<SignerHandOver>& hand_over) {
    RecvResult<SignerAnswer> got = answer.recv();
    hand_over->deliver(got ? std::move(*got.value) : SignerAnswer{});
}

// An answer within `wait` reaches `add_fact` on the calling thread, a later one on the probe
// thread.
void start_signer_check(const SignerRequest& request, const GenerationCheck& generation, std::chrono::milliseconds wait,
                        const std::function<void(SignerAnswer)>& add_fact) {
    if (!generation.current()) return;
    auto [sender, receiver] = make_channel<SignerAnswer>();
    const std::shared_ptr<SignerWorker> worker = SignerWorker::shared();
    worker->submit(request, generation, std::move(sender));
    auto hand_over = std::make_shared<SignerHandOver>();
    auto answer = std::make_shared<Receiver<SignerAnswer>>(std::move(receiver));
    if (!start_probe_thread("probe", [answer, hand_over] { signer_probe(std::move(*answer), hand_over); })) {
        // Without a probe nobody delivers; the check counts as no signer.
        return;
    }
    answer.reset();
    // The answer can itself be empty, meaning no signer; an unset `now` means that none came in
    // time.
    if (auto now = hand_over->wait_for(wait)) {
        add_fact(std::move(*now));
        return;
    }
    if (auto meanwhile = hand_over->run_later(add_fact)) add_fact(std::move(*meanwhile));
}

std::optional<std::vector<PreviewFact>> facts_with_signer(const std::vector<PreviewFact>& facts,
                                                          const SignerAnswer& answer) {
    if (!answer) return std::nullopt;
    std::vector<PreviewFact> copy = facts;
    // Needs `facts` sorted by key, and keeps the copy sorted.
    const auto at = std::lower_bound(copy.begin(), copy.end(), signer_fact_key,
                                     [](const PreviewFact& fact, std::uint32_t key) { return fact.key < key; });
    copy.insert(at, PreviewFact{signer_fact_key, *answer});
    return copy;
}

}  // namespace kvn
