// Measures items handed from 4 producers to 2 workers per second through the single-queue pool (the log
// service's settings: a queue of 1,000 with pushWait, the whole queue per pass) and through the gathering
// pool (3 members), against a plain hand-off with the same threads: one mutex, two condition variables and
// a bounded deque, each worker taking one item per wake. The sides run in turns in one process; every run
// first checks that each item arrived exactly once. Prints items per second and the ratios against the
// target of at least 0.5.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "common/windows_lean.h"
#include "runtime/std/queue_pool/item_queue_gather.h"
#include "runtime/std/queue_pool/queue_pool_c_win.h"
#include "runtime/std/queue_pool/queue_pool_gather_win.h"

namespace {

using runtime_std::queue_pool::CQueuePoolInitiativeC;
using runtime_std::queue_pool::CQueuePoolInitiativeCGather;
using runtime_std::queue_pool::ICallQueuePoolInitiative;

constexpr int kProducers = 4;
constexpr int kWorkers = 2;
constexpr int32_t kQueueLimit = 1000;
constexpr double kTarget = 0.5;

struct Item : public runtime_std::queue_pool::IItemQueueGather {
  Item() = default;
  explicit Item(uint32_t v) : value(v) {}
  std::string GetKey() const override { return std::to_string(value % 8); }
  uint32_t value = 0;
};

// Counts what arrives and marks each value; done when all have come.
class CheckingConsumer : public ICallQueuePoolInitiative<Item> {
 public:
  explicit CheckingConsumer(uint32_t count) : seen_(count), done_(CreateEventA(nullptr, TRUE, FALSE, nullptr)) {
    for (auto& flag : seen_) flag.store(0);
  }
  ~CheckingConsumer() { CloseHandle(done_); }
  int32_t PushOperate(const Item&) override { return 0; }
  int32_t PopOperate(const Item& item) override {
    Take(item.value);
    return 1;
  }
  int32_t GetSleep() override { return 0; }
  int32_t GetMaxElemCount() override { return kQueueLimit; }

  void Take(uint32_t value) {
    if (value < seen_.size()) seen_[value].fetch_add(1);
    if (arrived_.fetch_add(1) + 1 == seen_.size()) SetEvent(done_);
  }
  bool WaitDone(DWORD timeout_ms) { return WaitForSingleObject(done_, timeout_ms) == WAIT_OBJECT_0; }
  // Every value exactly once.
  bool AllOnce() const {
    for (const auto& flag : seen_) {
      if (flag.load() != 1) return false;
    }
    return arrived_.load() == seen_.size();
  }

