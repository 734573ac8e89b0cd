// Texts enciphered under the default key, computed once by the independent oracle (d3des_oracle.h), so
// that each library's tests can check the same answers without OpenSSL.
#pragma once

namespace sdk_testing {

struct CipherGolden {
  const char* plain;
  const char* hex;
};

constexpr CipherGolden kDefaultKeyGolden[] = {
    {"abc", "1c9ce2cec674a7b83a31fab0e25900ee51d0ea1958773ec0"},
    {"player@example.com", "2565fa2694942d269c4f2d11ffd783d751a98f0f25600a66"},
    {"2024-01-02 03:04:05 678", "99806c8cea9aa98a9f7f6570ef1bc48a985f5a50b06ef46d"},
};

}  // namespace sdk_testing
