// Any text through the hexadecimal decoder and the default-key deciphering into exact-size areas (the
// first byte chooses the output capacity), and any short text through a round trip.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "sdk/cipher/hex_text.h"
#include "sdk/cipher/string_cipher.h"

namespace {

struct DefaultKey {
  CD3Wrapper encipher, decipher;
  DefaultKey() { string_cipher::LoadDefaultKey(&encipher, &decipher); }
};

}  // namespace

// The decoder prints a line for every character that is not a digit; keep it off the fuzzer's output.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
  if (std::freopen("/dev/null", "w", stdout) == nullptr) return 0;
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  static const DefaultKey* key = new DefaultKey;
  const size_t capacity = data[0] * 8 + 1;
  const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);  // cut at any NUL by the C calls

  std::unique_ptr<uint8_t[]> bytes(new uint8_t[string_cipher::kWorkArea]);
  const int32_t count = HexTextToBytes(bytes.get(), string_cipher::kWorkArea, text.c_str());
  const size_t length = std::strlen(text.c_str());
  if (count != 0 && (length % 2 != 0 || static_cast<size_t>(count) * 2 != length)) std::abort();

  std::unique_ptr<char[]> out(new char[capacity]);
  const int32_t plain = string_cipher::DecryptText(key->decipher, text.c_str(), out.get(), capacity);
  if (plain < 0 || static_cast<size_t>(plain) >= capacity || out[plain] != '\0') std::abort();
  if (plain > 0 && count == 0) std::abort();

  // A text of up to 96 bytes that does not end in 0xFF comes back.
  if (length <= 96 && (length == 0 || static_cast<uint8_t>(text[length - 1]) != 0xFF)) {
    char hex[200];
    const int32_t h = string_cipher::EncryptText(key->encipher, text.c_str(), hex, sizeof(hex));
    char back[200];
    const int32_t b = string_cipher::DecryptText(key->decipher, hex, back, sizeof(back));
    if (h < 0 || b != static_cast<int32_t>(length) || std::memcmp(back, text.c_str(), length) != 0) std::abort();
  }
  return 0;
}
