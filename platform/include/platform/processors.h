// The processors that this process may run on, as the system's CPU set for it (which a user or a job runner can
// narrow) says, not the number the machine has.
#pragma once

namespace vxt {

/// How many processors this process may run on; at least 1.
unsigned UsableProcessors();

}  // namespace vxt
