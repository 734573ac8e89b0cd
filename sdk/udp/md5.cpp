// MD5 through OpenSSL's digest interface.
#include "sdk/udp/md5.h"

// EVP keeps its block function to itself, so the one-block step goes through the low-level interface,
// deprecated in the 3.0 line but part of it.
#define OPENSSL_SUPPRESS_DEPRECATED
#include <openssl/evp.h>
#include <openssl/md5.h>

#include <cstring>

// Computes MD5 digests in three ways: one call over a whole buffer, a running digest fed in pieces
// through an OpenSSL context, and a bare step over one block. The constructor and Md5Final both
// end in Md5Init, so a context can take a new message at either point. Where OpenSSL reports a
// failure, the digest comes out as zero bytes.
Md5Context::Md5Context() : m_pEvp(EVP_MD_CTX_new()) { Md5Init(this); }

Md5Context::~Md5Context() { EVP_MD_CTX_free(m_pEvp); }

int32_t Md5Digest(const uint8_t* input, uint8_t output[kMd5DigestSize], uint32_t length) {
  unsigned int size = 0;
  static const uint8_t kNothing = 0;
  // A null input counts as zero bytes whatever `length` says; kNothing only supplies a valid
  // address for them.
  if (EVP_Digest(input != nullptr ? input : &kNothing, input != nullptr ? length : 0, output, &size, EVP_md5(),
                 nullptr) != 1 ||
      size != kMd5DigestSize) {
    std::memset(output, 0, kMd5DigestSize);
  }
  return 0;
}

void Md5Init(Md5Context* context) {
  if (context->m_pEvp != nullptr) EVP_DigestInit_ex(context->m_pEvp, EVP_md5(), nullptr);
}

void Md5Update(Md5Context* context, const uint8_t* input, uint32_t length) {
  if (context->m_pEvp != nullptr && input != nullptr && length != 0) {
    EVP_DigestUpdate(context->m_pEvp, input, length);
  }
}

void Md5Final(uint8_t output[kMd5DigestSize], Md5Context* context) {
  unsigned int size = 0;
  if (context->m_pEvp == nullptr || EVP_DigestFinal_ex(context->m_pEvp, output, &size) != 1 ||
      size != kMd5DigestSize) {
    std::memset(output, 0, kMd5DigestSize);
  }
  Md5Init(context);
}

void Md5Transform(uint32_t state[4], const uint8_t block[64]) {
  MD5_CTX context;
  // The bare block step adds no padding or bit count, so the caller must supply both within
  // `block`.
  std::memset(&context, 0, sizeof(context));
  context.A = state[0];
  context.B = state[1];
  context.C = state[2];
  context.D = state[3];
  MD5_Transform(&context, block);
  state[0] = context.A;
  state[1] = context.B;
  state[2] = context.C;
  state[3] = context.D;
  OPENSSL_cleanse(&context, sizeof(context));
}
