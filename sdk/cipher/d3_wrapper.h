// CD3Wrapper: one keyed set of the three DES key schedules of the d3des arrangement, and the transform of
// 24-byte units that the string cipher is made of. Every wrapper owns its schedules; nothing is shared
// between wrappers or kept anywhere else.
// Threads: a keyed wrapper may run Crypt and D3des on any number of threads at once (they only read the
// schedules); SetKey, Make3Key, DesKey, Des3Key, CooKey and UseKey change the schedules and must not
// overlap any other use of the same wrapper.
#pragma once

#include <cstddef>
#include <cstdint>

class CD3Wrapper {
 public:
  enum : int32_t { kNoKey = -1, kEncipher = 0, kDecipher = 1 };
  enum : int16_t { EN0 = 0, DE1 = 1 };  // directions of the key schedules
  static constexpr size_t kKeySize = 24;
  static constexpr size_t kUnitSize = 24;
  static constexpr size_t kScheduleWords = 32;

  // No key: every schedule zero, mode -1.
  CD3Wrapper();
  virtual ~CD3Wrapper();
  CD3Wrapper(const CD3Wrapper&) = default;
  CD3Wrapper& operator=(const CD3Wrapper&) = default;

  // Builds the three schedules from a 24-byte key for the direction `mode` (kEncipher or kDecipher) and
  // records the mode. 0; -1 for a null key or another mode (nothing changes then).
  int32_t SetKey(const uint8_t* key, int32_t mode);

  // Turns a pass phrase into a 24-byte key. The phrase must be writable: every character consumed is
  // cleared. A null phrase counts as empty. The wrapper's own schedules are the same afterwards.
  void Make3Key(char* passPhrase, uint8_t key[kKeySize]);

  // Transforms `count` input bytes unit by unit (a short last unit is filled up with 0xFF first) into a new
  // zero-filled buffer of 24 x ceil(count / 24) bytes, whose trailing 0xFF bytes are then set to 0. Returns
  // the length without them, or -1 no key, -2 null input, `*output` not null or `count` below 1, -4 the
  // buffer could not be allocated. The buffer is the caller's, released with Release.
  int32_t Crypt(const uint8_t* input, int32_t count, uint8_t** output) const;
  static void Release(uint8_t* buffer);

  bool HasKey() const { return m_bKeySet; }
  int32_t Mode() const { return m_iMode; }

  // The d3des building blocks.
  static void Scrunch(const uint8_t* outof, uint32_t* into);  // 8 bytes to two big-endian words
  static void Unscrun(const uint32_t* outof, uint8_t* into);  // and back
  // Sixteen DES rounds on two words with one cooked schedule, between the initial and final permutations.
  static void DesFunc(uint32_t* block, const uint32_t* keys);
  // Cooks a raw schedule of 32 words into the first pass's schedule.
  void CooKey(const uint32_t* raw);
  // Builds the first pass's schedule from one 8-byte key for direction `edf` (EN0 or DE1).
  void DesKey(const uint8_t* key, int16_t edf);
  // Builds all three schedules from a 24-byte key: for EN0 the first key enciphering, the second
  // deciphering and the third enciphering; for DE1 the reverse.
  void Des3Key(const uint8_t* key, int16_t mode);
  // Saves all three schedules into 96 words, and puts them back.
  void CpKey(uint32_t* into) const;
  void UseKey(const uint32_t* from);
  // One 24-byte unit (`from` and `into` may be the same): three DES passes over its three 8-byte blocks,
  // with the words exchanged between neighbouring blocks after the first and the second pass.
  void D3des(const uint8_t* from, uint8_t* into) const;

 private:
  bool m_bKeySet;
  int32_t m_iMode;
  uint32_t m_KnL[kScheduleWords];
  uint32_t m_KnR[kScheduleWords];
  uint32_t m_Kn3[kScheduleWords];
};
