// The login result the host reports to the voice SDK: a signed 8-bit value.
#pragma once

#include <cstdint>

namespace Veldra {

enum class LoginResult { kSucceeded, kFailed, kCancelled };

// 0 succeeded, positive failed, negative cancelled.
inline LoginResult ClassifyLoginResult(int8_t result) {
  if (result == 0) return LoginResult::kSucceeded;
  return result > 0 ? LoginResult::kFailed : LoginResult::kCancelled;
}

}  // namespace Veldra
