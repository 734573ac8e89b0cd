// A message hub for tests of bursts: its probe handler (id kProbe) checks that the numbers in nId arrive as
// 0, 1, 2, ... and counts them; every other id is the hub's own.
#pragma once

#include <cstdint>

#include "mercenary/control/mer_control.h"

namespace mer_testing {

class ProbeHub : public CMerControl {
 public:
  static constexpr uint16_t kProbe = 4242;

  ProbeHub() { Register(kProbe, static_cast<Handler>(&ProbeHub::OnProbe)); }
  void OnProbe(const uint8_t* message, int32_t) {
    const uint32_t n = static_cast<uint32_t>(message[0] | message[1] << 8 | message[2] << 16 | message[3] << 24);
    if (n != handled) ++out_of_order;
    ++handled;
  }

  uint32_t handled = 0;
  uint32_t out_of_order = 0;
};

}  // namespace mer_testing
