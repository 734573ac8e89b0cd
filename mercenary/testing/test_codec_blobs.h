// Real 32-bit x86 codec blocks for the tests under Wine, following the plug-in's block ABI (the entry and
// coders are standard-call; see mercenary/net/mer_net_platform.h). Position-independent; no data.
#pragma once

#include <cstdint>
#include <string>

namespace mer_testing {

// Entry: selector 1 gives an encoder adding 3 to every byte, selector 2 a decoder subtracting 3, any
// other selector null.
//   call 1f; 1: pop eax; cmp dword [esp+4], 1; jne 2f; add eax, enc-1b; ret 16
//   2: cmp dword [esp+4], 2; jne 3f; add eax, dec-1b; ret 16;  3: xor eax, eax; ret 16
//   enc: mov edx, [esp+4]; mov ecx, [esp+8]; test ecx, ecx; jle 9f; 8: add byte [edx], 3; inc edx; dec ecx;
//        jnz 8b; 9: ret 8      (dec likewise with sub)
inline std::string ShiftBlob() {
  static const uint8_t kBytes[] = {
      0xe8, 0x00, 0x00, 0x00, 0x00, 0x58, 0x83, 0x7c, 0x24, 0x04, 0x01, 0x75, 0x08, 0x05, 0x24, 0x00, 0x00,
      0x00, 0xc2, 0x10, 0x00, 0x83, 0x7c, 0x24, 0x04, 0x02, 0x75, 0x08, 0x05, 0x3a, 0x00, 0x00, 0x00, 0xc2,
      0x10, 0x00, 0x31, 0xc0, 0xc2, 0x10, 0x00, 0x8b, 0x54, 0x24, 0x04, 0x8b, 0x4c, 0x24, 0x08, 0x85, 0xc9,
      0x7e, 0x07, 0x80, 0x02, 0x03, 0x42, 0x49, 0x75, 0xf9, 0xc2, 0x08, 0x00, 0x8b, 0x54, 0x24, 0x04, 0x8b,
      0x4c, 0x24, 0x08, 0x85, 0xc9, 0x7e, 0x07, 0x80, 0x2a, 0x03, 0x42, 0x49, 0x75, 0xf9, 0xc2, 0x08, 0x00};
  return std::string(reinterpret_cast<const char*>(kBytes), sizeof(kBytes));
}

// Entry that reads address 0: an access violation at the block's first byte.
//   mov eax, [0]; ret 16
inline std::string FaultBlob() { return std::string("\xa1\x00\x00\x00\x00\xc2\x10\x00", 8); }

// Entry that gives an encoder (which does nothing) for selector 1 and null for everything else.
inline std::string NoDecoderBlob() {
  static const uint8_t kBytes[] = {0xe8, 0x00, 0x00, 0x00, 0x00, 0x58, 0x83, 0x7c, 0x24, 0x04, 0x01,
                                   0x75, 0x08, 0x05, 0x15, 0x00, 0x00, 0x00, 0xc2, 0x10, 0x00, 0x31,
                                   0xc0, 0xc2, 0x10, 0x00, 0xc2, 0x08, 0x00};
  return std::string(reinterpret_cast<const char*>(kBytes), sizeof(kBytes));
}

// What the shift block does to bytes, for the tests' side of the wire.
inline std::string Shifted(std::string bytes, int by) {
  for (char& c : bytes) c = static_cast<char>(static_cast<uint8_t>(c) + by);
  return bytes;
}

}  // namespace mer_testing
