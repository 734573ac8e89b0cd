// Reading an item's add-on block.
#include "mercenary/records/mer_item_addon.h"

#include "mercenary/records/wire_fields.h"

bool CMerItemAddon::ReadFromWire(const uint8_t* block, size_t length) {
  // Clearing first leaves an empty add-on when the block is refused, and zeros in the fields of a
  // layout that is not selected.
  Clear();
  const WireFields in(block, length);
  if (!in.Has(0, kWireSize)) return false;
  for (int i = 0; i < 5; ++i) m_nValues[i] = in.I32(4 * i);
  m_wValue20 = in.U16(20);
  in.Bytes(22, 4, m_btValues22);
  // Layouts 1 and 2 store this same word again in a field of their own.
  m_nEnchant = in.U16(32);
  m_btLayout = in.U8(38);
  m_btValue39 = in.U8(39);
  if (m_btLayout == 2) {
    in.Bytes(26, 4, m_btLayout2);
    m_nLayout2A = in.U16(32);
    m_nLayout2B = in.U16(34);
  } else if (m_btLayout == 1) {
    in.Bytes(26, 6, m_btLayout1);
    m_nLayout1A = in.U16(32);
    m_nLayout1B = in.U16(34);
    m_nLayout1C = in.U16(36);
  }
  return true;
}
