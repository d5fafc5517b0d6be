#pragma once

// Thumbnails that the desktop's file managers made, read from the freedesktop thumbnail cache
// (never written). Blocking; callers run it on worker threads.

#include <QImage>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kvn {

// Decoders may allocate at most this much for one thumbnail (192 MiB).
inline constexpr std::uint64_t thumbnail_decode_limit_bytes = 0xC000000;

// "file://" and the path, every byte but ASCII letters, digits and !$&'()*+,-./:=@_~
// percent-encoded with upper-case digits.
std::string file_uri_for_path(const std::filesystem::path& path);

// The cache's name for a file: the MD5 of its URI in lower-case hex, then ".png".
std::string thumbnail_file_name(std::string_view uri);

// The size folders to try for an edge length, best first ("normal", "large", "x-large", "xx-large").
std::vector<std::string_view> thumbnail_folders_for_size(std::uint32_t size);

// Whether a cached thumbnail's bytes belong to the file version with `mtime` (whole seconds)
// and `uri`: a PNG whose Thumb::MTime text before the image data equals the time, and whose
// Thumb::URI, when it has one, equals the URI.
bool thumbnail_matches(std::string_view png, std::uint64_t mtime, std::string_view uri);

// The bytes of the cached thumbnail of the file's current version, from the best folder for
// `size`; none without one. Reads the drives only, decodes nothing.
std::optional<std::string> cached_thumbnail_bytes(const std::filesystem::path& path, std::uint32_t size);

// cached_thumbnail_bytes read on a probe thread and given up after a short wait (a cache on a
// drive that does not answer); none at once while an earlier look-up still hangs, so that a
// dead cache keeps one thread blocked, not one a preview.
std::optional<std::string> guarded_thumbnail_bytes(const std::filesystem::path& path, std::uint32_t size);

// A thumbnail's PNG bytes decoded into the square picture `thumbnail_path` gives.
std::optional<QImage> thumbnail_picture(std::string_view png, std::uint32_t size);

// The cached thumbnail of the file at `path` as a `size` × `size` RGBA picture (alpha
// premultiplied), scaled so that its longer side fills the square and centred on transparency;
// none when the cache holds no thumbnail of the file's current version or it cannot be decoded.
std::optional<QImage> thumbnail_path(const std::filesystem::path& path, std::uint32_t size);

}  // namespace kvn
