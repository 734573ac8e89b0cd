// The queued log record: what a queued write hands its queue pool, and the pool hands back to the writer.
#pragma once

#include <cstdint>
#include <string>

#include "runtime/library/log/log_types.h"
#include "runtime/std/queue_pool/item_queue_gather.h"

namespace runtime_library {
namespace ns_log {

// Copied by value into and out of the queue. The key keeps the records of one file on one member of a
// gathering pool.
template <class String = std::string>
class LOG_SERVICE_META : public runtime_std::queue_pool::IItemQueueGather {
 public:
  enum : int32_t { kKeyIsType = 0, kKeyIsPath = 1 };

  LOG_SERVICE_META() = default;
  // A typed record: the key is the type word in decimal.
  LOG_SERVICE_META(uint32_t type, const String& record, int32_t flag)
      : strKey(LogKeyOfType(type)), strText(record), iFlag(flag) {}
  // A named record: the key is the file's full path.
  LOG_SERVICE_META(const String& path, const String& record, int32_t flag)
      : strKey(path), strText(record), iFlag(flag) {}
  LOG_SERVICE_META(const LOG_SERVICE_META&) = default;
  LOG_SERVICE_META& operator=(const LOG_SERVICE_META&) = default;
  ~LOG_SERVICE_META() = default;

  std::string GetKey() const override { return strKey; }

  String strKey;   // the decimal type word (kKeyIsType) or a full path (kKeyIsPath)
  String strText;  // the finished record
  int32_t iFlag = kKeyIsType;
};

}  // namespace ns_log
}  // namespace runtime_library
