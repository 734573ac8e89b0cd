// The exports of the string encryption library.
#include "encrypt/zrwq_exports.h"

#include <cstring>
#include <new>

#include "encrypt/zrwq_cipher.h"

namespace {

// Each call's result area: 199 characters and the terminator.
constexpr size_t kResultArea = 200;

// A copy of the area's text in a new zero-filled buffer of length + 1 bytes; null when none can be had.
char* HandOut(const char* area, int32_t length, int* outLen) {
  const size_t size = length > 0 ? static_cast<size_t>(length) : 0;
  char* buffer = new (std::nothrow) char[size + 1]();
  if (buffer == nullptr) return nullptr;
  std::memcpy(buffer, area, size);
  if (outLen != nullptr) *outLen = static_cast<int>(size);
  return buffer;
}

}  // namespace

extern "C" char* ZRWQ_CDECL ZRWQ_Decrypt(const char* text, int* outLen) {
  if (text == nullptr) return nullptr;
  try {
    zrwq_encrypt::CBinarySerialize cipher;
    char area[kResultArea] = {};
    const int32_t length = cipher.Decrypt(text, area, sizeof(area));
    return HandOut(area, length, outLen);
  } catch (...) {
    return nullptr;
  }
}

extern "C" char* ZRWQ_CDECL ZRWQ_Encrypt(const char* text, int* outLen) {
  if (text == nullptr) return nullptr;
  try {
    zrwq_encrypt::CBinarySerialize cipher;
    char area[kResultArea] = {};
    const int32_t length = cipher.Encrypt(text, area, sizeof(area));
    return HandOut(area, length, outLen);
  } catch (...) {
    return nullptr;
  }
}

extern "C" void ZRWQ_CDECL ZRWQ_Release(void* buffer) { delete[] static_cast<char*>(buffer); }
