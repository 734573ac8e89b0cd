// Feeds one input to every record reader, at every server version that changes a layout: the first byte
// picks the version, the rest is the record (libFuzzer's buffer ends exactly there, so the sanitizer sees
// any read past it). The list readers step through the rest as the list messages do.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "mercenary/host/mer_process.h"
#include "mercenary/records/good_array.h"
#include "mercenary/records/magic_data_array.h"
#include "mercenary/records/mer_item.h"
#include "mercenary/records/mer_item_addon.h"
#include "mercenary/records/mer_magic.h"

namespace {

const int32_t kVersions[] = {0, 1919, 1920, 1977, 1978};

void Check(bool condition) {
  if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const int32_t version = kVersions[data[0] % (sizeof kVersions / sizeof kVersions[0])];
  const uint8_t* record = data + 1;
  const size_t length = size - 1;
  Mer().server_version = version;

  CMerItem item;
  if (item.ReadFromWire(record, length, version)) {
    Check(length >= ItemRecordSize(version));
    Check(item.m_strName.size() <= static_cast<size_t>(CMerItem::kMaxNameLength));
    Check(item.m_btFlag == (item.m_btFlag & 0x81));
    Check(item.GetClass() >= 0 && item.GetClass() <= 3);
  }
  CMerItemAddon addon;
  if (addon.ReadFromWire(record, length)) Check(length >= CMerItemAddon::kWireSize);
  item.AttachAddon(&addon);

  CMerMagic magic;
  if (magic.ReadFromWire(record, length)) {
    Check(length >= CMerMagic::kMinWireSize);
    Check(magic.m_strName.size() <= static_cast<size_t>(CMerMagic::kMaxNameLength));
    (void)magic.GetCost();
  }

  // The whole-bag message: records of ItemRecordSize() bytes while a whole one remains.
  GoodArray bag(40);
  const size_t item_size = ItemRecordSize();
  for (size_t at = 0; at + item_size <= length; at += item_size) {
    CMerItem* added = bag.AddFromWire(record + at, length - at);
    if (added) Check(added->m_nBagIndex >= 0 && added->m_nBagIndex < 40);
  }
  // The magic-list message: records of MagicRecordSize() bytes, at most 60.
  MagicDataArray magics(60);
  const size_t magic_size = MagicRecordSize();
  int32_t next = 0;
  for (size_t at = 0; at + magic_size <= length && next < magics.GetCount(); at += magic_size) {
    if (magics.GetAt(next).ReadFromWire(record + at, magic_size)) ++next;
  }
  if (next > 0) magics.Remove(magics.GetAt(0).m_wMagicId);
  return 0;
}
