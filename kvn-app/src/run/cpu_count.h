#pragma once

namespace kvn {

// The processors this process may run on; 4 when that cannot be read.
unsigned allowed_cpu_count();

}  // namespace kvn
