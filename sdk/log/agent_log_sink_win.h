// The SDK's log seam bound to the runtime library's log agent: the process's log service is built, its agent
// becomes the seam's sink (the SDK's typed records and named-file lines) and, through the holder, the sink of
// the library's own traces ("Meta" files). The log section of the library's configuration file decides what
// is written; without it nothing is.
// Threads: Start and End from the owner of the process-wide objects, under its lock; seam writes from any
// thread. A write after End is dropped; End waits for the writes under way.
// Ownership: the seam's sink is a static object of this file, never destroyed.
#pragma once

namespace sdk_log {

// Builds the log service (the agent reads the configuration now) and binds the seam to its agent, unless
// another sink (a test's) is installed. False when the service cannot be built; the seam then stays silent.
bool StartLogService();
// Unbinds the seam, waiting for its writes under way, then ends the log service. Idempotent.
void EndLogService();

}  // namespace sdk_log
