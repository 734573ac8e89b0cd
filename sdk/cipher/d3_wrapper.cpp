// The d3des arrangement of triple DES on 24-byte units, with the schedules held by each wrapper.
#include "sdk/cipher/d3_wrapper.h"

#include <cstring>
#include <new>

#include "sdk/cipher/d3des_tables.h"

namespace {

using d3des_tables::kSp;

// Runs triple DES over 24-byte units of three blocks, exchanging words between the blocks so that
// each influences its neighbours. SetKey calls Des3Key, which has DesKey and CooKey build one
// schedule after another in m_KnL and copies two of them on to m_KnR and m_Kn3. Crypt then cuts
// its input into units for D3des, which applies the three schedules in turn. Both directions run
// the same code and differ only in the schedules. Make3Key borrows the wrapper's own schedules to
// turn a phrase into a key and puts them back.
inline uint32_t Rotl(uint32_t value, int bits) { return (value << bits) | (value >> (32 - bits)); }

// The initial permutation of d3des, leaving both halves rotated left by one bit.
inline void InitialPermutation(uint32_t& leftt, uint32_t& right) {
  // Each group of three lines trades the masked bits of one half with shifted bits of the other,
  // without a spare copy. With leftt 0xa0 and right 0x05, work is (0x0a ^ 0x05) = 0x0f, which
  // makes right 0x0a and leftt 0x50: the two nibbles have changed places.
  uint32_t work = ((leftt >> 4) ^ right) & 0x0f0f0f0fu;
  right ^= work;
  leftt ^= work << 4;
  work = ((leftt >> 16) ^ right) & 0x0000ffffu;
  right ^= work;
  leftt ^= work << 16;
  work = ((right >> 2) ^ leftt) & 0x33333333u;
  leftt ^= work;
  right ^= work << 2;
  work = ((right >> 8) ^ leftt) & 0x00ff00ffu;
  leftt ^= work;
  right ^= work << 8;
  // Rotating first lines up the bits of the last trade, so that it needs no shift. The one-bit
  // rotation also stays in both halves, because RoundF expects its six-bit groups there.
  right = Rotl(right, 1);
  work = (leftt ^ right) & 0xaaaaaaaau;
  leftt ^= work;
  right ^= work;
  leftt = Rotl(leftt, 1);
}

// The final permutation; its result leaves the halves exchanged, as the block is stored right first.
inline void FinalPermutation(uint32_t& leftt, uint32_t& right) {
  // Undoes InitialPermutation step by step in reverse order, with the halves in each other's
  // roles. A left rotation by 31 is a right rotation by one.
  right = Rotl(right, 31);
  uint32_t work = (leftt ^ right) & 0xaaaaaaaau;
  leftt ^= work;
  right ^= work;
  leftt = Rotl(leftt, 31);
  work = ((leftt >> 8) ^ right) & 0x00ff00ffu;
  right ^= work;
  leftt ^= work << 8;
  work = ((leftt >> 2) ^ right) & 0x33333333u;
  right ^= work;
  leftt ^= work << 2;
  work = ((right >> 16) ^ leftt) & 0x0000ffffu;
  leftt ^= work;
  right ^= work << 16;
  work = ((right >> 4) ^ leftt) & 0x0f0f0f0fu;
  leftt ^= work;
  right ^= work << 4;
}

// The round function of one half with the two schedule words of its round.
inline uint32_t RoundF(uint32_t half, uint32_t key0, uint32_t key1) {
  // The rotation by 28 brings four of the eight six-bit groups to the low ends of the bytes; the
  // other four already lie there in the unrotated half used with key1. CooKey packs the key words
  // in the same layout, so the two must change together.
  uint32_t work = Rotl(half, 28) ^ key0;
  uint32_t fval = kSp.sp[6][work & 0x3f];
  fval |= kSp.sp[4][(work >> 8) & 0x3f];
  fval |= kSp.sp[2][(work >> 16) & 0x3f];
  fval |= kSp.sp[0][(work >> 24) & 0x3f];
  work = half ^ key1;
  fval |= kSp.sp[7][work & 0x3f];
  fval |= kSp.sp[5][(work >> 8) & 0x3f];
  fval |= kSp.sp[3][(work >> 16) & 0x3f];
  fval |= kSp.sp[1][(work >> 24) & 0x3f];
  return fval;
}

// One DES pass with one schedule over the three blocks of a unit (six words), interleaved so that the
// three independent round chains overlap in the processor.
inline void DesFunc3(uint32_t* w, const uint32_t* keys) {
  uint32_t l0 = w[0], r0 = w[1], l1 = w[2], r1 = w[3], l2 = w[4], r2 = w[5];
  InitialPermutation(l0, r0);
  InitialPermutation(l1, r1);
  InitialPermutation(l2, r2);
  // Each turn does two rounds and uses four words, so eight turns use up the 32 words of a
  // schedule. Changing the halves alternately takes the place of the exchange after each DES
  // round.
  for (int round = 0; round < 8; ++round, keys += 4) {
    l0 ^= RoundF(r0, keys[0], keys[1]);
    l1 ^= RoundF(r1, keys[0], keys[1]);
    l2 ^= RoundF(r2, keys[0], keys[1]);
    r0 ^= RoundF(l0, keys[2], keys[3]);
    r1 ^= RoundF(l1, keys[2], keys[3]);
    r2 ^= RoundF(l2, keys[2], keys[3]);
  }
  FinalPermutation(l0, r0);
  FinalPermutation(l1, r1);
  FinalPermutation(l2, r2);
  w[0] = r0;
  w[1] = l0;
  w[2] = r1;
  w[3] = l1;
  w[4] = r2;
  w[5] = l2;
}

// The exchange between passes: the second word of each block trades places with the first of the next.
inline void ExchangeWords(uint32_t* w) {
  // Words a0 a1 b0 b1 c0 c1 become a0 b0 a1 c0 b1 c1. Doing it twice restores the order, which is
  // why deciphering can use the same exchange between its passes.
  uint32_t swap = w[1];
  w[1] = w[2];
  w[2] = swap;
  swap = w[3];
  w[3] = w[4];
  w[4] = swap;
}

}  // namespace

