// The library's process-wide objects: the queue-pool kinds of log records, WinSock 2.2, the load time, the
// socket-API variants in their factory, the settings of the library's configuration file that point it at
// its servers, and the log service (its agent, bound to the SDK's log seam and the library's traces). They
// are built when the first client is constructed and taken down, in the reverse order, when the last client
// goes. Not at load and unload: both run under the loader lock, where WinSock may not start, the log
// service's threads could not start or be collected. (The pool kinds and socket-API variants stay
// registered once entered; should the library unload with clients never freed, the log service still ends
// itself at unload.)
//
// Configuration file (section "Service.Server", every key optional): "Host" and "Port" of the server the
// service-configuration query asks, "TraceFile" for the datagram channel's trace; the built-in values
// apply where a key is missing or empty.
// Threads: clients are built and freed on any thread; one lock serialises the building and the teardown.
#pragma once

#include <cstdint>

namespace sdk_library {

// Holds the process-wide objects for as long as it lives (one per client).
class CSdkProcessScope {
 public:
  CSdkProcessScope();
  ~CSdkProcessScope();
  CSdkProcessScope(const CSdkProcessScope&) = delete;
  CSdkProcessScope& operator=(const CSdkProcessScope&) = delete;
};

// Seconds since 1970 when the objects were last built (0 before).
int64_t SdkLoadTime();

}  // namespace sdk_library
