// Reading magic records and their MP cost.
#include "mercenary/records/mer_magic.h"

#include "mercenary/host/mer_process.h"
#include "mercenary/records/wire_fields.h"

namespace {

constexpr int32_t kLongRecordVersion = 1978;
constexpr size_t kShortRecordSize = 84;
constexpr size_t kLongRecordSize = 91;

}  // namespace

size_t MagicRecordSize(int32_t server_version) {
  return server_version < kLongRecordVersion ? kShortRecordSize : kLongRecordSize;
}

size_t MagicRecordSize() { return MagicRecordSize(Mer().server_version); }

bool CMerMagic::ReadFromWire(const uint8_t* record, size_t length) {
  const WireFields in(record, length);
  if (!in.Has(0, kMinWireSize)) return false;
  const int8_t name_length = in.I8(10);
  if (name_length < 1 || name_length > kMaxNameLength) return false;

  // Every read below is of a field inside the record or gives 0: the shortest accepted record ends in
  // the middle of the int32 at 72, and an 84-byte one before the values at 83 and 87.
  m_btKey = in.U8(0);
  m_nLevel = in.I8(1);
  m_wValue4 = in.U16(4);
  m_wCostBase4 = in.U16(6);
  m_wMagicId = in.U16(8);
  m_strName.Assign(in.Text(11, static_cast<size_t>(name_length)));
  m_btValue23 = in.U8(23);
  m_btValue24 = in.U8(24);
  m_btCostAdd4 = in.U8(25);
  m_wCostBase = in.U16(26);
  m_wValue28 = in.U16(28);
  in.Bytes(30, 4, m_btValues30);
  m_nValue36 = in.I32(36);
  m_nValue40 = in.I32(40);
  m_nValue44 = in.I32(44);
  m_nValue48 = in.I32(48);
  m_btValue53 = in.U8(53);
  m_wDelay = in.U16(56);
  m_chCostAdd = in.I8(60);
  m_btValue61 = in.U8(61);
  m_btValue62 = in.U8(62);
  m_btValue64 = in.U8(64);
  m_btValue66 = in.U8(66);
  m_btValue67 = in.U8(67);
  m_nValue68 = in.I32(68);
  m_nValue72 = in.I32(72);
  for (int i = 0; i < 3; ++i) m_btValues76[i] = in.U8(76 + static_cast<size_t>(i));
  m_nValue79 = in.I32(79);
  m_nValue83 = in.I32(83);
  m_nValue87 = in.I32(87);
  m_btGearFlag = 0;
  return true;
}

int32_t CMerMagic::GetCost() const {
  const double factor = 0.25 * (m_nLevel + 1);
  if (m_nLevel < 4) return static_cast<int32_t>(m_wCostBase * factor + m_chCostAdd + 0.5);
  return static_cast<int32_t>(m_wCostBase4 * factor + m_btCostAdd4);
}
