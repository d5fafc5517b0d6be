#include "preview/pdf_pages.h"

#include <utility>

#include "lib/thread.h"

namespace kvn {

void pdf_page_worker(PdfRendererState state) {
    state.reply.send(PdfNoDocumentReply{false});
    // Leaving drops the reply sender, the request receiver, the path and the handles.
}

PdfPageOutcome request_pdf_pages(const std::filesystem::path& path, GenerationCheck generation,
                                 std::uint32_t text_area_width, const PdfRenderer& renderer) {
    auto [request_sender, request_receiver] = make_channel<PdfPageRequest>();
    auto [reply_sender, reply_receiver] = make_channel<PdfReply>();
    // std::function wants a copyable body; the state moves through a shared holder, and a
    // refused thread drops it with the body, which disconnects the reply channel.
    auto state = std::make_shared<PdfRendererState>(
        PdfRendererState{std::move(request_receiver), std::move(reply_sender), path, std::move(generation),
                         text_area_width});
    start_detached_thread("pdf-preview", [state, renderer]() mutable {
        PdfRendererState own = std::move(*state);
        state.reset();
        renderer(std::move(own));
    });
    state.reset();

    PdfPageOutcome outcome;
    RecvResult<PdfReply> reply = reply_receiver.recv();
    if (!reply) return outcome;  // the renderer ended without a word
    if (auto* document = std::get_if<PdfDocumentReply>(&*reply.value); document && !document->page_ratios.empty()) {
        outcome.pages = PdfPages{std::move(request_sender), std::move(document->page_ratios),
                                 std::move(document->first_page), document->page_width, text_area_width};
        return outcome;
    }
    if (auto* none = std::get_if<PdfNoDocumentReply>(&*reply.value)) outcome.is_protected = none->is_protected;
    return outcome;  // the request sender goes here, so the renderer sees its channel close
}

}  // namespace kvn
