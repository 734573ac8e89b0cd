// SHA-1 (FIPS 180-1), the module's own digest used to sign partner requests.
#pragma once

#include <cstddef>
#include <cstdint>

namespace Veldra {

// Streaming SHA-1: Reset(), any number of Update() calls, Final(), then Digest().
// Edge: Final() wipes the chaining state, the block buffer and the bit count and starts a fresh message, so the
// object can be reused at once; the digest stays readable until the next Final(). Digest() before the first
// Final() gives 20 zero bytes. Update() with a length of 0 does nothing (the pointer may then be null).
class CSha1 {
 public:
  static constexpr size_t kDigestSize = 20;
  static constexpr size_t kBlockSize = 64;

  CSha1();
  ~CSha1();
  CSha1(const CSha1&) = delete;
  CSha1& operator=(const CSha1&) = delete;

  void Reset();
  void Update(const void* data, size_t length);
  void Final();
  void Digest(uint8_t out[kDigestSize]) const;

 private:
  void Transform(const uint8_t block[kBlockSize]);

  uint32_t state_[5];
  uint64_t bit_count_;
  uint8_t buffer_[kBlockSize];
  uint8_t digest_[kDigestSize];
};

}  // namespace Veldra
