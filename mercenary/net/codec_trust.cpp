// SHA-256 digests of codec blobs against the settings' list.
#include "mercenary/net/codec_trust.h"

// The digest's own routines, not the one-shot call: that one goes through the library's provider machinery,
// which would bring most of the library (and its imports) into the plug-in.
#define OPENSSL_API_COMPAT 0x10101000L
#include <openssl/sha.h>

#include <cstring>
#include <string>

namespace {

// Turns the settings' text into 32-byte digests and looks a blob's own digest up among them. The
// parser cuts the section into lines, drops any name and hands the rest to ParseDigest, which
// accepts exactly 64 hex digits. A malformed line adds no entry and does not stop the lines after
// it.
int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

bool ParseDigest(const char* text, size_t size, MerDigest* out) {
  while (size > 0 && IsBlank(text[0])) {
    ++text;
    --size;
  }
  while (size > 0 && IsBlank(text[size - 1])) --size;
  // Checked before the loop, so the reads at 2 * i and 2 * i + 1 stay inside the trimmed text.
  if (size != 2 * out->size()) return false;
  for (size_t i = 0; i < out->size(); ++i) {
    const int high = HexValue(text[2 * i]);
    const int low = HexValue(text[2 * i + 1]);
    // A bad pair after good ones leaves *out partly filled; callers may use it only on true.
    if (high < 0 || low < 0) return false;
    (*out)[i] = static_cast<uint8_t>(high << 4 | low);
  }
  return true;
}

}  // namespace

MerDigest MerSha256(const uint8_t* data, size_t size) {
  MerDigest digest{};
  SHA256_CTX context;
  SHA256_Init(&context);
  SHA256_Update(&context, data, size);
  SHA256_Final(digest.data(), &context);
  return digest;
}

std::vector<MerDigest> MerParseTrustedDigests(const char* section, size_t size) {
  std::vector<MerDigest> digests;
  size_t at = 0;
  while (at < size && section[at] != '\0') {
    const char* line = section + at;
    const size_t rest = size - at;
    const void* end = std::memchr(line, '\0', rest);
    const size_t length = end ? static_cast<size_t>(static_cast<const char*>(end) - line) : rest;
    const void* equals = std::memchr(line, '=', length);
    const char* value = equals ? static_cast<const char*>(equals) + 1 : line;
    MerDigest digest{};
    if (ParseDigest(value, length - static_cast<size_t>(value - line), &digest)) digests.push_back(digest);
    // Steps over the NUL. An unterminated last line of 66 characters starting at 0 gives 67, past
    // size, which ends the loop.
    at += length + 1;
  }
  return digests;
}

bool MerIsTrustedBlob(const uint8_t* blob, size_t size, const std::vector<MerDigest>& trusted) {
  // An empty blob is refused before hashing, even if the digest of no bytes is listed.
  if (!blob || size == 0 || trusted.empty()) return false;
  const MerDigest digest = MerSha256(blob, size);
  for (const MerDigest& entry : trusted) {
    if (entry == digest) return true;
  }
  return false;
}
