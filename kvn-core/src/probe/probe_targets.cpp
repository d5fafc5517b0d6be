/*
 * Adapts the hang guard to the folder reader: the returned function sends a batch of link targets
 * through probe_wait_items() and converts the answers one by one, in the same order.
 */
#include "probe/probe_targets.h"

#include "probe/hang_guard.h"
#include "read/folder_read.h"

namespace kvn {

TargetAnswer to_target_answer(const ProbeAnswer& answer) {
    TargetAnswer out;
    switch (answer.kind) {
        case ProbeAnswer::Kind::no_answer:
            out.kind = TargetAnswer::Kind::no_answer;
            break;
        case ProbeAnswer::Kind::error:
            out.kind = TargetAnswer::Kind::error;
            break;
        case ProbeAnswer::Kind::metadata: {
            out.kind = TargetAnswer::Kind::metadata;
            const struct stat& st = answer.metadata;
            out.is_dir = S_ISDIR(st.st_mode);
            out.is_regular = S_ISREG(st.st_mode);
            // Nanoseconds outside 0 to 999,999,999 leave `mtime` at its default; a negative value
            // would otherwise wrap in the unsigned cast.
            if (st.st_mtim.tv_nsec >= 0 && st.st_mtim.tv_nsec < 1'000'000'000) {
                out.mtime.seconds = st.st_mtim.tv_sec;
                out.mtime.nanos = static_cast<std::uint32_t>(st.st_mtim.tv_nsec);
            }
            break;
        }
    }
    return out;
}

ProbeTargets guarded_probe_targets(std::shared_ptr<ProbeRegistry> registry) {
    // The function owns a share of the registry and so keeps it alive for as long as the reader
    // holds the function.
    return [registry = std::move(registry)](const std::vector<std::filesystem::path>& paths,
                                            std::chrono::nanoseconds time_limit) {
        // idle_io_thread() is evaluated at each call, on the thread that is reading.
        auto answers = probe_wait_items(registry, paths, time_limit, idle_io_thread());
        std::vector<TargetAnswer> out;
        out.reserve(answers.size());
        for (const auto& answer : answers) out.push_back(to_target_answer(answer));
        return out;
    };
}

}  // namespace kvn
