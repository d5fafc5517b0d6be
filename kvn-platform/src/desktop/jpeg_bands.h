#pragma once

// A large JPEG decoded at its own size in horizontal bands, a thread each: each band's decoder
// reads the file from its start, so every band gets the same pixels one decoder would give.
// Blocking; runs on the preview's worker threads.

#include <QImage>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>

namespace kvn {

// The file as RGB32 with the colour space of its ICC profile, the pixels Qt's reader gives,
// in up to `bands` bands. None when it is not a sequential three-component JPEG in YCbCr,
// when its pixels need more than `limit_bytes`, or on any error or warning of the decoder:
// the caller then decodes it as before. The file's orientation is not applied.
std::optional<QImage> decode_jpeg_in_bands(const std::filesystem::path& path, std::size_t bands,
                                           std::uint64_t limit_bytes);

}  // namespace kvn
