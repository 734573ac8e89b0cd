// Text forms and key making of the string cipher.
#include "sdk/cipher/string_cipher.h"

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "sdk/cipher/hex_text.h"
#include "sdk/sdk_settings.h"

namespace string_cipher {
namespace {

// Turns text into cipher text and back by passing bytes through a keyed wrapper and the
// hexadecimal helpers, and makes the keys for such wrappers. The wrapper's Crypt hands back a
// buffer through a pointer; this holder releases it when the scope ends, on early returns and
// exceptions too. A key pair has to be loaded before the text functions can give a result.
// Failures end in an empty text and 0, or in false for key loading.
struct CryptBuffer {
  uint8_t* bytes = nullptr;
  ~CryptBuffer() { CD3Wrapper::Release(bytes); }
};

// The volatile pointer keeps the compiler from dropping the writes as useless just before the
// memory is released.
void Wipe(void* data, size_t size) {
  volatile uint8_t* p = static_cast<volatile uint8_t*>(data);
  while (size--) *p++ = 0;
}

// Callers return its result directly, so the terminator and the 0 stay together on each failure
// path.
int32_t Empty(char* out, size_t capacity) {
  if (out != nullptr && capacity > 0) out[0] = '\0';
  return 0;
}

}  // namespace

int32_t EncryptText(const CD3Wrapper& wrapper, const char* plain, char* out, size_t capacity) {
  if (out == nullptr || capacity == 0) return 0;
  try {
    if (plain == nullptr) return Empty(out, capacity);
    const size_t length = std::strlen(plain);
    // The bound keeps the cast of the length to int32_t below within range.
    if (length == 0 || length > static_cast<size_t>(INT32_MAX / 2)) return Empty(out, capacity);
    CryptBuffer cipher;
    const int32_t count =
        wrapper.Crypt(reinterpret_cast<const uint8_t*>(plain), static_cast<int32_t>(length), &cipher.bytes);
    if (count <= 0) return Empty(out, capacity);
    const std::string text = BytesToHexText(cipher.bytes, count);
    // Equality is refused as well: 192 digits need a capacity of at least 193 for the terminator.
    if (text.size() >= capacity) return Empty(out, capacity);
    std::memcpy(out, text.c_str(), text.size() + 1);
    return static_cast<int32_t>(text.size());
  } catch (...) {
    return Empty(out, capacity);
  }
}

int32_t DecryptText(const CD3Wrapper& wrapper, const char* hex, char* out, size_t capacity) {
  if (out == nullptr || capacity == 0) return 0;
  try {
    uint8_t work[kWorkArea];
    const int32_t count = HexTextToBytes(work, sizeof(work), hex);
    CryptBuffer plain;
    const int32_t length = wrapper.Crypt(work, count, &plain.bytes);
    if (length <= 0) return Empty(out, capacity);
    const size_t size = static_cast<size_t>(length);
    // The work area limit holds even when `capacity` is kUncheckedArea, so at most 1,023 bytes and
    // a terminator are written.
    if (size >= kWorkArea || size >= capacity) {
      Wipe(plain.bytes, size);
      return Empty(out, capacity);
    }
    std::memcpy(out, plain.bytes, size);
    out[size] = '\0';
    // The plain text is cleared before the holder releases the buffer, since releasing happens on
    // return.
    Wipe(plain.bytes, size);
    return length;
  } catch (...) {
    return Empty(out, capacity);
  }
}

bool LoadKeyPair(const char* passPhrase, CD3Wrapper* encipher, CD3Wrapper* decipher) {
  try {
    // A null phrase is keyed like the empty one.
    const char* source = passPhrase != nullptr ? passPhrase : "";
    std::vector<char> phrase(source, source + std::strlen(source) + 1);
    uint8_t key[CD3Wrapper::kKeySize];
    encipher->Make3Key(phrase.data(), key);
    encipher->SetKey(key, CD3Wrapper::kEncipher);
    decipher->SetKey(key, CD3Wrapper::kDecipher);
    // Both wrappers have taken the key by now; clearing it earlier would key them with zeros.
    Wipe(key, sizeof(key));
    Wipe(phrase.data(), phrase.size());
    return true;
  } catch (...) {
    return false;
  }
}

bool LoadDefaultKey(CD3Wrapper* encipher, CD3Wrapper* decipher) {
  return LoadKeyPair(sdk_settings::kDefaultPassPhrase, encipher, decipher);
}

}  // namespace string_cipher
