// The fixed tables of the d3des arrangement of DES: the key permutations and rotations, the bit masks, the
// default key of its key making, and the eight combined S-box and P tables, which are computed here at
// compile time from the standard S-boxes and P permutation.
#pragma once

#include <cstdint>

namespace d3des_tables {

// The 24-byte key with which key making starts.
constexpr uint8_t kDefaultKey[24] = {0x01, 0x23, 0x45, 0x67, 0x89, 0xab, 0xcd, 0xef, 0xfe, 0xdc, 0xba, 0x98,
                                     0x76, 0x54, 0x32, 0x10, 0x89, 0xab, 0xcd, 0xef, 0x01, 0x23, 0x45, 0x67};

constexpr uint16_t kByteBit[8] = {0200, 0100, 040, 020, 010, 04, 02, 01};

constexpr uint32_t kBigByte[24] = {0x800000, 0x400000, 0x200000, 0x100000, 0x80000, 0x40000, 0x20000, 0x10000,
                                   0x8000,   0x4000,   0x2000,   0x1000,   0x800,   0x400,   0x200,   0x100,
                                   0x80,     0x40,     0x20,     0x10,     0x8,     0x4,     0x2,     0x1};

// Permuted choice 1 (zero-based bit numbers of the 64-bit key, most significant bit of byte 0 first).
constexpr uint8_t kPc1[56] = {56, 48, 40, 32, 24, 16, 8,  0,  57, 49, 41, 33, 25, 17, 9,  1,  58, 50, 42,
                              34, 26, 18, 10, 2,  59, 51, 43, 35, 62, 54, 46, 38, 30, 22, 14, 6,  61, 53,
                              45, 37, 29, 21, 13, 5,  60, 52, 44, 36, 28, 20, 12, 4,  27, 19, 11, 3};

// Total left rotation of both key halves before each of the sixteen rounds.
constexpr uint8_t kTotRot[16] = {1, 2, 4, 6, 8, 10, 12, 14, 15, 17, 19, 21, 23, 25, 27, 28};

// Permuted choice 2 (zero-based positions in the rotated 56-bit key).
constexpr uint8_t kPc2[48] = {13, 16, 10, 23, 0,  4,  2,  27, 14, 5,  20, 9,  22, 18, 11, 3,
                              25, 7,  15, 6,  26, 19, 12, 1,  40, 51, 30, 36, 46, 54, 29, 39,
                              50, 44, 32, 47, 43, 48, 38, 55, 33, 52, 45, 41, 49, 35, 28, 31};

// The eight S-boxes, each four rows of sixteen.
constexpr uint8_t kSBoxes[8][64] = {
    {14, 4,  13, 1, 2,  15, 11, 8,  3,  10, 6,  12, 5,  9,  0, 7, 0, 15, 7,  4,  14, 2,  13, 1,  10, 6, 12, 11,
     9,  5,  3,  8, 4,  1,  14, 8,  13, 6,  2,  11, 15, 12, 9, 7, 3, 10, 5,  0,  15, 12, 8,  2,  4,  9, 1,  7,
     5,  11, 3,  14, 10, 0,  6,  13},
    {15, 1,  8,  14, 6,  11, 3,  4,  9,  7,  2,  13, 12, 0, 5, 10, 3,  13, 4,  7, 15, 2,  8, 14, 12, 0,
     1,  10, 6,  9,  11, 5,  0,  14, 7,  11, 10, 4,  13, 1, 5, 8,  12, 6,  9,  3, 2,  15, 13, 8, 10, 1,
     3,  15, 4,  2,  11, 6,  7,  12, 0,  5,  14, 9},
    {10, 0,  9,  14, 6,  3,  15, 5,  1,  13, 12, 7,  11, 4,  2,  8, 13, 7, 0, 9,  3,  4,  6,  10, 2,  8,
     5,  14, 12, 11, 15, 1,  13, 6,  4,  9,  8,  15, 3,  0,  11, 1, 2,  12, 5, 10, 14, 7,  1,  10, 13, 0,
     6,  9,  8,  7,  4,  15, 14, 3,  11, 5,  2,  12},
    {7,  13, 14, 3, 0,  6,  9,  10, 1,  2,  8,  5,  11, 12, 4,  15, 13, 8,  11, 5,  6, 15, 0,  3, 4,  7,
     2,  12, 1,  10, 14, 9, 10, 6,  9,  0,  12, 11, 7,  13, 15, 1,  3,  14, 5,  2, 8,  4,  3,  15, 0, 6,
     10, 1,  13, 8, 9,  4,  5,  11, 12, 7,  2,  14},
    {2,  12, 4,  1,  7,  10, 11, 6, 8,  5,  3,  15, 13, 0,  14, 9, 14, 11, 2,  12, 4,  7,  13, 1, 5,  0,
     15, 10, 3,  9,  8,  6,  4,  2, 1,  11, 10, 13, 7,  8,  15, 9, 12, 5,  6,  3,  0,  14, 11, 8, 12, 7,
     1,  14, 2,  13, 6,  15, 0,  9, 10, 4,  5,  3},
    {12, 1,  10, 15, 9, 2,  6,  8,  0,  13, 3,  4,  14, 7,  5,  11, 10, 15, 4,  2, 7,  12, 9,  5,  6,  1,
     13, 14, 0,  11, 3, 8,  9,  14, 15, 5,  2,  8,  12, 3,  7,  0,  4,  10, 1,  13, 11, 6,  4,  3,  2,  12,
     9,  5,  15, 10, 11, 14, 1, 7,  6,  0,  8,  13},
    {4,  11, 2,  14, 15, 0,  8,  13, 3,  12, 9, 7,  5,  10, 6,  1, 13, 0, 11, 7,  4,  9, 1,  10, 14, 3,
     5,  12, 2,  15, 8,  6,  1,  4,  11, 13, 12, 3, 7,  14, 10, 15, 6, 8, 0,  5,  9,  2, 6,  11, 13, 8,
     1,  4,  10, 7,  9,  5,  0,  15, 14, 2,  3,  12},
    {13, 2,  8,  4, 6,  15, 11, 1,  10, 9,  3,  14, 5,  0,  12, 7,  1,  15, 13, 8,  10, 3, 7,  4, 12, 5,
     6,  11, 0,  14, 9, 2,  7,  11, 4,  1,  9,  12, 14, 2,  0,  6,  10, 13, 15, 3,  5,  8, 2,  1, 14, 7,
     4,  10, 8,  13, 15, 12, 9, 0,  3,  5,  6,  11}};

// The P permutation: output bit i (1 = most significant) is input bit kP[i - 1].
constexpr uint8_t kP[32] = {16, 7, 20, 21, 29, 12, 28, 17, 1,  15, 23, 26, 5,  18, 31, 10,
                            2,  8, 24, 14, 32, 27, 3,  9,  19, 13, 30, 6,  22, 11, 4,  25};

struct SpTables {
  uint32_t sp[8][64];
};

// SP(n)[x]: S-box n of the six input bits x (row from the outer two bits, column from the inner four),
// placed in its nibble of the round function's output, through P, in the round's rotated-by-one frame.
constexpr SpTables MakeSpTables() {
  SpTables tables{};
  for (int box = 0; box < 8; ++box) {
    for (int x = 0; x < 64; ++x) {
      const int row = ((x >> 4) & 2) | (x & 1);
      const int column = (x >> 1) & 0xF;
      const uint32_t placed = static_cast<uint32_t>(kSBoxes[box][row * 16 + column]) << (28 - 4 * box);
      uint32_t permuted = 0;
      for (int bit = 0; bit < 32; ++bit) {
        if (placed & (0x80000000u >> (kP[bit] - 1))) permuted |= 0x80000000u >> bit;
      }
      tables.sp[box][x] = (permuted << 1) | (permuted >> 31);
    }
  }
  return tables;
}

inline constexpr SpTables kSp = MakeSpTables();

constexpr bool RowsArePermutations() {
  for (const auto& box : kSBoxes) {
    for (int row = 0; row < 4; ++row) {
      unsigned seen = 0;
      for (int column = 0; column < 16; ++column) seen |= 1u << box[row * 16 + column];
      if (seen != 0xFFFF) return false;
    }
  }
  return true;
}
static_assert(RowsArePermutations(), "every S-box row holds each of 0 to 15 once");
static_assert(kSp.sp[0][0] == 0x01010400u && kSp.sp[0][1] == 0 && kSp.sp[0][2] == 0x00010000u &&
                  kSp.sp[0][3] == 0x01010404u,
              "the first combined table starts as the published one");

}  // namespace d3des_tables
