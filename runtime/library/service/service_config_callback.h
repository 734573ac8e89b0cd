// What a service section tells the code it configures: the set of values that changed, as a bit mask.
#pragma once

#include <cstdint>

namespace runtime_library {
namespace config {

// Implemented by the log agent. Called on the thread that inspects the section (the one that registers
// the callback, or the configuration's watch thread), never after the configuration began to go.
class IServiceConfigCallBack {
 public:
  virtual int32_t OnConfigChanged(uint32_t dwChangeMask) = 0;

 protected:
  ~IServiceConfigCallBack() = default;
};

}  // namespace config
}  // namespace runtime_library
