// CMerItemAddon: an item's add-on block (message 207), in one of two layouts chosen by its byte 38. It is part
// of CMerItem, which crosses to the host: fixed-width fields, the padding spelled out (offsets pinned in
// mercenary/host/mer_host.h).
#pragma once

#include <cstddef>
#include <cstdint>

class CMerItemAddon {
 public:
  static constexpr size_t kWireSize = 40;  // the bytes of a block that are read; longer blocks are cut

  // Reads a block. A block shorter than 40 bytes (or null) clears the add-on and gives false. Layout 1 or 2
  // (byte 38) selects which layout fields are read; with any other selector only the common fields are
  // set and the layout fields are 0.
  bool ReadFromWire(const uint8_t* block, size_t length);
  void Clear() { *this = CMerItemAddon(); }

  // Empty when its first value, the make-index of the item it belongs to, is 0.
  bool IsEmpty() const { return m_nValues[0] == 0; }
  int32_t GetMakeIndex() const { return m_nValues[0]; }
  // 0-3 select the enchant-value threshold of the enchant message; above 3 there is none.
  uint8_t GetGrade() const { return m_btValues22[3]; }
  // The enchant value (message 1843 updates it); the layout values read from the same wire word stay.
  void SetEnchantValue(uint16_t value) { m_nEnchant = value; }

  int32_t m_nValues[5] = {};     // bytes 0-19; [0] is the make-index
  uint16_t m_wValue20 = 0;       // byte 20
  uint8_t m_btValues22[4] = {};  // bytes 22-25; [3] is the grade
  uint8_t m_btLayout2[4] = {};   // bytes 26-29, layout 2
  uint8_t m_btLayout1[6] = {};   // bytes 26-31, layout 1
  int32_t m_nLayout2A = 0;       // uint16 at 32, layout 2
  int32_t m_nLayout2B = 0;       // uint16 at 34, layout 2
  int32_t m_nLayout1A = 0;       // uint16 at 32, layout 1
  int32_t m_nLayout1B = 0;       // uint16 at 34, layout 1
  int32_t m_nLayout1C = 0;       // uint16 at 36, layout 1
  int32_t m_nEnchant = 0;        // uint16 at 32, every layout
  uint8_t m_btLayout = 0;        // byte 38: 1 or 2
  uint8_t m_btValue39 = 0;       // byte 39
  uint8_t m_btPad62[2] = {};
};
