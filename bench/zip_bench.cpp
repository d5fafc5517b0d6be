// Listing a folder inside a large archive and unpacking a member that was unpacked before:
// the two ZIP operations a menu and a preview repeat. The archive is written once per run.
#include <benchmark/benchmark.h>
#include <unistd.h>
#include <zlib.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "zip/zip_reader.h"
#include "zip/zip_unpack.h"

namespace {

namespace fs = std::filesystem;

// Times two repeated ZIP reads, listing one folder and unpacking one member again, on archives
// assembled here byte by byte. Each member adds a local header with its data to one buffer and a
// matching record to another; the file is the first buffer, the second, then the end record. The
// two put helpers append numbers low byte first, so the order of their calls is the field order of
// the format. Archives are made before the timed loops and kept in a work folder until exit.
void put16(std::string& out, unsigned v) {
    out.push_back(static_cast<char>(v));
    out.push_back(static_cast<char>(v >> 8));
}

void put32(std::string& out, std::uint32_t v) {
    put16(out, v & 0xFFFF);
    put16(out, v >> 16);
}

fs::path bench_dir;

void remove_bench_dir() {
    std::error_code ec;
    fs::remove_all(bench_dir, ec);
}

// A folder of this run for the archives and, as the runtime folder, the unpacked copies.
const fs::path& work_dir() {
    if (bench_dir.empty()) {
        std::string pattern = (fs::temp_directory_path() / "kvn-zip-bench-XXXXXX").string();
        // mkdtemp replaces the X's in place, so the path is taken from the pattern only
        // afterwards.
        if (!::mkdtemp(pattern.data())) std::abort();
        bench_dir = pattern;
        // Registered after bench_dir was constructed, so at exit it runs before that path is
        // destroyed.
        std::atexit(remove_bench_dir);
        ::setenv("XDG_RUNTIME_DIR", bench_dir.c_str(), 1);
    }
    return bench_dir;
}

// `members` stored members in folders of 100, "d0000/f00.txt" and so on.
fs::path write_archive(int members) {
    const fs::path& dir = work_dir();
    const fs::path path = dir / ("a" + std::to_string(members) + ".zip");
    // The library may call a benchmark function several times while it settles the iteration
    // count; later calls reuse the file.
    if (fs::exists(path)) return path;
    std::string body, directory;
    for (int i = 0; i < members; ++i) {
        char name[32];
        // Member 4321 becomes "d0043/f21.txt".
        std::snprintf(name, sizeof name, "d%04d/f%02d.txt", i / 100, i % 100);
        const std::string data = "member " + std::to_string(i) + "\n";
        const auto crc = static_cast<std::uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(data.data()), data.size()));
        // Taken before the local header is appended, so the directory record points at the
        // header's first byte.
        const auto offset = static_cast<std::uint32_t>(body.size());
        const std::string n = name;
        body += "PK\x03\x04";
        put16(body, 20), put16(body, 0), put16(body, 0), put16(body, 0x5000), put16(body, 0x5021);
        // Stored data is not compressed, so both size fields hold the same number.
        put32(body, crc), put32(body, data.size()), put32(body, data.size());
        put16(body, n.size()), put16(body, 0);
        body += n + data;
        directory += "PK\x01\x02";
        put16(directory, 0x031e), put16(directory, 20), put16(directory, 0), put16(directory, 0);
        put16(directory, 0x5000), put16(directory, 0x5021);
        put32(directory, crc), put32(directory, data.size()), put32(directory, data.size());
        put16(directory, n.size()), put16(directory, 0), put16(directory, 0), put16(directory, 0), put16(directory, 0);
        // The upper half of the attributes holds the Unix mode, a regular file with 0644.
        put32(directory, 0100644u << 16), put32(directory, offset);
        directory += n;
    }
    std::string end = "PK\x05\x06";
    put16(end, 0), put16(end, 0), put16(end, members & 0xFFFF), put16(end, members & 0xFFFF);
    // The directory starts where the body ends, so the body's size is its offset.
    put32(end, directory.size()), put32(end, body.size()), put16(end, 0);
    std::ofstream(path, std::ios::binary) << body << directory << end;
    return path;
}

void BM_read_zip_listing(benchmark::State& state) {
    const fs::path archive = write_archive(static_cast<int>(state.range(0)));
    // A fixed zero offset keeps the machine's time zone out of the listing.
    const kvn::UtcOffsetSource utc = [](const kvn::FileTime&) -> std::int64_t { return 0; };
    for (auto _ : state) {
        auto rows = kvn::read_zip_listing(archive, "d0001", utc);
        // Members 100 to 199 fall in d0001, so every archive size used here must give 100 rows.
        if (!rows || rows->size() != 100) state.SkipWithError("listing failed");
        benchmark::DoNotOptimize(rows);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));  // records walked
}
BENCHMARK(BM_read_zip_listing)->Arg(1'000)->Arg(10'000)->Arg(100'000);

void BM_unpack_again(benchmark::State& state) {
    const fs::path archive = write_archive(static_cast<int>(state.range(0)));
    const fs::path member = archive / "d0000/f42.txt";
    // The first unpacking happens outside the timed loop, which then measures only repeats.
    if (!kvn::unpack_zip_entry(member)) state.SkipWithError("unpack failed");
    for (auto _ : state) benchmark::DoNotOptimize(kvn::unpack_zip_entry(member));
}
BENCHMARK(BM_unpack_again)->Arg(1'000)->Arg(10'000);

}  // namespace

BENCHMARK_MAIN();
