// CMerItem: one item of the companion (bag, equipment or a slot waiting for a server answer), read from the
// item wire record whose size depends on the server version: 52 bytes below 1920, 68 from 1920 on.
// The host sees these records too (IMerHost::OnItemUpdated, IMSys::DropItem, the host item of
// IMerHost::GetHostItem), so the record has a fixed layout that any compiler reads: fixed-width fields in
// this order, the padding spelled out, texts in MerText, no virtual operations; mercenary/host/mer_host.h
// documents and pins every offset. Copying and clearing are plain stores, so they are safe on the host's
// own records too.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "mercenary/records/mer_item_addon.h"
#include "mercenary/records/mer_text.h"

// The item wire record's size for a server version, and for the version the host has set.
size_t ItemRecordSize(int32_t server_version);
size_t ItemRecordSize();

class CMerItem {
 public:
  static constexpr int32_t kMaxNameLength = 14;

  // Reads one wire record for the server version the host set (or the one given). False, with the item
  // untouched, when the record is shorter than ItemRecordSize() or its name length is not 0-14. Otherwise the
  // add-on is cleared and every wire field is set; the fields of version 1920 are read only from 1920 on
  // and keep their values below it. The long name and the bag index are not wire fields and stay.
  bool ReadFromWire(const uint8_t* record, size_t length);
  bool ReadFromWire(const uint8_t* record, size_t length, int32_t server_version);

  // Every field 0 or empty, the bag index -1; the constructor-only fields stay.
  void Clear();
  // Stores the make-index; 0 clears the record.
  void Take(int32_t make_index);
  // Every field of `other` except the constructor-only ones.
  void CopyFrom(const CMerItem& other);
  // Copies `addon` into the item when it is given, the item is not empty and the item is repairable or of
  // kind 3 with shape 24; otherwise the item's add-on is cleared.
  void AttachAddon(const CMerItemAddon* addon);
  // Longer names are cut to MerText's capacity (127 bytes), at a character boundary.
  void SetLongName(std::string_view text) { m_strLongName.Assign(text); }

  bool IsEmpty() const { return m_nMakeIndex == 0; }
  // False for the kinds 0-4, 7-9, 25, 31-54, 56, 57 and 70-72; true for every other kind.
  bool IsRepairable() const;
  bool HasAddon() const { return !IsEmpty() && !m_Addon.IsEmpty(); }
  // Bits 22-23 of the flag word, 0-3.
  int32_t GetClass() const { return static_cast<int32_t>((static_cast<uint32_t>(m_nFlagWord) >> 22) & 3u); }
  // The high four bits of the n-th of the ten values at 58, for n = 0-4; 0 for any other n.
  int32_t GetNibble(int32_t n) const { return n >= 0 && n < 5 ? m_btValues58[n] >> 4 : 0; }

  int32_t m_nMakeIndex = 0;  // the item's unique number; 0 = empty slot
  MerText<16> m_strName = {};
  int32_t m_nKind = 0;
  uint8_t m_btShape = 0;
  uint8_t m_btPad25[3] = {};
  int32_t m_nValue17 = 0;
  int32_t m_nLooks = 0;
  int32_t m_nDura = 0;
  int32_t m_nMaxDura = 0;
  int32_t m_nValue24 = 0;
  uint8_t m_btValues26[10] = {};
  uint8_t m_btPad58[2] = {};
  int32_t m_nValue36 = 0;
  int32_t m_nValue37 = 0;
  int32_t m_nValue40 = 0;
  int32_t m_nFlagWord = 0;
  int32_t m_nValue38 = 0;
  int32_t m_nValue42 = 0;  // the old value that IMerHost::OnItemUpdated receives
  uint8_t m_btFlag = 0;    // byte 21 masked with 0x80 (value at 36 is 7) or 0x81
  MerText<128> m_strLongName = {};
  uint8_t m_btPad213[3] = {};
  int32_t m_nLowBits = 0;  // the low two bits of byte 21
  CMerItemAddon m_Addon;
  int32_t m_nValue52 = 0;  // version 1920 on
  int32_t m_nValue54 = 0;
  int32_t m_nValue56 = 0;
  uint8_t m_btValues58[10] = {};
  uint8_t m_btPad306[2] = {};
  int32_t m_nReserved0 = 0;
  int32_t m_nBagIndex = -1;  // -1 when the item is not in a bag slot
  int32_t m_nReserved1 = 0;
  // Set by the constructor only; nothing reads them.
  int32_t m_nCtorValues[9] = {0, 0, 2, 0, 0, 3, 0, 0, 0};
  uint8_t m_btCtorBytes[2] = {1, 0};
  uint8_t m_btPad358[2] = {};
};
