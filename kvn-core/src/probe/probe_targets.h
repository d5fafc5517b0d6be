#pragma once

#include <memory>

#include "probe/probe_answer.h"
#include "read/entry_completion.h"

namespace kvn {

class ProbeRegistry;

// The answer about a link target as the folder reader takes it.
TargetAnswer to_target_answer(const ProbeAnswer& answer);

// The folder reader's target probe under the hang guard: probe_wait_items with the read's
// own limit, at the reading thread's I/O priority. Takes the place of probe_targets_in_turn.
ProbeTargets guarded_probe_targets(std::shared_ptr<ProbeRegistry> registry);

}  // namespace kvn
