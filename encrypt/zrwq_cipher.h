// The string encryption library's cipher object: the default-key part of the SDK's string cipher, the same
// pass phrase, key making and text form, so a text enciphered by either library deciphers in the other.
// Every exported call builds one on its own stack; there is no lock, no dynamic key, no timer and no log.
#pragma once

#include <cstddef>
#include <cstdint>

#include "sdk/cipher/d3_wrapper.h"

namespace zrwq_encrypt {

class CBinarySerialize {
 public:
  // Makes the default key and loads it into both wrappers.
  CBinarySerialize();
  CBinarySerialize(const CBinarySerialize&) = delete;
  CBinarySerialize& operator=(const CBinarySerialize&) = delete;

  virtual ~CBinarySerialize();
  // The hexadecimal text of `plain` into `out` (room for `capacity` bytes); its length, or 0 with the empty
  // text when there is nothing to encipher or the text with its terminator does not fit.
  virtual int32_t Encrypt(const char* plain, char* out, size_t capacity);
  // The plain text of `hex` into `out`; its length, or 0 with the empty text when the text gives no bytes
  // or the plain text with its terminator does not fit.
  virtual int32_t Decrypt(const char* hex, char* out, size_t capacity);

 private:
  CD3Wrapper m_Encipher;
  CD3Wrapper m_Decipher;
};

}  // namespace zrwq_encrypt
