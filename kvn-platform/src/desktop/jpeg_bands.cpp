/*
 * Decodes one JPEG on several threads: each band has its own libjpeg decoder over the same file
 * bytes in memory and writes its own rows of one shared image. decode_jpeg_in_bands first lets
 * read_header decide whether the file suits this and supply the size, the band step and the colour
 * profile, then has decode_band fill the rows. An unsuitable layout, an error, a warning or an
 * image above the byte limit gives no image at all, not a partial one.
 */
#include "desktop/jpeg_bands.h"

#include <QByteArray>
#include <QColorSpace>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include <jpeglib.h>

#include "io/whole_file.h"

namespace kvn {

namespace {

// libjpeg's own handler ends the process on an error; this one jumps back, and counts
// warnings (a damaged file), for which the caller decodes as before.
struct DecoderErrors {
    jpeg_error_mgr manager;  // first: libjpeg sees only this part
    std::jmp_buf jump;
    int warnings;
};

void jump_out(j_common_ptr info) {
    std::longjmp(reinterpret_cast<DecoderErrors*>(info->err)->jump, 1);
}

void count_warning(j_common_ptr info, int level) {
    if (level < 0) ++reinterpret_cast<DecoderErrors*>(info->err)->warnings;
}

void use_errors(jpeg_decompress_struct& info, DecoderErrors& errors) {
    // jpeg_std_error fills in the whole set of handlers, so the two replaced here must be set
    // after it.
    info.err = jpeg_std_error(&errors.manager);
    errors.manager.error_exit = jump_out;
    errors.manager.emit_message = count_warning;
    errors.warnings = 0;
}

struct Header {
    int width = 0;
    int height = 0;
    int band_rows = 0;  // the height of a row of MCUs: where a band may start
    QByteArray icc;
};

bool read_header(const std::string& file, Header& header) {
    jpeg_decompress_struct info{};
    DecoderErrors errors{};
    use_errors(info, errors);
    JOCTET* icc = nullptr;
    unsigned int icc_length = 0;
    if (setjmp(errors.jump)) {
        jpeg_destroy_decompress(&info);
        std::free(icc);
        return false;
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, reinterpret_cast<const unsigned char*>(file.data()), static_cast<unsigned long>(file.size()));
    // APP2 markers carry the ICC profile and must be asked for before the header is read.
    jpeg_save_markers(&info, JPEG_APP0 + 2, 0xFFFF);
    bool ok = jpeg_read_header(&info, TRUE) == JPEG_HEADER_OK && !info.progressive_mode && !info.arith_code &&
              info.num_components == 3 && info.jpeg_color_space == JCS_YCbCr;
    if (ok && jpeg_read_icc_profile(&info, &icc, &icc_length) && icc)
        header.icc = QByteArray(reinterpret_cast<const char*>(icc), static_cast<qsizetype>(icc_length));
    std::free(icc);
    header.width = static_cast<int>(info.image_width);
    header.height = static_cast<int>(info.image_height);
    // With chroma halved in height the factor is 2, which gives 2 * 8 = 16 rows.
    header.band_rows = info.max_v_samp_factor * DCTSIZE;
    ok = ok && errors.warnings == 0;
    jpeg_destroy_decompress(&info);
    return ok;
}

// Rows [first, end) into `bits`; false on an error or a warning.
bool decode_band(const std::string& file, uchar* bits, qsizetype stride, int first, int end) {
    jpeg_decompress_struct info{};
    DecoderErrors errors{};
    use_errors(info, errors);
    if (setjmp(errors.jump)) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, reinterpret_cast<const unsigned char*>(file.data()), static_cast<unsigned long>(file.size()));
    jpeg_read_header(&info, TRUE);
    // Four bytes per pixel in the order of Format_RGB32 on little-endian machines; it must be set
    // between reading the header and starting.
    info.out_color_space = JCS_EXT_BGRX;
    jpeg_start_decompress(&info);
    bool ok = info.output_components == 4;
    if (ok && first > 0) ok = jpeg_skip_scanlines(&info, static_cast<JDIMENSION>(first)) == static_cast<JDIMENSION>(first);
    while (ok && static_cast<int>(info.output_scanline) < end) {
        // output_scanline counts skipped rows too, so it is the row number in the whole image.
        JSAMPROW row = bits + stride * info.output_scanline;
        ok = jpeg_read_scanlines(&info, &row, 1) == 1;
    }
    ok = ok && errors.warnings == 0;
    // Aborts rather than finishes: to libjpeg, finishing before the last row is an error, and a
    // band above the lowest one ends earlier.
    jpeg_abort_decompress(&info);
    jpeg_destroy_decompress(&info);
    return ok;
}

}  // namespace

