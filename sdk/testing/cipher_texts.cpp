// Texts under a test's key.
#include "sdk/testing/cipher_texts.h"

#include "sdk/cipher/string_cipher.h"

namespace sdk_testing {
namespace {

// Each helper loads a fresh key pair for its phrase and then uses one half of it, the enciphering
// side for HexUnder and the deciphering side for PlainUnder, so calls share no state.
void LoadKey(const char* phrase, CD3Wrapper* encipher, CD3Wrapper* decipher) {
  if (phrase == nullptr) {
    string_cipher::LoadDefaultKey(encipher, decipher);
  } else {
    string_cipher::LoadKeyPair(phrase, encipher, decipher);
  }
}

}  // namespace

std::string HexUnder(const char* phrase, const std::string& plain) {
  CD3Wrapper encipher, decipher;
  LoadKey(phrase, &encipher, &decipher);
  char out[1024];
  const int32_t length = string_cipher::EncryptText(encipher, plain.c_str(), out, sizeof(out));
  // A zero or negative length gives an empty string, so the uninitialised buffer is never read.
  return std::string(out, static_cast<size_t>(length > 0 ? length : 0));
}

std::string PlainUnder(const char* phrase, const std::string& hex) {
  CD3Wrapper encipher, decipher;
  LoadKey(phrase, &encipher, &decipher);
  char out[1024];
  const int32_t length = string_cipher::DecryptText(decipher, hex.c_str(), out, sizeof(out));
  return std::string(out, static_cast<size_t>(length > 0 ? length : 0));
}

}  // namespace sdk_testing
