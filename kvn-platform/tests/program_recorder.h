#pragma once

// Stand-in programs for tests: each records its working folder, the name it was started
// under and its arguments (NUL-separated) into a file named after its process id, so a test
// sees exactly which argument vector a program was started with, without running it.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "test_support.h"

namespace kvn::test {

struct ProgramRecord {
    std::string cwd;
    std::string program;  // as the program saw its own name ($0)
    std::vector<std::string> args;
};

class ProgramRecorder {
public:
    explicit ProgramRecorder(const std::filesystem::path& root)
        : bin_(root / "bin"), records_(root / "records") {
        std::filesystem::create_directories(bin_);
        std::filesystem::create_directories(records_);
        env_ = std::make_unique<ScopedEnv>("KVN_REC_DIR", records_.string());
    }

    const std::filesystem::path& bin() const { return bin_; }
    const std::filesystem::path& records() const { return records_; }

    // A recorder named `name` in bin(), or at `path` when given; it exits with `exit_code`.
    std::filesystem::path install(const std::string& name, int exit_code = 0,
                                  std::optional<std::filesystem::path> path = std::nullopt) const {
        const auto target = path ? *path : bin_ / name;
        // Only absolute programs and shell built-ins: the tests may leave PATH almost empty.
        write_file(target, "#!/bin/sh\n"
                           "d=$(pwd -P)\n"
                           "printf '%s\\0' \"$d\" \"$0\" \"$@\" > \"$KVN_REC_DIR/.$$.part\" &&\n"
                           "  /bin/mv \"$KVN_REC_DIR/.$$.part\" \"$KVN_REC_DIR/$$.rec\"\n"
                           "exit " + std::to_string(exit_code) + "\n");
        ::chmod(target.c_str(), 0755);
        return target;
    }

    // Every record so far, keyed by process id.
    std::map<long, ProgramRecord> all() const {
        std::map<long, ProgramRecord> out;
        for (const auto& item : std::filesystem::directory_iterator(records_)) {
            if (item.path().extension() != ".rec") continue;
            out[std::stol(item.path().stem().string())] = parse(read_file(item.path()));
        }
        return out;
    }

    std::optional<ProgramRecord> of(long pid) const {
        const auto file = records_ / (std::to_string(pid) + ".rec");
        if (!std::filesystem::exists(file)) return std::nullopt;
        return parse(read_file(file));
    }

    // Polls until at least `count` records exist; what exists at the deadline otherwise.
    std::map<long, ProgramRecord> wait_for(std::size_t count,
                                           std::chrono::seconds deadline = std::chrono::seconds(30)) const {
        const auto end = std::chrono::steady_clock::now() + deadline;
        for (;;) {
            auto records = all();
            if (records.size() >= count || std::chrono::steady_clock::now() > end) return records;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }

    void clear() const {
        for (const auto& item : std::filesystem::directory_iterator(records_)) std::filesystem::remove(item.path());
    }

private:
    static ProgramRecord parse(const std::string& bytes) {
        std::vector<std::string> fields;
        std::size_t start = 0;
        for (std::size_t i = 0; i < bytes.size(); ++i) {
            if (bytes[i] != '\0') continue;
            fields.push_back(bytes.substr(start, i - start));
            start = i + 1;
        }
        ProgramRecord record;
        if (fields.size() >= 2) {
            record.cwd = fields[0];
            record.program = fields[1];
            record.args.assign(fields.begin() + 2, fields.end());
        }
        return record;
    }

    std::filesystem::path bin_;
    std::filesystem::path records_;
    std::unique_ptr<ScopedEnv> env_;
};

}  // namespace kvn::test
