// The system's random source and clock.
#include "login/oauth/system_token_sources_win.h"

#include <ctime>

#include "common/windows_lean.h"
#include <bcrypt.h>

namespace Veldra {
namespace {

// Fills buffers from the platform's preferred random generator and reads the wall clock in whole
// seconds, through one object without fields.
class SystemSources final : public TokenRequestSources {
 public:
  bool RandomBytes(uint8_t* out, size_t size) override {
    // The call returns an NTSTATUS, where negative values mean failure. This flag requires the
    // null algorithm handle.
    return BCryptGenRandom(nullptr, out, static_cast<ULONG>(size), BCRYPT_USE_SYSTEM_PREFERRED_RNG) >= 0;
  }
  int64_t NowSeconds() override { return static_cast<int64_t>(std::time(nullptr)); }
};

}  // namespace

TokenRequestSources& SystemTokenRequestSources() {
  static SystemSources sources;
  return sources;
}

}  // namespace Veldra
