#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <variant>
#include <vector>

#include "lib/channel.h"
#include "preview/generation_check.h"

namespace kvn {

struct PdfPagePicture;  // a rendered page, as the renderer makes it; only passed along here

// The page view's request for further pages: page indexes and the width to render at.
struct PdfPageRequest {
    std::vector<std::uint32_t> pages;
    std::uint32_t render_width = 0;
};

struct PdfDocumentReply {
    std::vector<float> page_ratios;
    float page_width = 0;
    std::shared_ptr<const PdfPagePicture> first_page;
};

struct PdfNoDocumentReply {
    bool is_protected = false;  // opens only with a password
};

using PdfReply = std::variant<PdfDocumentReply, PdfNoDocumentReply>;

// The pages of a document preview, kept by the page view; dropping it closes the renderer's
// request channel.
struct PdfPages {
    Sender<PdfPageRequest> renderer;
    std::vector<float> page_ratios;
    std::shared_ptr<const PdfPagePicture> first_page;
    float page_width = 0;
    std::uint32_t text_area_width = 0;
};

// What the renderer thread owns.
struct PdfRendererState {
    Receiver<PdfPageRequest> requests;
    Sender<PdfReply> reply;
    std::filesystem::path path;
    GenerationCheck generation;
    std::uint32_t text_area_width = 0;
};

using PdfRenderer = std::function<void(PdfRendererState)>;

// This system's renderer: answers at once that there is no document, opening nothing.
void pdf_page_worker(PdfRendererState state);

struct PdfPageOutcome {
    std::optional<PdfPages> pages;
    bool is_protected = false;
};

// Starts the renderer on a "pdf-preview" thread and waits for its first reply (the content
// worker that calls this is itself guarded). A refused thread is logged and gives nothing.
PdfPageOutcome request_pdf_pages(const std::filesystem::path& path, GenerationCheck generation,
                                 std::uint32_t text_area_width, const PdfRenderer& renderer = pdf_page_worker);

}  // namespace kvn
