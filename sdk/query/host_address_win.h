// The service server's address: a host name or a dotted address resolved to the dotted text of its first
// IPv4 address. WinSock must be started.
// Threads: any thread; the lookup seam is set by tests before any query runs.
#pragma once

#include <cstddef>
#include <cstdint>

#include "common/windows_lean.h"

// Writes the dotted text of the first IPv4 address of `host` into `out` (`capacity` bytes) and returns 0;
// 1, and `out` untouched, when `host` is null, does not resolve to an IPv4 address or the text does not fit.
int32_t ResolveHostAddress(const char* host, char* out, size_t capacity);

// The name lookup behind ResolveHostAddress: gethostbyname unless a test installs another (null restores
// it), so a test can make a name fail to resolve without asking any name server.
typedef hostent*(WSAAPI* HostLookup)(const char* name);
void SetHostLookup(HostLookup lookup);