CD3Wrapper::CD3Wrapper() : m_bKeySet(false), m_iMode(kNoKey), m_KnL(), m_KnR(), m_Kn3() {}

CD3Wrapper::~CD3Wrapper() = default;

int32_t CD3Wrapper::SetKey(const uint8_t* key, int32_t mode) {
  // Tested before any schedule is touched, so a refused call leaves an earlier key in working
  // order.
  if (key == nullptr || (mode != kEncipher && mode != kDecipher)) return -1;
  Des3Key(key, mode == kEncipher ? EN0 : DE1);
  m_bKeySet = true;
  m_iMode = mode;
  return 0;
}

void CD3Wrapper::Make3Key(char* passPhrase, uint8_t key[kKeySize]) {
  uint32_t saved[3 * kScheduleWords];
  // The phrase is worked through this wrapper's own schedules, so they are set aside here. D3des
  // does not look at m_bKeySet, so this also works on a wrapper that has no key yet.
  CpKey(saved);
  Des3Key(d3des_tables::kDefaultKey, EN0);
  std::memcpy(key, d3des_tables::kDefaultKey, kKeySize);
  char* phrase = passPhrase;
  bool first = true;
  // `first` forces one round for an empty or null phrase, whose key is thus the default key
  // enciphered once with itself. A phrase of 24 characters also takes one round, one of 25 takes
  // two.
  while ((phrase != nullptr && *phrase != '\0') || first) {
    uint8_t* store = key;
    // Up to 24 characters are XORed into the key without their top bit, so 0xC4 counts as 0x44,
    // and each is cleared in the caller's buffer. A short last piece changes only the first bytes
    // of the key before the encipherment mixes them.
    for (size_t i = 0; i < kKeySize && phrase != nullptr && *phrase != '\0'; ++i) {
      *store++ ^= static_cast<uint8_t>(*phrase & 0x7f);
      *phrase++ = '\0';
    }
    D3des(key, key);
    first = false;
  }
  UseKey(saved);
}