std::optional<QImage> decode_jpeg_in_bands(const std::filesystem::path& path, std::size_t bands,
                                           std::uint64_t limit_bytes) {
    const auto file = read_whole_file(path, WholeFileRead{static_cast<std::size_t>(limit_bytes), true, false});
    Header header;
    if (!file || !read_header(*file, header) || header.width <= 0 || header.height <= 0 || header.band_rows <= 0)
        return std::nullopt;
    if (std::uint64_t{4} * static_cast<std::uint64_t>(header.width) * static_cast<std::uint64_t>(header.height) >
        limit_bytes)
        return std::nullopt;
    QImage image(header.width, header.height, QImage::Format_RGB32);
    if (image.isNull()) return std::nullopt;
    // Fetched once before the threads start: bits() may detach the image, so the helpers use the
    // plain pointer.
    uchar* bits = image.bits();
    const qsizetype stride = image.bytesPerLine();

    const int mcu_rows = (header.height + header.band_rows - 1) / header.band_rows;
    const int count = static_cast<int>(std::clamp<std::size_t>(bands, 1, static_cast<std::size_t>(mcu_rows)));
    // A band's decoder also reads the compressed rows above it, at about a fifth of the cost
    // of decoding them: the lower bands are made shorter so that all end together.
    std::vector<int> starts(static_cast<std::size_t>(count) + 1, header.height);
    {
        constexpr double skip_share = 0.2;
        double total = 0;
        for (int band = 0; band < count; ++band) total += std::pow(1 - skip_share, band);
        double start = 0;
        for (int band = 0; band < count; ++band) {
            // For 100 MCU rows of 16 and 3 bands, total is 1 + 0.8 + 0.64 = 2.44 and the first
            // band's share is 100 / 2.44, about 41. The starts 0, 40.98 and 73.77 are cut to 0, 40
            // and 73, that is pixel rows 0, 640 and 1168; the last band ends at the image height.
            starts[static_cast<std::size_t>(band)] = std::min(header.height, header.band_rows * static_cast<int>(start));
            start = start * (1 - skip_share) + mcu_rows / total;
        }
    }
    const auto band_start = [&](int band) { return starts[static_cast<std::size_t>(band)]; };
    std::atomic<bool> failed{false};
    const auto run = [&](int band) {
        // Cutting to whole MCU rows can leave a band empty, which is skipped.
        if (band_start(band) < band_start(band + 1) && !decode_band(*file, bits, stride, band_start(band), band_start(band + 1))) failed = true;
    };
    std::vector<std::thread> helpers;
    std::vector<int> left;
    for (int band = 1; band < count; ++band) {
        try {
            helpers.emplace_back(run, band);
        } catch (const std::system_error&) {
            left.push_back(band);
        }
    }
    run(0);
    for (const int band : left) run(band);
    // The helpers use the file, the image and failed, so they must end before failed is read or
    // this function returns.
    for (std::thread& helper : helpers) helper.join();
    if (failed) return std::nullopt;
    // Tags the image with the profile and leaves the pixel values as decoded.
    if (!header.icc.isEmpty()) image.setColorSpace(QColorSpace::fromIccProfile(header.icc));
    return image;
}

}  // namespace kvn
