// The face an item of the gathering queue pool shows it: the key that keeps its items on one member.
#pragma once

#include <string>

namespace runtime_std {
namespace queue_pool {

class IItemQueueGather {
 public:
  virtual std::string GetKey() const = 0;  // a copy

 protected:
  ~IItemQueueGather() = default;
};

}  // namespace queue_pool
}  // namespace runtime_std
