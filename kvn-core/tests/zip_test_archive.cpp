/*
 * Assembles ZIP archives in memory from plain member descriptions, using zlib only for the deflate
 * streams and checksums. The little-endian helpers form the base: the time blocks and
 * TestArchive::build() join their output into records. build() makes one pass over the members,
 * growing the body and the central directory side by side, then appends the end records, whose
 * offsets depend on the finished lengths of both. Overrides in a member or the archive replace
 * single fields and leave the rest computed, so a test can bend one value at a time.
 */
#include "zip_test_archive.h"

#include <zlib.h>

#include <stdexcept>

namespace kvn::test {

std::string le16_bytes(std::uint16_t v) {
    // The braces pick the initializer-list constructor, so the result is two bytes even when one
    // is zero: 0x5455 gives 0x55, 0x54.
    return {static_cast<char>(v), static_cast<char>(v >> 8)};
}

std::string le32_bytes(std::uint32_t v) {
    return le16_bytes(static_cast<std::uint16_t>(v)) + le16_bytes(static_cast<std::uint16_t>(v >> 16));
}

std::string le64_bytes(std::uint64_t v) {
    return le32_bytes(static_cast<std::uint32_t>(v)) + le32_bytes(static_cast<std::uint32_t>(v >> 32));
}

std::string raw_deflate(const std::string& data) {
    z_stream s{};
    // Negative window bits make a raw stream without zlib's header and trailer, which is the form
    // ZIP stores.
    if (deflateInit2(&s, 9, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK) throw std::runtime_error("deflate");
    // Sized for the worst case, so that the single Z_FINISH call below can reach the end of the
    // stream.
    std::string out(deflateBound(&s, data.size()), '\0');
    s.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    s.avail_in = static_cast<uInt>(data.size());
    s.next_out = reinterpret_cast<Bytef*>(out.data());
    s.avail_out = static_cast<uInt>(out.size());
    if (deflate(&s, Z_FINISH) != Z_STREAM_END) throw std::runtime_error("deflate");
    out.resize(s.total_out);
    deflateEnd(&s);
    return out;
}

std::uint32_t crc32_of(const std::string& data) {
    return static_cast<std::uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(data.data()), static_cast<uInt>(data.size())));
}

TestMember stored_member(std::string name, std::string content) {
    TestMember m;
    m.name = std::move(name);
    m.content = std::move(content);
    return m;
}

TestMember deflated_member(std::string name, std::string content) {
    TestMember m = stored_member(std::move(name), std::move(content));
    m.method = 8;
    return m;
}

TestMember folder_member(std::string name) {
    TestMember m = stored_member(std::move(name), "");
    // The Unix mode sits in the upper 16 bits, here a directory with 0755; 0x10 is the DOS
    // directory bit. The name is kept as given, so the caller supplies the trailing slash.
    m.external_attributes = (040755u << 16) | 0x10;
    return m;
}

std::string unix_time_block(std::int32_t seconds) {
    // The length 5 covers the flag byte, which says that only the modification time follows, and
    // the four time bytes.
    return le16_bytes(0x5455) + le16_bytes(5) + std::string(1, '\x01') + le32_bytes(static_cast<std::uint32_t>(seconds));
}

std::string ntfs_time_block(std::uint64_t filetime) {
    // One time stands for modification, access and creation: 3 * 8 = 24 bytes. With tag and length
    // that makes 28, and the reserved four bytes bring the block's length to 32.
    std::string attribute = le16_bytes(1) + le16_bytes(24) + le64_bytes(filetime) + le64_bytes(filetime) + le64_bytes(filetime);
    return le16_bytes(0x000a) + le16_bytes(static_cast<std::uint16_t>(4 + attribute.size())) + std::string(4, '\0') + attribute;
}

