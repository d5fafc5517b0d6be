// The preview's e-mail reader and archive summary on generated inputs of 1 MB and 100 MB.
// Google Benchmark by default; with a file argument one run in this process, for
// compare_preview_readers.sh, which times the same files against Python's email package and
// zipfile:
//   preview_reader_bench --make-mail FILE BYTES | --make-zip FILE BYTES
//   preview_reader_bench --mail FILE | --archive FILE
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "preview/archive_summary.h"
#include "preview/mail_reader.h"

namespace {

namespace fs = std::filesystem;

// A multipart message of about `bytes`: a quoted-printable text part (a tenth), an HTML
// alternative and Base64 attachments with encoded names.
std::string make_mail(std::size_t bytes) {
    // The loop stops at the first whole line past the tenth, so the text overshoots by less than
    // one line, and 0 bytes gives an empty text part.
    std::string text;
    const std::string line = "Gr=C3=BC=C3=9Fe aus Berlin, eine Zeile des Textes mit =E2=82=AC und einem weichen =\r\nUmbruch.\r\n";
    while (text.size() < bytes / 10) text += line;
    std::string base64_line;
    // 7 and 64 share no factor, so the step visits the whole alphabet before it repeats (A, H, O,
    // V...). 76 characters are 19 groups of four: each line decodes to 57 bytes and needs no
    // padding, so lines can be joined in any number.
    for (int i = 0; i < 76; ++i) base64_line += "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/"[(i * 7) % 64];
    base64_line += "\r\n";
    std::string out =
        "From: =?UTF-8?Q?J=C3=B6rg_M=C3=BCller?= <joerg@example.org>\r\n"
        "To: \"Doe, John\" <john@example.org>, =?ISO-8859-1?Q?Andr=E9?= <andre@example.org>\r\n"
        "Subject: =?UTF-8?B?QmVyaWNodCDDvGJlciBkaWUgV29jaGU=?=\r\n"
        "Date: Tue, 12 Mar 2024 14:05:09 +0100\r\nMIME-Version: 1.0\r\n"
        "Content-Type: multipart/mixed; boundary=\"outer-boundary\"\r\n\r\npreamble\r\n"
        "--outer-boundary\r\nContent-Type: multipart/alternative; boundary=inner\r\n\r\n"
        "--inner\r\nContent-Type: text/plain; charset=utf-8\r\nContent-Transfer-Encoding: quoted-printable\r\n\r\n" +
        text + "\r\n--inner\r\nContent-Type: text/html; charset=utf-8\r\n\r\n<p>html</p>\r\n--inner--\r\n";
    // The size is checked before each attachment and each line, so the last attachment may be cut
    // short but still ends on a full line, with the next delimiter at a line start. A full
    // attachment holds 4000 lines of 78 bytes, 312,000 in all. When the headers and text already
    // reach the size, there is no attachment.
    for (int n = 0; out.size() < bytes; ++n) {
        out += "--outer-boundary\r\nContent-Type: application/octet-stream\r\nContent-Transfer-Encoding: base64\r\n"
               "Content-Disposition: attachment; filename*=UTF-8''Anhang%20" +
               std::to_string(n) + "%E2%82%AC.bin\r\n\r\n";
        for (int k = 0; k < 4000 && out.size() < bytes; ++k) out += base64_line;
    }
    return out + "--outer-boundary--\r\n";
}

// Low byte first, as ZIP fields are stored; bits above 16 are dropped, so 0x031E becomes 1E 03.
void put16(std::string& out, unsigned v) {
    out.push_back(static_cast<char>(v));
    out.push_back(static_cast<char>(v >> 8));
}

void put32(std::string& out, std::uint32_t v) {
    put16(out, v & 0xFFFF);
    put16(out, v >> 16);
}

// A stored archive of about `bytes`: 200-byte members in 100 folders of folders, so the
// directory is a third of the file.
std::string make_zip(std::size_t bytes) {
    std::string data(200, 'x');
    std::string body;
    std::string directory;
    std::uint32_t count = 0;
    // Names are 31 characters, so a round adds 30 + 31 + 200 bytes to the body and 46 + 31 to the
    // directory, 338 together. A target of 1 << 20 takes 3103 rounds. The end records come on top
    // of the target.
    while (body.size() + directory.size() < bytes) {
        char name[64];
        // 100 and 17 share no factor, so the folder pairs repeat only after 1700 members; the
        // running number keeps every path unique.
        std::snprintf(name, sizeof name, "folder%03u/sub%02u/file%07u.txt", count % 100, count % 17, count);
        // Taken before the local header is appended: the directory entry must point at the
        // header's first byte.
        const std::uint32_t offset = static_cast<std::uint32_t>(body.size());
        const std::size_t name_length = std::strlen(name);
        put32(body, 0x04034b50);
        put16(body, 10); put16(body, 0); put16(body, 0); put16(body, 0); put16(body, 0x5021);
        // Method 0 above means stored, hence the packed and unpacked sizes are both 200.
        put32(body, 0); put32(body, 200); put32(body, 200);
        put16(body, static_cast<unsigned>(name_length)); put16(body, 0);
        body.append(name, name_length);
        body += data;
        put32(directory, 0x02014b50);
        // The high byte 3 marks the entry as made on Unix, which is why the mode of a regular file
        // goes into the upper half of the attributes below.
        put16(directory, 0x031E); put16(directory, 10); put16(directory, 0); put16(directory, 0);
        put16(directory, 0); put16(directory, 0x5021);
        put32(directory, 0); put32(directory, 200); put32(directory, 200);
        put16(directory, static_cast<unsigned>(name_length)); put16(directory, 0); put16(directory, 0);
        put16(directory, 0); put16(directory, 0); put32(directory, 0100644u << 16); put32(directory, offset);
        directory.append(name, name_length);
        ++count;
    }
    // The body comes first, so offsets into it are also offsets into the file, and its size is
    // where the directory starts.
    std::string out = body + directory;
    // The classic end record counts entries in 16 bits. 100 << 20 bytes make 310,230 members and
    // need the ZIP64 records; 1 << 20 bytes do not.
    const bool zip64 = count > 0xFFFF;
    if (zip64) {
        const std::uint64_t record_at = out.size();
        put32(out, 0x06064b50);
        // The record's size leaves out its first 12 bytes: 56 - 12 = 44. Its 64-bit fields are
        // written as a low half and a zero high half.
        put32(out, 44); put32(out, 0);
        put16(out, 45); put16(out, 45); put32(out, 0); put32(out, 0);
        put32(out, count); put32(out, 0); put32(out, count); put32(out, 0);
        put32(out, static_cast<std::uint32_t>(directory.size())); put32(out, 0);
        put32(out, static_cast<std::uint32_t>(body.size())); put32(out, 0);
        // The locator must directly follow the record: readers find it just before the classic end
        // record and take the record's offset from it.
        put32(out, 0x07064b50); put32(out, 0);
        put32(out, static_cast<std::uint32_t>(record_at)); put32(out, 0); put32(out, 1);
    }
    put32(out, 0x06054b50);
    put16(out, 0); put16(out, 0);
    // 0xFFFF sends a reader to the ZIP64 record for the real count.
    put16(out, zip64 ? 0xFFFF : count); put16(out, zip64 ? 0xFFFF : count);
    put32(out, static_cast<std::uint32_t>(directory.size()));
    put32(out, static_cast<std::uint32_t>(body.size()));
    put16(out, 0);
    return out;
}

// Empty until the first input is asked for; then the directory this process made and removes at
// exit.
fs::path bench_dir;

void remove_bench_dir() {
    // The error code overload keeps a failed removal from throwing out of an exit handler, which
    // would terminate the process.
    std::error_code ec;
    fs::remove_all(bench_dir, ec);
}

fs::path input(const std::string& kind, std::size_t bytes) {
    if (bench_dir.empty()) {
        std::string pattern = (fs::temp_directory_path() / "kvn-preview-bench-XXXXXX").string();
        // mkdtemp replaces the X's in place, so the pattern holds the real name only after this
        // call.
        if (!::mkdtemp(pattern.data())) std::abort();
        bench_dir = pattern;
        std::atexit(remove_bench_dir);
    }
    const fs::path path = bench_dir / (kind + std::to_string(bytes));
    // Google Benchmark may call a benchmark function several times while it settles the iteration
    // count; the file is generated once per kind and size, for example "mail1048576".
    if (!fs::exists(path)) {
        // The temporary stream is closed at the end of the statement, so the file is complete
        // before its path is returned.
        std::ofstream(path, std::ios::binary) << (kind == "mail" ? make_mail(bytes) : make_zip(bytes));
    }
    return path;
}

std::string read_all(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    // file_size throws when the file is missing.
    std::string bytes(fs::file_size(path), '\0');
    in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return bytes;
}

void BM_mail_preview(benchmark::State& state) {
    // Read before the loop, so disk time stays out of the figure.
    const std::string bytes = read_all(input("mail", static_cast<std::size_t>(state.range(0))));
    for (auto _ : state) {
        kvn::MailContent content = kvn::mail_preview(bytes);
        benchmark::DoNotOptimize(content);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(BM_mail_preview)->Arg(1 << 20)->Arg(100 << 20)->Unit(benchmark::kMillisecond);

void BM_archive_summary(benchmark::State& state) {
    const fs::path path = input("zip", static_cast<std::size_t>(state.range(0)));
    std::uint64_t entries = 0;
    for (auto _ : state) {
        const kvn::ArchiveSummary summary = kvn::archive_summary(path);
        entries = summary.entry_count;
        benchmark::DoNotOptimize(summary);
    }
    state.counters["entries"] = static_cast<double>(entries);
    // The total over all iterations, which the library divides by the elapsed time.
    state.counters["entries/s"] = benchmark::Counter(static_cast<double>(entries * state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_archive_summary)->Arg(1 << 20)->Arg(100 << 20)->Unit(benchmark::kMillisecond);

double since_ms(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 4 && (std::strcmp(argv[1], "--make-mail") == 0 || std::strcmp(argv[1], "--make-zip") == 0)) {
        const std::size_t bytes = std::strtoull(argv[3], nullptr, 10);
        // Index 7 is the first letter after "--make-", and the comparisons above leave only 'm' or
        // 'z'.
        std::ofstream(argv[2], std::ios::binary) << (argv[1][7] == 'm' ? make_mail(bytes) : make_zip(bytes));
        return 0;
    }
    if (argc == 3 && std::strcmp(argv[1], "--mail") == 0) {
        const auto start = std::chrono::steady_clock::now();
        const std::string bytes = read_all(argv[2]);
        const double read_ms = since_ms(start);
        // A second clock start keeps the reader's time apart from the file's.
        const auto parse_start = std::chrono::steady_clock::now();
        const kvn::MailContent content = kvn::mail_preview(bytes);
        std::printf("mail: %zu body bytes, %zu attachments, read %.1f ms, reader %.1f ms\n", content.body.size(),
                    content.attachments.size(), read_ms, since_ms(parse_start));
        return 0;
    }
    if (argc == 3 && std::strcmp(argv[1], "--archive") == 0) {
        const auto start = std::chrono::steady_clock::now();
        const kvn::ArchiveSummary summary = kvn::archive_summary(argv[2]);
        std::printf("archive: %llu entries, %llu files, %llu folders, %llu bytes, %.1f ms\n",
                    static_cast<unsigned long long>(summary.entry_count), static_cast<unsigned long long>(summary.file_count),
                    static_cast<unsigned long long>(summary.folder_count),
                    static_cast<unsigned long long>(summary.unpacked_size), since_ms(start));
        return 0;
    }
    // Every other command line ends here, including --mail or --archive without a file.
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
