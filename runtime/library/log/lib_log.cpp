// The trace functions and their sink.
#include "runtime/library/log/lib_log.h"

#include <atomic>

namespace runtime_library {
namespace ns_log {
namespace {

// Routes trace texts to one process-wide sink held in an atomic pointer. The public functions only
// pick a type word and pass through WriteTrace, which drops the text when no sink is set. The
// pointer starts null by constant initialization, so a trace from another static's constructor is
// already valid.
std::atomic<ILibLogSink*> g_sink{nullptr};

// Traces run in destructors and in code that must not throw: whatever the sink raises ends here.
int32_t WriteTrace(const char* text, uint32_t type) noexcept {
  if (text == nullptr) return 0;
  try {
    // Loaded once, so the null test and the call use the same sink even if another thread swaps it
    // between them.
    ILibLogSink* sink = g_sink.load(std::memory_order_acquire);
    return sink ? sink->Write(text, type, kLibLogWriteAtOnce) : 0;
  } catch (...) {
    return 0;
  }
}

}  // namespace

ILibLogSink* SetLibLogSink(ILibLogSink* sink) { return g_sink.exchange(sink, std::memory_order_acq_rel); }
// expected is a by-value copy, so a failed exchange, which overwrites it, tells the caller nothing
// but false.
bool ReplaceLibLogSink(ILibLogSink* expected, ILibLogSink* sink) {
  return g_sink.compare_exchange_strong(expected, sink, std::memory_order_acq_rel);
}
ILibLogSink* GetLibLogSink() { return g_sink.load(std::memory_order_acquire); }

int32_t LibLogError(const char* text) noexcept { return WriteTrace(text, kLibLogTypeError); }
int32_t LibLogError(const std::string& text) noexcept { return WriteTrace(text.c_str(), kLibLogTypeError); }
int32_t LibLogLog(const char* text) noexcept { return WriteTrace(text, kLibLogTypeLog); }
int32_t LibLogLog(const std::string& text) noexcept { return WriteTrace(text.c_str(), kLibLogTypeLog); }
int32_t LibLogDebug(const char* text) noexcept { return WriteTrace(text, kLibLogTypeDebug); }
int32_t LibLogDebug(const std::string& text) noexcept { return WriteTrace(text.c_str(), kLibLogTypeDebug); }
int32_t LibLogUnknown(const char* text) noexcept { return WriteTrace(text, kLibLogTypeUnknown); }
int32_t LibLogUnknown(const std::string& text) noexcept { return WriteTrace(text.c_str(), kLibLogTypeUnknown); }

}  // namespace ns_log
}  // namespace runtime_library