int32_t CD3Wrapper::Crypt(const uint8_t* input, int32_t count, uint8_t** output) const {
  if (!m_bKeySet) return -1;
  // `*output` has to be null on entry so that a buffer the caller still holds is not lost by
  // overwriting its pointer.
  if (input == nullptr || output == nullptr || *output != nullptr || count <= 0) return -2;
  // Rounds up to whole units: a count of 25 gives (25 + 23) / 24 = 2 units and a buffer of 48
  // bytes.
  const size_t units = (static_cast<size_t>(count) + kUnitSize - 1) / kUnitSize;
  const size_t size = units * kUnitSize;
  uint8_t* out = new (std::nothrow) uint8_t[size]();
  if (out == nullptr) return -4;
  const size_t whole = static_cast<size_t>(count) / kUnitSize;
  for (size_t unit = 0; unit < whole; ++unit) D3des(input + unit * kUnitSize, out + unit * kUnitSize);
  const size_t rest = static_cast<size_t>(count) - whole * kUnitSize;
  // The short unit is completed in a local copy, so nothing is read past the end of the input.
  // With a count of 25 it holds one input byte and 23 bytes of 0xFF.
  if (rest != 0) {
    uint8_t last[kUnitSize];
    std::memset(last, 0xFF, sizeof(last));
    std::memcpy(last, input + whole * kUnitSize, rest);
    D3des(last, out + whole * kUnitSize);
  }
  // The trimming serves both directions. Deciphering removes the fill with it; enciphering may
  // drop trailing 0xFF bytes of the cipher text, which the fill puts back when that shorter text
  // is deciphered. A result made up of 0xFF alone has length 0, yet its buffer is still handed
  // over and must be released.
  size_t length = size;
  while (length > 0 && out[length - 1] == 0xFF) out[--length] = 0;
  *output = out;
  return static_cast<int32_t>(length);
}

void CD3Wrapper::Release(uint8_t* buffer) { delete[] buffer; }

void CD3Wrapper::Scrunch(const uint8_t* outof, uint32_t* into) {
  // The casts come before the shifts because a byte is promoted to a signed int, which a shift by
  // 24 could overflow.
  into[0] = static_cast<uint32_t>(outof[0]) << 24 | static_cast<uint32_t>(outof[1]) << 16 |
            static_cast<uint32_t>(outof[2]) << 8 | outof[3];
  into[1] = static_cast<uint32_t>(outof[4]) << 24 | static_cast<uint32_t>(outof[5]) << 16 |
            static_cast<uint32_t>(outof[6]) << 8 | outof[7];
}

void CD3Wrapper::Unscrun(const uint32_t* outof, uint8_t* into) {
  for (int word = 0; word < 2; ++word) {
    into[4 * word] = static_cast<uint8_t>(outof[word] >> 24);
    into[4 * word + 1] = static_cast<uint8_t>(outof[word] >> 16);
    into[4 * word + 2] = static_cast<uint8_t>(outof[word] >> 8);
    into[4 * word + 3] = static_cast<uint8_t>(outof[word]);
  }
}

// Takes the same steps for one block as DesFunc3 does for three. D3des runs only the interleaved
// form, so a change to the rounds has to be made in both.
void CD3Wrapper::DesFunc(uint32_t* block, const uint32_t* keys) {
  uint32_t leftt = block[0], right = block[1];
  InitialPermutation(leftt, right);
  for (int round = 0; round < 8; ++round, keys += 4) {
    leftt ^= RoundF(right, keys[0], keys[1]);
    right ^= RoundF(leftt, keys[2], keys[3]);
  }
  FinalPermutation(leftt, right);
  block[0] = right;
  block[1] = leftt;
}

void CD3Wrapper::CooKey(const uint32_t* raw1) {
  uint32_t dough[kScheduleWords];
  uint32_t* cook = dough;
  // Each turn regroups the eight six-bit groups of two raw words so that every group ends in the
  // low six bits of a byte. Bits 18 to 23 of raw0, for example, move up by 6 to bits 24 to 29,
  // where RoundF picks them with a shift of 24.
  for (int i = 0; i < 16; ++i, raw1 += 2) {
    const uint32_t raw0 = raw1[0], raw = raw1[1];
    *cook = (raw0 & 0x00fc0000u) << 6;
    *cook |= (raw0 & 0x00000fc0u) << 10;
    *cook |= (raw & 0x00fc0000u) >> 10;
    *cook++ |= (raw & 0x00000fc0u) >> 6;
    *cook = (raw0 & 0x0003f000u) << 12;
    *cook |= (raw0 & 0x0000003fu) << 16;
    *cook |= (raw & 0x0003f000u) >> 4;
    *cook++ |= (raw & 0x0000003fu);
  }
  std::memcpy(m_KnL, dough, sizeof(m_KnL));
}

