/*
 * Exercises the background jobs behind the preview: the page request to a PDF renderer thread, and
 * the signer check with its cache and its hand-over between a waiting caller and a worker. Each
 * PDF test passes in its own renderer, which answers through the reply channel in its state, so
 * the outcome shows how a given reply is read. The cache and hand-over tests work on local
 * objects. The test that starts real checks uses the process-wide worker, so it gives each request
 * its own path and waits for the worker to go idle.
 */
#include <pthread.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

#include "preview/pdf_pages.h"
#include "preview/signer.h"

namespace kvn {
namespace {

using namespace std::chrono_literals;

// Counter and value start out equal, which makes the check current. A test makes it stale by
// changing value alone, as with 2 against a counter of 3 further down.
GenerationCheck fresh_generation(std::uint64_t value = 7) {
    auto counter = std::make_shared<std::atomic<std::uint64_t>>(value);
    return {counter, value};
}

template <class Done>
bool poll_until(Done done) {
    // The limit matters only on failure, since a condition that holds ends the loop at once. The
    // steady clock keeps changes of the wall clock out of it.
    const auto deadline = std::chrono::steady_clock::now() + 20s;
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::yield();
    }
    return true;
}

std::string current_thread_name() {
    // Zero-filled, so a failed lookup gives an empty name instead of reading garbage.
    char name[32] = {};
    pthread_getname_np(pthread_self(), name, sizeof name);
    return name;
}

TEST(PdfPages, ThisSystemsRendererAnswersNoDocument) {
    std::string renderer_thread;
    const PdfPageOutcome outcome = request_pdf_pages("/any/file.pdf", fresh_generation(), 600, [&](PdfRendererState state) {
        // The name has to be taken before the state moves on: a reply, or the loss of the reply
        // channel, ends the wait, and the string is read right after it.
        renderer_thread = current_thread_name();
        pdf_page_worker(std::move(state));
    });
    EXPECT_FALSE(outcome.pages);
    EXPECT_FALSE(outcome.is_protected);
    EXPECT_EQ(renderer_thread, "pdf-preview");  // written before the reply that ended the wait
}

TEST(PdfPages, RepliesOfOtherRenderers) {
    // A document keeps the request channel open for the page view.
    std::atomic<bool> saw_request = false, saw_close = false;
    {
        const PdfPageOutcome outcome = request_pdf_pages("/doc.pdf", fresh_generation(), 640, [&](PdfRendererState state) {
            // Detached because the request has to return while this thread still waits for page
            // requests. The flags live outside the inner block, and the test polls for saw_close,
            // the last one written, before they go out of scope.
            std::thread([state = std::move(state), &saw_request, &saw_close]() mutable {
                state.reply.send(PdfDocumentReply{{1.41f, 0.7f}, 595.0f, nullptr});
                state.reply.reset();
                // The first receive blocks until the page request is sent below. The second ends
                // as disconnected once the outcome, which holds the sender, is destroyed at the
                // end of the block.
                saw_request = state.requests.recv().value.has_value();
                saw_close = state.requests.recv().status == RecvStatus::disconnected;
            }).detach();
        });
        ASSERT_TRUE(outcome.pages);
        EXPECT_EQ(outcome.pages->page_ratios, (std::vector<float>{1.41f, 0.7f}));
        EXPECT_EQ(outcome.pages->page_width, 595.0f);
        EXPECT_EQ(outcome.pages->text_area_width, 640u);
        outcome.pages->renderer.send(PdfPageRequest{{1}, 640});
    }
    EXPECT_TRUE(poll_until([&] { return saw_close.load(); }));
    EXPECT_TRUE(saw_request);

    struct Case {
        const char* what;
        PdfRenderer renderer;
        bool is_protected;
    };
    // Three endings without pages: a document reply with no page ratios, a refusal that carries
    // the protected flag, and a state dropped without any reply, which must end the wait too.
    const std::vector<Case> cases = {
        {"no pages", [](PdfRendererState s) { s.reply.send(PdfDocumentReply{{}, 595.0f, nullptr}); }, false},
        {"protected", [](PdfRendererState s) { s.reply.send(PdfNoDocumentReply{true}); }, true},
        {"silent", [](PdfRendererState) {}, false},
    };
    for (const Case& c : cases) {
        const PdfPageOutcome outcome = request_pdf_pages("/doc.pdf", fresh_generation(), 640, c.renderer);
        EXPECT_FALSE(outcome.pages) << c.what;
        EXPECT_EQ(outcome.is_protected, c.is_protected) << c.what;
    }
}

SignerRequest program(std::string path, std::int64_t seconds = 100, std::uint64_t size = 10) {
    return {std::move(path), FileStamp{seconds, 5}, size};
}

TEST(SignerCacheOrder, MatchesReplacesAndEvicts) {
    SignerCache cache;
    remember_signer_answer(cache, program("/a"), std::nullopt);
    // The outer optional tells whether an entry was found, the inner one whether there is a
    // signer. In-place construction therefore means "known to have no signer", while a plain
    // nullopt means "not in the cache".
    EXPECT_EQ(find_signer_answer(cache, program("/a")), std::optional<SignerAnswer>(std::in_place));
    EXPECT_EQ(find_signer_answer(cache, program("/a", 101)), std::nullopt);    // touched
    EXPECT_EQ(find_signer_answer(cache, program("/a", 100, 11)), std::nullopt);  // grown
    // Without a stamp the file cannot be matched to an entry, even though path and size agree.
    EXPECT_EQ(find_signer_answer(cache, SignerRequest{"/a", std::nullopt, 10}), std::nullopt);

    remember_signer_answer(cache, program("/a", 101), std::string("Someone"));
    EXPECT_EQ(cache.entries.size(), 1u);  // one entry per path
    EXPECT_EQ(find_signer_answer(cache, program("/a", 101)), std::optional<SignerAnswer>("Someone"));

    // Together with /a this makes 256 entries, the most the cache keeps, and nothing has been
    // evicted yet.
    for (int i = 0; i < 255; ++i) remember_signer_answer(cache, program("/p" + std::to_string(i)), std::nullopt);
    ASSERT_EQ(cache.entries.size(), 256u);
    // Called for its effect on the order alone. It leaves /p0 as the oldest entry, so /new pushes
    // out /p0 while /a and /p1 stay.
    find_signer_answer(cache, program("/a", 101));  // now the most recently used
    remember_signer_answer(cache, program("/new"), std::nullopt);
    EXPECT_EQ(cache.entries.size(), 256u);
    EXPECT_TRUE(find_signer_answer(cache, program("/a", 101)));
    EXPECT_FALSE(find_signer_answer(cache, program("/p0")));
    EXPECT_TRUE(find_signer_answer(cache, program("/p1")));
}

TEST(SignerCheck, AnswersNoSignerAndCachesIt) {
    const SignerRequest request = program("/usr/bin/some-tool", 1234, 999);
    int calls = 0;
    std::optional<SignerAnswer> got;
    // With -1ms the callback has run by the time the call returns, so plain locals can collect the
    // result. With 0ms below it can run later on another thread, hence the atomic counter there.
    start_signer_check(request, fresh_generation(), -1ms, [&](SignerAnswer answer) {
        ++calls;
        got = std::move(answer);
    });
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(got, std::optional<SignerAnswer>(std::in_place));
    EXPECT_EQ(SignerWorker::shared()->cached(request), std::optional<SignerAnswer>(std::in_place));
    EXPECT_TRUE(poll_until([] { return !SignerWorker::shared()->running(); }));

    // Without waiting the answer still comes, once, from the probe.
    std::atomic<int> later_calls = 0;
    start_signer_check(program("/usr/bin/other"), fresh_generation(), 0ms, [&](SignerAnswer answer) {
        EXPECT_FALSE(answer);
        ++later_calls;
    });
    EXPECT_TRUE(poll_until([&] { return later_calls.load() == 1; }));

    // A stale generation starts nothing.
    GenerationCheck stale = fresh_generation(3);
    stale.value = 2;
    bool called = false;
    start_signer_check(program("/usr/bin/stale"), stale, -1ms, [&](SignerAnswer) { called = true; });
    EXPECT_FALSE(called);
    // No entry at all, as opposed to a stored answer without a signer.
    EXPECT_FALSE(SignerWorker::shared()->cached(program("/usr/bin/stale")));
    EXPECT_TRUE(poll_until([&] { return later_calls.load() == 1 && !SignerWorker::shared()->running(); }));
}

TEST(SignerCheck, HandOverEitherWayRunsOnce) {
    SignerHandOver early;
    // Answer first: wait_for returns it without using it up, and run_later hands it back instead
    // of running the callback, so the caller has to look at the return value.
    early.deliver(std::string("A"));
    EXPECT_EQ(early.wait_for(0ms), std::optional<SignerAnswer>("A"));
    EXPECT_EQ(early.run_later([](SignerAnswer) { ADD_FAILURE(); }), std::optional<SignerAnswer>("A"));

    SignerHandOver late;
    // Caller first: the wait gives up empty, run_later keeps the callback, and deliver runs it
    // before returning, which is why received can be checked directly.
    EXPECT_EQ(late.wait_for(0ms), std::nullopt);
    std::optional<SignerAnswer> received;
    EXPECT_EQ(late.run_later([&](SignerAnswer answer) { received = std::move(answer); }), std::nullopt);
    late.deliver(std::string("B"));
    EXPECT_EQ(received, std::optional<SignerAnswer>("B"));
}

TEST(SignerCheck, FactRowOnlyForANamedSigner) {
    const std::vector<PreviewFact> facts = {{0, "Typ"}, {3, "Größe"}, {4, "old"}, {9, "x"}};
    EXPECT_EQ(facts_with_signer(facts, std::nullopt), std::nullopt);
    const auto with = facts_with_signer(facts, std::string("Firma"));
    ASSERT_TRUE(with);
    // The signer row gets number 4 and goes in after 3 but ahead of the existing 4, so the numbers
    // stay in order and the old row is kept.
    EXPECT_EQ(*with, (std::vector<PreviewFact>{{0, "Typ"}, {3, "Größe"}, {4, "Firma"}, {4, "old"}, {9, "x"}}));
}

}  // namespace
}  // namespace kvn
