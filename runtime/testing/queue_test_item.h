// The item the queue-pool tests push: a gathering key and a text.
#pragma once

#include <string>

#include "runtime/std/queue_pool/item_queue_gather.h"

namespace runtime_testing {

struct QueueTestItem : public runtime_std::queue_pool::IItemQueueGather {
  QueueTestItem() = default;
  QueueTestItem(std::string key_in, std::string text_in) : key(std::move(key_in)), text(std::move(text_in)) {}
  std::string GetKey() const override { return key; }

  std::string key;
  std::string text;
};

// The items' texts joined ("ABC").
template <class Items>
std::string JoinTexts(const Items& items) {
  std::string joined;
  for (const QueueTestItem& item : items) joined += item.text;
  return joined;
}

}  // namespace runtime_testing
