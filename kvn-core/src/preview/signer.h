#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "lib/channel.h"
#include "preview/generation_check.h"

namespace kvn {

struct FileStamp {
    std::int64_t seconds = 0;
    std::uint32_t nanoseconds = 0;
    bool operator==(const FileStamp&) const = default;
};

// A program file whose signer the preview asks for.
struct SignerRequest {
    std::filesystem::path path;
    std::optional<FileStamp> modified;
    std::uint64_t size = 0;
};

// The signer's name; this system's check finds none for any program.
using SignerAnswer = std::optional<std::string>;

inline constexpr std::size_t signer_cache_capacity = 256;

// Answers by file, least recently used first.
struct SignerCache {
    struct Entry {
        SignerRequest request;
        SignerAnswer answer;
    };
    std::deque<Entry> entries;
};

// Nothing when the file (same path, time and size) is not cached; a hit becomes the most
// recently used entry.
std::optional<SignerAnswer> find_signer_answer(SignerCache& cache, const SignerRequest& request);
// Replaces any entry of the same path; the least recently used one goes when the cache is full.
void remember_signer_answer(SignerCache& cache, const SignerRequest& request, SignerAnswer answer);

// Hands one answer from the probe thread to the main thread: either the main thread is still
// waiting for it, or it has registered what to run once it comes.
class SignerHandOver {
public:
    // The answer, when it arrives within `wait` (a negative wait waits without limit).
    std::optional<SignerAnswer> wait_for(std::chrono::milliseconds wait);
    // Registers `later` for an answer still to come; returns the answer instead when it came
    // meanwhile, and `later` is then never run.
    std::optional<SignerAnswer> run_later(std::function<void(SignerAnswer)> later);
    // The probe's side.
    void deliver(SignerAnswer answer);

private:
    std::mutex mutex_;
    std::condition_variable arrived_;
    std::optional<SignerAnswer> answer_;
    std::function<void(SignerAnswer)> later_;
};

// The one "preview-signer" worker of the process with its one-job slot and the cache.
class SignerWorker {
public:
    static std::shared_ptr<SignerWorker> shared();

    // Puts the job into the slot (a waiting job is replaced and its channel closes
    // unanswered) and starts the worker when none runs. False when the thread was refused:
    // the job is taken back and its channel closes.
    bool submit(SignerRequest request, GenerationCheck generation, Sender<SignerAnswer> answer);

    std::optional<SignerAnswer> cached(const SignerRequest& request);
    bool running();

private:
    struct Job {
        SignerRequest request;
        GenerationCheck generation;
        Sender<SignerAnswer> answer;
    };
    void run();

    std::mutex slot_mutex_;
    std::optional<Job> slot_;
    bool running_ = false;
    std::mutex cache_mutex_;
    SignerCache cache_;
};

// The timer action of a program preview: checks the signer on the worker and hands the
// answer to `add_fact`, at once when it arrives within `wait`, otherwise from the "probe"
// thread when it comes (the caller's `add_fact` posts to its event loop then). Nothing
// happens for a generation that is no longer current.
void start_signer_check(const SignerRequest& request, const GenerationCheck& generation, std::chrono::milliseconds wait,
                        const std::function<void(SignerAnswer)>& add_fact);

// The body of the "probe" thread of one check: waits for the answer (a channel closed
// unanswered counts as no signer) and hands it over.
void signer_probe(Receiver<SignerAnswer> answer, const std::shared_ptr<SignerHandOver>& hand_over);

// One labelled fact of the preview window, kept sorted by key.
struct PreviewFact {
    std::uint32_t key = 0;
    std::string text;
    bool operator==(const PreviewFact&) const = default;
};

inline constexpr std::uint32_t signer_fact_key = 4;

// The facts with the signer's row inserted before the first fact of key 4 or more; nothing
// (no change) when the answer names no signer.
std::optional<std::vector<PreviewFact>> facts_with_signer(const std::vector<PreviewFact>& facts,
                                                          const SignerAnswer& answer);

}  // namespace kvn
