// Reading and copying item records.
#include "mercenary/records/mer_item.h"

#include <cstring>

#include "mercenary/host/mer_process.h"
#include "mercenary/records/wire_fields.h"

namespace {

constexpr int32_t kLongRecordVersion = 1920;
constexpr size_t kShortRecordSize = 52;
constexpr size_t kLongRecordSize = 68;

}  // namespace

size_t ItemRecordSize(int32_t server_version) {
  return server_version < kLongRecordVersion ? kShortRecordSize : kLongRecordSize;
}

size_t ItemRecordSize() { return ItemRecordSize(Mer().server_version); }

bool CMerItem::ReadFromWire(const uint8_t* record, size_t length) {
  return ReadFromWire(record, length, Mer().server_version);
}

bool CMerItem::ReadFromWire(const uint8_t* record, size_t length, int32_t server_version) {
  const WireFields in(record, length);
  // Both checks come before the first store, which is what leaves a rejected item as it was.
  if (!in.Has(0, ItemRecordSize(server_version))) return false;
  // Read as signed, a length byte of 0x80 is -128 and fails the lower bound instead of becoming a
  // huge size_t below.
  const int8_t name_length = in.I8(0);
  if (name_length < 0 || name_length > kMaxNameLength) return false;

  m_Addon.Clear();
  m_strName.Assign(in.Text(1, static_cast<size_t>(name_length)));
  m_nKind = in.I8(15);
  m_btShape = in.U8(16);
  m_nValue17 = in.I8(17);
  m_nFlagWord = in.I32(18);
  m_nLooks = in.U16(22);
  m_nValue24 = in.U16(24);
  in.Bytes(26, 10, m_btValues26);
  m_nValue36 = in.I8(36);
  m_nValue37 = in.I8(37);
  // The mask depends on m_nValue36, so that field must be read first. With 0xC3 the flag is 0x81,
  // or 0x80 when the value is 7; the low bits are 3 both times.
  const uint8_t flag = in.U8(21);
  m_btFlag = static_cast<uint8_t>(flag & (m_nValue36 == 7 ? 0x80 : 0x81));
  m_nLowBits = flag & 3;
  m_nValue38 = in.U16(38);
  m_nValue40 = in.U16(40);
  m_nValue42 = in.U16(42);
  m_nMakeIndex = in.I32(44);
  m_nDura = in.U16(48);
  m_nMaxDura = in.U16(50);
  if (server_version >= kLongRecordVersion) {
    m_nValue52 = in.U16(52);
    m_nValue54 = in.U16(54);
    m_nValue56 = in.U16(56);
    in.Bytes(58, 10, m_btValues58);
  }
  return true;
}

void CMerItem::Clear() {
  // Going through CopyFrom, not a plain assignment, is what keeps the constructor-only fields.
  CMerItem cleared;
  CopyFrom(cleared);
}

void CMerItem::Take(int32_t make_index) {
  if (make_index == 0) {
    Clear();
  } else {
    m_nMakeIndex = make_index;
  }
}

void CMerItem::CopyFrom(const CMerItem& other) {
  if (&other == this) return;
  // The whole-object assignment below overwrites the constructor-only fields too, so they are
  // saved first and put back after it.
  int32_t ctor_values[9];
  uint8_t ctor_bytes[2];
  std::memcpy(ctor_values, m_nCtorValues, sizeof ctor_values);
  std::memcpy(ctor_bytes, m_btCtorBytes, sizeof ctor_bytes);
  *this = other;
  std::memcpy(m_nCtorValues, ctor_values, sizeof ctor_values);
  std::memcpy(m_btCtorBytes, ctor_bytes, sizeof ctor_bytes);
}

void CMerItem::AttachAddon(const CMerItemAddon* addon) {
  // Kind 3 is among the unrepairable kinds, so its shape 24 needs an exception of its own.
  if (addon && !IsEmpty() && (IsRepairable() || (m_nKind == 3 && m_btShape == 24))) {
    m_Addon = *addon;
  } else {
    m_Addon.Clear();
  }
}

bool CMerItem::IsRepairable() const {
  const int32_t k = m_nKind;
  // Negative kinds, possible because the wire byte is signed, fall in none of these ranges and
  // count as repairable.
  const bool never = (k >= 0 && k <= 4) || (k >= 7 && k <= 9) || k == 25 || (k >= 31 && k <= 54) || k == 56 ||
                     k == 57 || (k >= 70 && k <= 72);
  return !never;
}
