// The string cipher computed apart from the SDK's code, for known answers: single DES from OpenSSL
// (des-ede3-ecb with three equal keys), composed into the 24-byte unit, the key making and the text form as
// the cipher is described, without any of the SDK's tables or block functions.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace sdk_testing {

using DesBlock = std::array<uint8_t, 8>;
using D3Unit = std::array<uint8_t, 24>;

DesBlock OracleDesEncrypt(const uint8_t key[8], const DesBlock& in);
DesBlock OracleDesDecrypt(const uint8_t key[8], const DesBlock& in);

// Enciphering: DES under key bytes 0-7 on each of the three blocks, then bytes 4-7 of each block traded
// with bytes 0-3 of the next, DES^-1 under bytes 8-15, the same trade, DES under bytes 16-23.
// Deciphering undoes it: DES^-1 under 16-23, trade, DES under 8-15, trade, DES^-1 under 0-7.
D3Unit OracleUnit(const uint8_t key[24], bool encipher, const D3Unit& in);

// The key of a pass phrase: starting from the 24-byte default key, runs of up to 24 phrase characters
// (low seven bits) are folded in and enciphered under the default key, at least once.
D3Unit OracleMakeKey(const std::string& phrase);

// The lower-case hexadecimal text of `plain` under the key of `phrase`.
std::string OracleEncipherText(const std::string& phrase, const std::string& plain);

}  // namespace sdk_testing
