// The plug-in's exception log "../clientexception.log" (relative to the process's current directory), for
// the game's support staff: one line per exception a guarded step caught, the first 11 of a process only.
// Threads: host user-interface thread (the counter is atomic all the same). Never throws, never reports.
#pragma once

#include <cstdint>
#include <ctime>

class CSeException;

// Writes "Exception=Time:..,Version:..,File:..,Function:..,Line:..[,Address:0x..,Exception:..],Msg:..\r\n".
// `exception` and `message` may be null (a null message writes "Msg:" and nothing after it). The first call
// of a process truncates the file; a file that cannot be opened loses the line.
void LogException(const char* file, const char* function, int32_t line, CSeException* exception,
                  const char* message);

// Seams for tests: the local time used for the Time field (null: the system's local time), and a reset of
// the call counter to the state of a fresh process.
void SetExceptionLogClock(void (*local_now)(std::tm* out));
void ResetExceptionLogForTest();
