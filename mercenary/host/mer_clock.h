// The plug-in's clock and dice, behind seams so tests can start the clock just below the wrap and fix the
// dice. Times are 32-bit millisecond ticks, compared by subtraction only.
#pragma once

#include <cstdint>

struct MerTickSource {
  virtual uint32_t NowMs() = 0;  // wraps at 2^32
 protected:
  ~MerTickSource() = default;  // borrowed, never deleted through this type
};

struct MerRandomSource {
  virtual int32_t Next() = 0;  // 0 to 32767, as rand()
 protected:
  ~MerRandomSource() = default;
};

// The current tick; from the installed source, else a monotonic clock of the platform's C++ library.
uint32_t MerNowMs();
// Borrows `source` until replaced; null goes back to the default. The DLL installs the system tick count.
void SetMerTickSource(MerTickSource* source);

// The next die roll, 0 to 32767; the default is the classic linear congruential rand() sequence (seed 1).
int32_t MerRand();
void SetMerRandomSource(MerRandomSource* source);

// True once `now` has reached `due`, across the wrap (for spans under 2^31 ms).
inline bool MerReached(uint32_t now, uint32_t due) { return now - due < 0x80000000u; }
// True once `now` lies after `t` (strictly), across the wrap.
inline bool MerPassed(uint32_t now, uint32_t t) { return now != t && MerReached(now, t); }
// The later of two ticks, across the wrap.
inline uint32_t MerLater(uint32_t a, uint32_t b) { return MerReached(a, b) ? a : b; }
