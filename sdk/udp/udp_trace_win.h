// The datagram channel's trace file. Each line is written at the very start of the file, over whatever the
// file held there, and the file is not truncated: it always begins with the most recent line and may still
// hold the tail of a longer earlier one. A file that cannot be opened is skipped silently.
// Threads: any thread; every line opens, writes and closes the file on its own.
#pragma once

#include "runtime/library/string/bounded_format.h"

// A line is formatted into this many bytes at most (a longer one is cut to one byte less).
constexpr unsigned kUdpTraceLineArea = 260;

// Formats and writes one line. Never throws.
void UdpTrace(const char* format, ...) RUNTIME_PRINTF_FORMAT(1, 2);

// Where the lines go: `path`, or the built-in "c:\wqsdk.log" for null. The text is borrowed and must outlive
// every channel that may still write.
void SetUdpTraceFile(const char* path);
const char* GetUdpTraceFile();
