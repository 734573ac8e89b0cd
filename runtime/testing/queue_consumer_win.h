// Test double for a queue pool's consumer: records every item handed over and the pass it came in, keeps a
// handle of every worker thread (to tell an ended thread from a terminated one), and can hold the workers
// at the start of each pass until the test lets a number of passes run.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "common/windows_lean.h"
#include "runtime/std/queue_pool/queue_pool_initiative_win.h"

namespace runtime_testing {

// Threads: the pool's workers call in; the test side from the test thread. Every wait is bounded.
// Edge: a gated consumer holds each worker in GetSleep until AllowPasses or Open; call Open before the
// pool is destroyed, or its workers cannot see the stop.
template <class Item>
class RecordingConsumer : public runtime_std::queue_pool::ICallQueuePoolInitiative<Item> {
 public:
  explicit RecordingConsumer(bool gated, int32_t sleep_ms = 0) : gated_(gated), sleep_ms_(sleep_ms) {}
  ~RecordingConsumer() {
    for (auto& entry : threads_) CloseHandle(entry.second);
  }
  RecordingConsumer(const RecordingConsumer&) = delete;
  RecordingConsumer& operator=(const RecordingConsumer&) = delete;

  int32_t PushOperate(const Item&) override { return 0; }
  int32_t PopOperate(const Item& item) override {
    std::lock_guard<std::mutex> lock(mu_);
    delivered_.push_back(std::make_pair(item, passes_));
    changed_.notify_all();
    return 1;
  }
  // A pass starts: the thread is kept, and a gated consumer waits for a permit.
  int32_t GetSleep() override {
    std::unique_lock<std::mutex> lock(mu_);
    KeepThisThread();
    ++passes_;
    changed_.notify_all();
    if (gated_) {
      changed_.wait(lock, [this] { return open_ || permits_ > 0; });
      if (!open_) --permits_;
    }
    return sleep_ms_;
  }
  int32_t GetMaxElemCount() override { return 0; }

  // Lets `count` more passes run.
  void AllowPasses(int count) {
    std::lock_guard<std::mutex> lock(mu_);
    permits_ += count;
    changed_.notify_all();
  }
  // From now on no pass waits.
  void Open() {
    std::lock_guard<std::mutex> lock(mu_);
    open_ = true;
    changed_.notify_all();
  }
  // True once `count` passes have started in all, false after `timeout_ms`.
  bool WaitForPassStarts(int count, int timeout_ms) {
    std::unique_lock<std::mutex> lock(mu_);
    return changed_.wait_for(lock, std::chrono::milliseconds(timeout_ms), [&] { return passes_ >= count; });
  }
  bool WaitForDelivered(size_t count, int timeout_ms) {
    std::unique_lock<std::mutex> lock(mu_);
    return changed_.wait_for(lock, std::chrono::milliseconds(timeout_ms),
                             [&] { return delivered_.size() >= count; });
  }

  std::vector<Item> Delivered() const {
    std::lock_guard<std::mutex> lock(mu_);
    std::vector<Item> items;
    for (const auto& entry : delivered_) items.push_back(entry.first);
    return items;
  }
  // How many items each pass that delivered any handed over, in order ("3,1").
  std::string BatchSizes() const {
    std::lock_guard<std::mutex> lock(mu_);
    std::map<int, int> sizes;
    for (const auto& entry : delivered_) ++sizes[entry.second];
    std::string text;
    for (const auto& size : sizes) text += (text.empty() ? "" : ",") + std::to_string(size.second);
    return text;
  }
  // Exit code of every worker seen, after waiting up to 5 s for each to end (a terminated one gives 0).
  std::vector<DWORD> WorkerExitCodes() const {
    std::vector<HANDLE> handles;
    {
      std::lock_guard<std::mutex> lock(mu_);
      for (const auto& entry : threads_) handles.push_back(entry.second);
    }
    std::vector<DWORD> codes;
    for (HANDLE handle : handles) {
      DWORD code = 12345;
      WaitForSingleObject(handle, 5000);
      GetExitCodeThread(handle, &code);
      codes.push_back(code);
    }
    return codes;
  }

 private:
  // Under mu_.
  void KeepThisThread() {
    const DWORD id = GetCurrentThreadId();
    if (threads_.count(id)) return;
    HANDLE handle = nullptr;
    DuplicateHandle(GetCurrentProcess(), GetCurrentThread(), GetCurrentProcess(), &handle, 0, FALSE,
                    DUPLICATE_SAME_ACCESS);
    threads_[id] = handle;
  }

  const bool gated_;
  const int32_t sleep_ms_;
  mutable std::mutex mu_;
  std::condition_variable changed_;
  std::vector<std::pair<Item, int>> delivered_;  // the item and the pass count when it arrived
  std::map<DWORD, HANDLE> threads_;
  int passes_ = 0;
  int permits_ = 0;
  bool open_ = false;
};

}  // namespace runtime_testing
