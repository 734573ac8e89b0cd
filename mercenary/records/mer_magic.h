// CMerMagic: one magic of the companion, read from the magic wire record (84 bytes below server version
// 1978, 91 from 1978 on; the add-magic message carries one record of whatever length its body has).
// The host receives pointers to these records (IMerHost::OnMagicChanged), so the record has a fixed layout
// that any compiler reads: fixed-width fields in this order, the padding spelled out, the name in MerText,
// no virtual operations (offsets pinned in mercenary/host/mer_host.h).
#pragma once

#include <cstddef>
#include <cstdint>

#include "mercenary/records/mer_text.h"

// The magic wire record's size in the list message for a server version, and for the one the host set.
size_t MagicRecordSize(int32_t server_version);
size_t MagicRecordSize();

class CMerMagic {
 public:
  static constexpr size_t kMinWireSize = 75;
  static constexpr int32_t kMaxNameLength = 12;

  // False, with the record untouched, when `length` is below 75 or the name length is not 1-12.
  // Otherwise every wire field that lies wholly inside `length` bytes is read and every other wire field
  // becomes 0; the gear flag is cleared. The three values after the delay are not wire fields and stay.
  bool ReadFromWire(const uint8_t* record, size_t length);
  void CopyFrom(const CMerMagic& other) { *this = other; }
  // Id 0, the value right after the delay -1, every other field 0 or empty.
  void Clear() { *this = CMerMagic(); }
  bool IsEmpty() const { return m_wMagicId == 0; }

  // The MP a cast costs at the magic's level L: below 4, base x 0.25 x (L + 1) + addend + 0.5; from 4 on,
  // base x 0.25 x (L + 1) + addend with the level-4 base and addend; truncated toward zero.
  int32_t GetCost() const;

  uint8_t m_btKey = 0;  // the hot key the player gave the magic
  uint8_t m_btPad1[3] = {};
  int32_t m_nLevel = 0;
  uint16_t m_wValue4 = 0;
  uint16_t m_wMagicId = 0;  // 0 = empty entry
  MerText<16> m_strName = {};
  uint8_t m_btValue23 = 0;
  uint8_t m_btValue24 = 0;
  uint16_t m_wCostBase = 0;  // levels 0-3
  uint16_t m_wValue28 = 0;
  uint8_t m_btValues30[4] = {};
  uint8_t m_btValue66 = 0;
  uint8_t m_btValue67 = 0;
  uint8_t m_btValues76[3] = {};
  uint8_t m_btPad43 = 0;
  int32_t m_nValue36 = 0;
  int32_t m_nValue40 = 0;
  int32_t m_nValue44 = 0;
  int32_t m_nValue48 = 0;
  int32_t m_nValue68 = 0;
  int32_t m_nValue72 = 0;
  int32_t m_nValue79 = 0;
  int32_t m_nValue83 = 0;
  int32_t m_nValue87 = 0;
  uint8_t m_btValue53 = 0;
  int8_t m_chCostAdd = 0;  // levels 0-3, signed
  uint8_t m_btValue61 = 0;
  uint8_t m_btValue62 = 0;
  uint8_t m_btValue64 = 0;
  uint8_t m_btPad85 = 0;
  uint16_t m_wDelay = 0;  // milliseconds between casts
  int32_t m_nAfterDelay[3] = {-1, 0, 0};  // [1] is set by the magic-key message
  uint8_t m_btGearFlag = 0;  // set for the magics 95-97 by the magic list and the equipment messages
  uint8_t m_btPad101 = 0;
  uint16_t m_wCostBase4 = 0;  // levels 4 and up
  uint8_t m_btCostAdd4 = 0;   // levels 4 and up
  uint8_t m_btPad105[3] = {};
};
