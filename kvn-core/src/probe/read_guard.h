#pragma once

#include <functional>
#include <memory>

#include "probe/mount_table.h"
#include "read/folder_read.h"

namespace kvn {

class ProbeRegistry;

// The folder cache's read guard (see ReadGuard). A read under a prefix that is pending or has
// too many blocked threads, or of a folder whose earlier read still hangs, answers at once
// without a thread. A folder whose path stays on mounts that cannot hang (`need`, by default
// folder_guard_need with the process's mounts) is read on the calling thread. Any other read
// runs on a "read-guard" worker, and its caller waits for the folder to answer only as long as
// the hang guard allows a path on that drive (the caller's limit, at least the registry's local
// minimum on a local disk). A folder that does not answer in time is reported to the registry
// by the drive prefix the read hangs on (the worker walks the folder's path first, links
// followed, so a link into a dead drive never marks the drive of the link pending); its worker
// is left to hang, counted among the prefix's blocked threads. `owner` gives what keeps the
// read's host alive while its worker runs.
ReadGuard guarded_folder_reads(std::shared_ptr<ProbeRegistry> registry,
                               std::function<std::shared_ptr<const void>()> owner,
                               std::function<GuardNeed(const std::filesystem::path&)> need = {});

}  // namespace kvn