void CD3Wrapper::DesKey(const uint8_t* key, int16_t edf) {
  using namespace d3des_tables;
  uint8_t pc1m[56], pcr[56];
  uint32_t kn[kScheduleWords];
  // Spreads the selected key bits out to one per array element, so that rotating is mere indexing.
  // An entry l names byte l >> 3 and bit l & 7 of the key: 10 is byte 1, bit 2.
  for (int j = 0; j < 56; ++j) {
    const int l = kPc1[j];
    pc1m[j] = (key[l >> 3] & kByteBit[l & 07]) ? 1 : 0;
  }
  for (int i = 0; i < 16; ++i) {
    // Deciphering is the same rounds with the round keys in reverse order, so for DE1 the first
    // round key goes into words 30 and 31 and the last into words 0 and 1.
    const int m = (edf == DE1) ? (15 - i) << 1 : i << 1;
    const int n = m + 1;
    kn[m] = kn[n] = 0;
    // The two 28-bit halves rotate separately, each wrapping within itself. With a rotation of 1,
    // element 27 takes bit 0 and, in the loop below, element 55 takes bit 28.
    for (int j = 0; j < 28; ++j) {
      const int l = j + kTotRot[i];
      pcr[j] = l < 28 ? pc1m[l] : pc1m[l - 28];
    }
    for (int j = 28; j < 56; ++j) {
      const int l = j + kTotRot[i];
      pcr[j] = l < 56 ? pc1m[l] : pc1m[l - 28];
    }
    for (int j = 0; j < 24; ++j) {
      if (pcr[kPc2[j]]) kn[m] |= kBigByte[j];
      if (pcr[kPc2[j + 24]]) kn[n] |= kBigByte[j];
    }
  }
  CooKey(kn);
}

void CD3Wrapper::Des3Key(const uint8_t* key, int16_t mode) {
  const uint8_t* first;
  const uint8_t* third;
  int16_t revmod;
  if (mode == EN0) {
    revmod = DE1;
    first = key;
    third = key + 16;
  } else {
    revmod = EN0;
    first = key + 16;
    third = key;
  }
  // DesKey leaves its result in m_KnL whichever key it is given. The middle and third schedules
  // are therefore built first and copied away, and the first comes last so that it stays in m_KnL.
  DesKey(key + 8, revmod);
  std::memcpy(m_KnR, m_KnL, sizeof(m_KnR));
  DesKey(third, mode);
  std::memcpy(m_Kn3, m_KnL, sizeof(m_Kn3));
  DesKey(first, mode);
}

void CD3Wrapper::CpKey(uint32_t* into) const {
  std::memcpy(into, m_KnL, sizeof(m_KnL));
  std::memcpy(into + kScheduleWords, m_KnR, sizeof(m_KnR));
  std::memcpy(into + 2 * kScheduleWords, m_Kn3, sizeof(m_Kn3));
}

// Expects the order in which CpKey writes: m_KnL, m_KnR, m_Kn3. Neither method covers m_bKeySet or
// m_iMode, so those keep what SetKey recorded.
void CD3Wrapper::UseKey(const uint32_t* from) {
  std::memcpy(m_KnL, from, sizeof(m_KnL));
  std::memcpy(m_KnR, from + kScheduleWords, sizeof(m_KnR));
  std::memcpy(m_Kn3, from + 2 * kScheduleWords, sizeof(m_Kn3));
}

void CD3Wrapper::D3des(const uint8_t* from, uint8_t* into) const {
  uint32_t words[6];
  // All 24 bytes are read into words before any is written back, which is what lets Make3Key
  // transform its key in place.
  Scrunch(from, words);
  Scrunch(from + 8, words + 2);
  Scrunch(from + 16, words + 4);
  DesFunc3(words, m_KnL);
  ExchangeWords(words);
  DesFunc3(words, m_KnR);
  ExchangeWords(words);
  DesFunc3(words, m_Kn3);
  Unscrun(words, into);
  Unscrun(words + 2, into + 8);
  Unscrun(words + 4, into + 16);
}
