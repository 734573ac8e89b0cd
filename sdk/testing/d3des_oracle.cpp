// The string cipher from OpenSSL's single DES.
#include "sdk/testing/d3des_oracle.h"

#include <openssl/evp.h>

#include <cstring>
#include <utility>

namespace sdk_testing {
namespace {

// Builds the whole cipher from one primitive, single DES on 8 bytes. Pass applies it to the three
// blocks of a unit and Trade mixes neighbouring blocks; OracleUnit alternates the two, and
// OracleMakeKey and OracleEncipherText are built on OracleUnit. With three equal keys, the
// encrypt-decrypt-encrypt of triple DES collapses to one DES step.
DesBlock SingleDes(const uint8_t key[8], const DesBlock& in, bool encrypt) {
  uint8_t triple[24];
  for (int i = 0; i < 3; ++i) std::memcpy(triple + 8 * i, key, 8);
  DesBlock out{};
  int n = 0;
  EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
  EVP_CipherInit_ex(ctx, EVP_des_ede3_ecb(), nullptr, triple, nullptr, encrypt ? 1 : 0);
  EVP_CIPHER_CTX_set_padding(ctx, 0);
  EVP_CipherUpdate(ctx, out.data(), &n, in.data(), 8);
  EVP_CIPHER_CTX_free(ctx);
  return out;
}

// Bytes 4-7 change places with 8-11, then 12-15 with 16-19; bytes 0-3 and 20-23 stay. The swaps do
// not overlap, so a second call undoes the first.
void Trade(D3Unit* unit) {
  for (int b = 0; b < 2; ++b) {
    for (int i = 0; i < 4; ++i) std::swap((*unit)[8 * b + 4 + i], (*unit)[8 * (b + 1) + i]);
  }
}

void Pass(D3Unit* unit, const uint8_t* key, bool encrypt) {
  for (int b = 0; b < 3; ++b) {
    DesBlock block;
    std::memcpy(block.data(), unit->data() + 8 * b, 8);
    block = SingleDes(key, block, encrypt);
    std::memcpy(unit->data() + 8 * b, block.data(), 8);
  }
}

const uint8_t kStartKey[24] = {0x01, 0x23, 0x45, 0x67, 0x89, 0xab, 0xcd, 0xef, 0xfe, 0xdc, 0xba, 0x98,
                               0x76, 0x54, 0x32, 0x10, 0x89, 0xab, 0xcd, 0xef, 0x01, 0x23, 0x45, 0x67};

}  // namespace

DesBlock OracleDesEncrypt(const uint8_t key[8], const DesBlock& in) { return SingleDes(key, in, true); }
DesBlock OracleDesDecrypt(const uint8_t key[8], const DesBlock& in) { return SingleDes(key, in, false); }

D3Unit OracleUnit(const uint8_t key[24], bool encipher, const D3Unit& in) {
  D3Unit unit = in;
  if (encipher) {
    Pass(&unit, key, true);
    Trade(&unit);
    Pass(&unit, key + 8, false);
    Trade(&unit);
    Pass(&unit, key + 16, true);
  } else {
    Pass(&unit, key + 16, false);
    Trade(&unit);
    Pass(&unit, key + 8, true);
    Trade(&unit);
    Pass(&unit, key, false);
  }
  return unit;
}

D3Unit OracleMakeKey(const std::string& phrase) {
  D3Unit key;
  std::memcpy(key.data(), kStartKey, sizeof(kStartKey));
  size_t at = 0;
  // The do loop gives an empty phrase its one enciphering. A phrase of 30 characters takes two
  // rounds, of 24 and 6, the second folded into the result of the first.
  do {
    for (size_t i = 0; i < 24 && at < phrase.size(); ++i, ++at) key[i] ^= static_cast<uint8_t>(phrase[at] & 0x7f);
    key = OracleUnit(kStartKey, true, key);
  } while (at < phrase.size());
  return key;
}

std::string OracleEncipherText(const std::string& phrase, const std::string& plain) {
  const D3Unit key = OracleMakeKey(phrase);
  std::string bytes;
  for (size_t at = 0; at < plain.size(); at += 24) {
    D3Unit unit;
    // A short last unit is filled up with 0xFF: "abc" becomes 3 text bytes and 21 filler bytes.
    unit.fill(0xFF);
    const size_t take = plain.size() - at < 24 ? plain.size() - at : 24;
    std::memcpy(unit.data(), plain.data() + at, take);
    unit = OracleUnit(key.data(), true, unit);
    bytes.append(reinterpret_cast<const char*>(unit.data()), unit.size());
  }
  while (!bytes.empty() && static_cast<uint8_t>(bytes.back()) == 0xFF) bytes.pop_back();
  static const char kDigits[] = "0123456789abcdef";
  std::string hex;
  for (char c : bytes) {
    // The cast keeps bytes of 0x80 and above from becoming negative indexes where char is signed.
    hex.push_back(kDigits[static_cast<uint8_t>(c) >> 4]);
    hex.push_back(kDigits[static_cast<uint8_t>(c) & 0xF]);
  }
  return hex;
}

}  // namespace sdk_testing
