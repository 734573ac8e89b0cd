// SHA-1 over 64-byte blocks with big-endian words, as FIPS 180-1 gives it.
#include "login/encoding/sha1.h"

#include <cstring>

#include "login/encoding/secure_wipe.h"

namespace Veldra {
namespace {

// Hashes a byte stream in 64-byte blocks. Update() gathers bytes in buffer_ and calls Transform()
// when it is full, which folds the block into the five words of state_. Final() sends the padding
// and the message length through the same Update(), stores the state as digest_ and resets the
// rest, and Digest() copies the result out. bit_count_ is both the length to append and, modulo
// the block size, the fill level of buffer_.
uint32_t Rotl(uint32_t v, int bits) { return (v << bits) | (v >> (32 - bits)); }

uint32_t LoadBe32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) << 24 | static_cast<uint32_t>(p[1]) << 16 |
         static_cast<uint32_t>(p[2]) << 8 | static_cast<uint32_t>(p[3]);
}

void StoreBe32(uint8_t* p, uint32_t v) {
  p[0] = static_cast<uint8_t>(v >> 24);
  p[1] = static_cast<uint8_t>(v >> 16);
  p[2] = static_cast<uint8_t>(v >> 8);
  p[3] = static_cast<uint8_t>(v);
}

}  // namespace

CSha1::CSha1() : digest_{} { Reset(); }

CSha1::~CSha1() {
  SecureWipe(state_, sizeof(state_));
  SecureWipe(&bit_count_, sizeof(bit_count_));
  SecureWipe(buffer_, sizeof(buffer_));
  SecureWipe(digest_, sizeof(digest_));
}

// Leaves digest_ alone, which is what lets Final() end with this call and still have a result to
// hand out.
void CSha1::Reset() {
  state_[0] = 0x67452301u;
  state_[1] = 0xEFCDAB89u;
  state_[2] = 0x98BADCFEu;
  state_[3] = 0x10325476u;
  state_[4] = 0xC3D2E1F0u;
  bit_count_ = 0;
  SecureWipe(buffer_, sizeof(buffer_));
}

void CSha1::Update(const void* data, size_t length) {
  const uint8_t* in = static_cast<const uint8_t*>(data);
  // Must be read before the count grows. After 70 bytes the count is 560 bits; 560 >> 3 is 70 and
  // 70 % 64 is 6, so new bytes go in at offset 6.
  size_t used = static_cast<size_t>((bit_count_ >> 3) % kBlockSize);
  bit_count_ += static_cast<uint64_t>(length) << 3;
  while (length > 0) {
    const size_t take = length < kBlockSize - used ? length : kBlockSize - used;
    std::memcpy(buffer_ + used, in, take);
    used += take;
    in += take;
    length -= take;
    if (used == kBlockSize) {
      Transform(buffer_);
      used = 0;
    }
  }
}

void CSha1::Final() {
  uint8_t count[8];
  // Taken before the padding, because the Update() calls below raise bit_count_ too.
  for (int i = 0; i < 8; ++i) count[i] = static_cast<uint8_t>(bit_count_ >> (56 - 8 * i));
  static const uint8_t kPad[kBlockSize] = {0x80};
  // With 55 bytes used the padding is 1 byte and the count ends the same block; with 56 it is 64
  // bytes and the count ends the next one.
  const size_t used = static_cast<size_t>((bit_count_ >> 3) % kBlockSize);
  // The 0x80 byte and zeros up to 56 modulo 64, then the count: one or two more blocks.
  Update(kPad, used < 56 ? 56 - used : 120 - used);
  // Completes a block, so Transform() has taken in everything before the state is stored.
  Update(count, sizeof(count));
  for (int i = 0; i < 5; ++i) StoreBe32(digest_ + 4 * i, state_[i]);
  SecureWipe(state_, sizeof(state_));
  SecureWipe(count, sizeof(count));
  Reset();
}

void CSha1::Digest(uint8_t out[kDigestSize]) const { std::memcpy(out, digest_, kDigestSize); }

void CSha1::Transform(const uint8_t block[kBlockSize]) {
  uint32_t w[80];
  for (int i = 0; i < 16; ++i) w[i] = LoadBe32(block + 4 * i);
  for (int i = 16; i < 80; ++i) w[i] = Rotl(w[i - 3] ^ w[i - 8] ^ w[i - 14] ^ w[i - 16], 1);
  uint32_t a = state_[0], b = state_[1], c = state_[2], d = state_[3], e = state_[4];
  for (int i = 0; i < 80; ++i) {
    uint32_t f, k;
    if (i < 20) {
      f = (b & c) | (~b & d);
      k = 0x5A827999u;
    } else if (i < 40) {
      f = b ^ c ^ d;
      k = 0x6ED9EBA1u;
    } else if (i < 60) {
      f = (b & c) | (b & d) | (c & d);
      k = 0x8F1BBCDCu;
    } else {
      f = b ^ c ^ d;
      k = 0xCA62C1D6u;
    }
    const uint32_t t = Rotl(a, 5) + f + e + k + w[i];
    // The order matters: each line reads a word before the next line overwrites it, and t was
    // computed from the old values.
    e = d;
    d = c;
    c = Rotl(b, 30);
    b = a;
    a = t;
  }
  // Adding to the previous state chains the blocks; the unsigned sums wrap modulo 2^32, as SHA-1
  // requires.
  state_[0] += a;
  state_[1] += b;
  state_[2] += c;
  state_[3] += d;
  state_[4] += e;
  SecureWipe(w, sizeof(w));
}

}  // namespace Veldra
