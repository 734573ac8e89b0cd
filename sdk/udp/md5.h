// MD5 as RFC 1321 defines it, through OpenSSL: the digest of each service request's payload.
#pragma once

#include <cstddef>
#include <cstdint>

typedef struct evp_md_ctx_st EVP_MD_CTX;

constexpr size_t kMd5DigestSize = 16;

// A digest in progress. Constructed ready for a message; Md5Final starts the next one.
class Md5Context {
 public:
  Md5Context();
  ~Md5Context();
  Md5Context(const Md5Context&) = delete;
  Md5Context& operator=(const Md5Context&) = delete;

 private:
  friend void Md5Init(Md5Context* context);
  friend void Md5Update(Md5Context* context, const uint8_t* input, uint32_t length);
  friend void Md5Final(uint8_t output[kMd5DigestSize], Md5Context* context);
  EVP_MD_CTX* m_pEvp;
};

// The digest of `length` bytes of `input` into `output`. 0 (the 16 bytes are zero in the unlikely case that
// OpenSSL cannot allocate its context).
int32_t Md5Digest(const uint8_t* input, uint8_t output[kMd5DigestSize], uint32_t length);

// Forgets what was taken in.
void Md5Init(Md5Context* context);
// Takes in `length` more bytes.
void Md5Update(Md5Context* context, const uint8_t* input, uint32_t length);
// Writes the digest of everything taken in and clears the context for a new message.
void Md5Final(uint8_t output[kMd5DigestSize], Md5Context* context);
// One 64-byte block through the four rounds, on the chaining words A, B, C and D.
void Md5Transform(uint32_t state[4], const uint8_t block[64]);
