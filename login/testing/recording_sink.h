// A host callback object built from a slot list written here, not from the module's headers: each of the three
// standard-call slots records its number and texts, so a reordered sink in the module shows.
#pragma once

#include <mutex>
#include <string>
#include <vector>

namespace login_testing {

// Threads: the voice SDK calls it from its own thread; every member is guarded.
class RecordingSink {
 public:
  RecordingSink() : table_(kTable) {}
  RecordingSink(const RecordingSink&) = delete;
  RecordingSink& operator=(const RecordingSink&) = delete;

  // "0:type", "1:code|type", "2:key" in arrival order.
  std::vector<std::string> Calls() const {
    std::lock_guard<std::mutex> lock(mu_);
    return calls_;
  }
  void Clear() {
    std::lock_guard<std::mutex> lock(mu_);
    calls_.clear();
  }

 private:
  static const char* Text(const char* const* text) { return text && *text ? *text : "<null>"; }
  void Record(std::string call) {
    std::lock_guard<std::mutex> lock(mu_);
    calls_.push_back(std::move(call));
  }
  static void __stdcall Slot0(RecordingSink* self, const char** type) { self->Record(std::string("0:") + Text(type)); }
  static void __stdcall Slot1(RecordingSink* self, const char** code, const char** type) {
    self->Record(std::string("1:") + Text(code) + "|" + Text(type));
  }
  static void __stdcall Slot2(RecordingSink* self, const char** key) { self->Record(std::string("2:") + Text(key)); }

  static inline void* const kTable[] = {reinterpret_cast<void*>(&Slot0), reinterpret_cast<void*>(&Slot1),
                                        reinterpret_cast<void*>(&Slot2)};

  void* const* table_;  // must stay the first member: the object's virtual table pointer
  mutable std::mutex mu_;
  std::vector<std::string> calls_;
};

}  // namespace login_testing