 private:
  std::vector<std::atomic<uint8_t>> seen_;
  std::atomic<uint32_t> arrived_{0};
  HANDLE done_;
};

// Items [p * per, (p + 1) * per) from producer p, all started at once; seconds until the last arrived.
double RunProducers(uint32_t count, CheckingConsumer& consumer, const std::function<void(const Item&)>& push) {
  const uint32_t per = count / kProducers;
  std::atomic<int> ready{0};
  std::atomic<bool> go{false};
  std::vector<std::thread> producers;
  for (int p = 0; p < kProducers; ++p) {
    producers.emplace_back([&, p] {
      ready.fetch_add(1);
      while (!go.load()) std::this_thread::yield();
      for (uint32_t i = 0; i < per; ++i) push(Item(p * per + i));
    });
  }
  while (ready.load() != kProducers) std::this_thread::yield();
  const auto start = std::chrono::steady_clock::now();
  go.store(true);
  const bool done = consumer.WaitDone(120000);
  const auto end = std::chrono::steady_clock::now();
  for (std::thread& producer : producers) producer.join();
  return done ? std::chrono::duration<double>(end - start).count() : -1.0;
}

template <class Pool>
double RunPool(uint32_t count, int32_t queue_count, bool* ok) {
  CheckingConsumer consumer(count);
  double seconds = 0;
  {
    Pool pool;
    typename Pool::StartRecordType record;
    record.bEnable = 1;
    record.iMaxElement = kQueueLimit;
    record.iWorkerCount = kWorkers;
    record.bPushWait = 1;
    record.iOptimizeSync = 1;
    record.bMessageWait = 1;
    record.iQueueCount = queue_count;
    record.bFIFO = 1;
    record.pConsumer = &consumer;
    pool.Start(record);
    seconds = RunProducers(count, consumer, [&pool](const Item& item) { pool.push(item); });
  }
  *ok = seconds > 0 && consumer.AllOnce();
  return seconds;
}

// The plain hand-off: a bounded deque under one mutex; producers wait while it is full, workers while it is
// empty, and each worker takes one item per turn.
double RunPlain(uint32_t count, bool* ok) {
  CheckingConsumer consumer(count);
  std::mutex mu;
  std::condition_variable not_empty;
  std::condition_variable not_full;
  std::deque<Item> queue;
  bool stop = false;
  std::vector<std::thread> workers;
  for (int w = 0; w < kWorkers; ++w) {
    workers.emplace_back([&] {
      for (;;) {
        Item item;
        {
          std::unique_lock<std::mutex> lock(mu);
          not_empty.wait(lock, [&] { return stop || !queue.empty(); });
          if (queue.empty()) return;
          item = queue.front();
          queue.pop_front();
        }
        not_full.notify_one();
        consumer.PopOperate(item);
      }
    });
  }
  const double seconds = RunProducers(count, consumer, [&](const Item& item) {
    {
      std::unique_lock<std::mutex> lock(mu);
      not_full.wait(lock, [&] { return queue.size() < static_cast<size_t>(kQueueLimit); });
      queue.push_back(item);
    }
    not_empty.notify_one();
  });
  {
    std::lock_guard<std::mutex> lock(mu);
    stop = true;
  }
  not_empty.notify_all();
  for (std::thread& worker : workers) worker.join();
  *ok = seconds > 0 && consumer.AllOnce();
  return seconds;
}

struct Side {
  const char* name;
  std::function<double(uint32_t, bool*)> run;
  double best = 0;  // items per second, best of the turns
};

}  // namespace

int main(int argc, char** argv) {
  const bool brief = argc > 1 && std::strcmp(argv[1], "--brief") == 0;
  const uint32_t count = brief ? 20000 : 400000;
  const int turns = brief ? 1 : 5;
  Side sides[] = {
      {"QUEUE pool", [](uint32_t n, bool* ok) { return RunPool<CQueuePoolInitiativeC<Item>>(n, 1, ok); }},
      {"QUEUE_GATHER pool, 3 members",
       [](uint32_t n, bool* ok) { return RunPool<CQueuePoolInitiativeCGather<Item>>(n, 3, ok); }},
      {"plain mutex + condition variables + deque", [](uint32_t n, bool* ok) { return RunPlain(n, ok); }},
  };
  // Outputs first, untimed: each side delivers every item exactly once.
  for (Side& side : sides) {
    bool ok = false;
    side.run(count / 10, &ok);
    if (!ok) {
      std::printf("%s: items lost, doubled or stuck\n", side.name);
      return 1;
    }
  }
  for (int turn = 0; turn < turns; ++turn) {
    for (Side& side : sides) {
      bool ok = false;
      const double seconds = side.run(count, &ok);
      if (!ok) {
        std::printf("%s: items lost, doubled or stuck\n", side.name);
        return 1;
      }
      const double rate = count / seconds;
      if (rate > side.best) side.best = rate;
    }
  }
  std::printf("Items handed from %d producers to %d workers per second (best of %d turns of %u items)\n",
              kProducers, kWorkers, turns, count);
  for (const Side& side : sides) std::printf("  %-44s %12.0f\n", side.name, side.best);
  const double plain = sides[2].best;
  std::printf("Ratios against the plain hand-off (target: at least %.2f)\n", kTarget);
  for (int i = 0; i < 2; ++i) {
    const double ratio = sides[i].best / plain;
    std::printf("  %-44s %6.2f %s\n", sides[i].name, ratio, ratio >= kTarget ? "(met)" : "(NOT met)");
  }
  return 0;
}