std::string TestArchive::build() const {
    std::string body;
    std::string directory;
    const std::uint64_t base = offsets_include_prefix ? prefix.size() : 0;
    for (const TestMember& m : members) {
        // An override that is set but empty still counts, and writes no data.
        const std::string data = m.stored_data ? *m.stored_data : m.method == 8 ? raw_deflate(m.content) : m.content;
        // Size and checksum come from content, the compressed size from the bytes written.
        // Replacing stored_data alone therefore makes the headers disagree with the data.
        const std::uint64_t size = m.claimed_size.value_or(m.content.size());
        const std::uint64_t compressed = m.claimed_compressed_size.value_or(data.size());
        const std::uint32_t crc = m.claimed_crc.value_or(crc32_of(m.content));
        // Must be taken before the body grows, while its length is still where this member starts.
        const std::uint64_t offset = m.claimed_offset.value_or(base + body.size());
        if (local_headers) {
            // The fixed part is 30 bytes, then the name. ZIP64 values go only into the directory;
            // here larger sizes keep their low 32 bits, so 2^45 becomes 0.
            body += le32_bytes(0x04034b50) + le16_bytes(20) + le16_bytes(m.flags) + le16_bytes(m.method) +
                    le16_bytes(m.dos_time) + le16_bytes(m.dos_date) + le32_bytes(crc) +
                    le32_bytes(static_cast<std::uint32_t>(compressed)) + le32_bytes(static_cast<std::uint32_t>(size)) +
                    le16_bytes(static_cast<std::uint16_t>(m.name.size())) + le16_bytes(0) + m.name;
        }
        body += data;

        std::string extra;
        // The order is fixed by the format: size, compressed size, offset, 3 * 8 = 24 bytes.
        if (m.zip64) extra = le16_bytes(0x0001) + le16_bytes(24) + le64_bytes(size) + le64_bytes(compressed) + le64_bytes(offset);
        extra += m.extra;
        const auto field32 = [&](std::uint64_t v) { return le32_bytes(m.zip64 ? 0xFFFFFFFFu : static_cast<std::uint32_t>(v)); };
        directory += le32_bytes(0x02014b50) + std::string(1, '\x1e') + std::string(1, static_cast<char>(m.host)) +
                     le16_bytes(20) + le16_bytes(m.flags) + le16_bytes(m.method) + le16_bytes(m.dos_time) +
                     le16_bytes(m.dos_date) + le32_bytes(crc) + field32(compressed) + field32(size) +
                     le16_bytes(static_cast<std::uint16_t>(m.name.size())) +
                     le16_bytes(static_cast<std::uint16_t>(extra.size())) + le16_bytes(0) + le16_bytes(0) +
                     le16_bytes(0) + le32_bytes(m.external_attributes) + field32(offset) + m.name + extra;
    }
    const std::uint64_t directory_offset = base + body.size();
    const std::uint64_t count = declared_count.value_or(members.size());
    const std::uint64_t directory_size = declared_directory_size.value_or(directory.size());
    std::string out = prefix + body + directory;
    if (zip64_end) {
        const std::uint64_t record_offset = base + body.size() + directory.size();
        // The length 44 leaves out the signature and the length field itself: 56 - 12.
        out += le32_bytes(0x06064b50) + le64_bytes(44) + le16_bytes(45) + le16_bytes(45) + le32_bytes(0) + le32_bytes(0) +
               le64_bytes(count) + le64_bytes(count) + le64_bytes(directory_size) + le64_bytes(directory_offset);
        out += le32_bytes(0x07064b50) + le32_bytes(0) + le64_bytes(zip64_locator_offset.value_or(record_offset)) +
               le32_bytes(1);
    }
    // Without the ZIP64 end record a count above 65,535 wraps, so 65,536 is written as 0.
    const auto count16 = static_cast<std::uint16_t>(zip64_end ? 0xFFFF : count);
    // A stored_directory_offset wins even over the ZIP64 marker, while a declared size gives way
    // to it here and shows up in the ZIP64 record instead.
    out += le32_bytes(0x06054b50) + le16_bytes(0) + le16_bytes(0) + le16_bytes(count16) + le16_bytes(count16) +
           le32_bytes(zip64_end ? 0xFFFFFFFFu : static_cast<std::uint32_t>(directory_size)) +
           le32_bytes(stored_directory_offset.value_or(zip64_end ? 0xFFFFFFFFu : static_cast<std::uint32_t>(directory_offset))) +
           le16_bytes(static_cast<std::uint16_t>(comment.size())) + comment;
    return out;
}

}  // namespace kvn::test
