// The three exports of ZRWQ_Encrypt.dll, plain C calling convention (the caller removes the arguments).
// Threads: any number of callers at once; each call owns its cipher object and buffers.
// Ownership: a returned text is a new buffer that only ZRWQ_Release frees.
// Edge: a null text gives null and leaves *outLen as it was; anything that cannot be enciphered or
// deciphered, or whose result would exceed 199 characters, gives a buffer holding the empty text and 0.
#pragma once

#if defined(_WIN32)
#define ZRWQ_CDECL __cdecl
#else
#define ZRWQ_CDECL
#endif

extern "C" {

// Ordinal 1: the plain text of a hexadecimal text.
char* ZRWQ_CDECL ZRWQ_Decrypt(const char* text, int* outLen);
// Ordinal 2: the hexadecimal text of a plain text.
char* ZRWQ_CDECL ZRWQ_Encrypt(const char* text, int* outLen);
// Ordinal 3: releases a buffer the other two returned; null does nothing.
void ZRWQ_CDECL ZRWQ_Release(void* buffer);

}
