// The item, bag and equipment messages: the companion's bag (40 items), its equipment (14) and the item
// slots that wait for a server answer (pending use, wear, drop) follow the server. Whole lists arrive as
// item wire records, compressed or not; single items as one record; the answers to the plug-in's own
// use, drop, put-on and take-off commands settle the pending slots and may show notices to the player.
// Every handler checks its minimum length first and reads only what the message holds whole: a record, a
// list entry, a name or an add-on block cut by the message's end is not read. Equipment slots outside 0-13
// are never touched, and make-index 0 (an empty slot) names no item.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "mercenary/control/list_body.h"
#include "mercenary/control/manager_calls.h"
#include "mercenary/control/mer_control.h"
#include "mercenary/control/message_view.h"
#include "mercenary/host/mer_clock.h"
#include "mercenary/host/mer_host.h"
#include "mercenary/host/mer_process.h"
#include "mercenary/world/mer_world.h"

namespace {

constexpr int32_t kChatColour = 14591;
constexpr int32_t kNoticeFlags = 128;
constexpr int32_t kNoticeColour = 65023;
constexpr int32_t kWardRetryMs = 1000;       // a failed use of the ward pill is tried again after this
constexpr uint32_t kAutoEnchantGapMs = 2000;  // automatic enchant uses are at least this far apart
constexpr size_t kMaxAddonBlock = 256;        // an add-on block is cut to this many bytes
constexpr size_t kNameEntryMinimum = 5;       // 206: a make-index and at least one byte of its name
constexpr uint16_t kEnchantWarnFloor = 500;   // at or below it the demon is about to escape
constexpr uint16_t kBagEnchantEscape = 5;     // the same for an item in the bag
const int32_t kEnchantThreshold[] = {1000, 3000, 5000, 7000};  // by the add-on's grade 0-3
const char kWardPill[] = "辟邪丹";

CMerWorld* World() { return Mer().world; }
IMerHost* Host() { return Mer().host; }

bool IsEquipSlot(int32_t slot) { return slot >= 0 && slot < CMerCharacter::kEquipSize; }

// The item with that make-index in the array; none for make-index 0, which every empty slot carries.
CMerItem* WithMakeIndex(GoodArray& items, int32_t make_index) {
  return make_index == 0 ? nullptr : items.FindByMakeIndex(make_index);
}

bool IsWardPill(const CMerItem& item) { return !item.IsEmpty() && item.m_strName == kWardPill; }

// Long name and add-on from the world model's maps, as every single item gets them.
void AttachNameAndAddon(const CMerWorld& world, CMerItem* item) {
  item->SetLongName(world.GetItemName(item->m_nMakeIndex));
  item->AttachAddon(world.GetAddon(item->m_nMakeIndex));
}

// A multi-use item (kind 0, shape 200 or 201), counted down by its durability.
bool IsMultiUse(const CMerItem& item) { return item.m_nKind == 0 && (item.m_btShape == 200 || item.m_btShape == 201); }

// A formatted text for the host; the formats' fields are an item name (at most 15 bytes) and numbers.
template <typename... Args>
std::string Format(const char* format, Args... args) {
  char text[256];
  const int n = std::snprintf(text, sizeof text, format, args...);
  return n > 0 ? std::string(text, static_cast<size_t>(n) < sizeof text ? static_cast<size_t>(n) : sizeof text - 1)
               : std::string();
}

void Notice(const std::string& text) {
  if (IMerHost* host = Host()) {
    host->ShowNotice(text.c_str(), static_cast<int32_t>(text.size()), kNoticeFlags, kNoticeColour);
  }
}

void Chat(const std::string& text) {
  if (IMerHost* host = Host()) host->ShowChat(text.c_str(), kChatColour);
}

// After the equipment changed: the job gear's flag on its magic, and the attribute colours.
void EquipmentChanged(CMerWorld& world) {
  world.m_Companion.UpdateJobGearFlag();
  world.CalcEquipStats();
}

// The pending use is over: its slot empty, the last-use tick back at 0.
void EndPendingUse(CMerCharacter& me) {
  me.m_ItemSlotA.Clear();
  me.m_dwLastItemUse = 0;
}

// The wear slot is settled: empty, and no equipment slot waits for it.
void EndPendingWear(CMerCharacter& me) {
  me.m_nUsingItem = -1;
  me.m_WearSlot.Clear();
}

}  // namespace

// --- whole lists ---

void CMerControl::OnBagItems(const uint8_t* message, int32_t length) {
  const MerMessageView v(message, length);
  CMerWorld* world = World();
  MerListBody body;
  if (!world || !body.Read(v.bytes, v.size)) return;
  GoodArray& bag = world->m_Companion.m_Bag;
  bag.ClearAll();
  const size_t record = ItemRecordSize();
  for (int32_t i = 0; i < CMerCharacter::kBagSize; ++i) {
    const size_t at = static_cast<size_t>(i) * record;
    if (body.size() < at + record) break;
    bag.AddFromWire(body.data() + at, record);
    if (IsWardPill(bag.GetAt(i))) mer_calls::ArmWardPill();
  }
}

void CMerControl::OnEquipItems(const uint8_t* message, int32_t length) {
  const MerMessageView v(message, length);
  CMerWorld* world = World();
  MerListBody body;
  if (!world || !body.Read(v.bytes, v.size)) return;
  GoodArray& equipment = world->m_Companion.m_Equip;
  // Each entry: the slot byte, one more byte, then the item record.
  const size_t record = ItemRecordSize();
  const size_t entry = 2 + record;
  for (size_t at = 0; body.size() - at >= entry; at += entry) {
    const int32_t slot = body.data()[at];
    if (!IsEquipSlot(slot)) break;
    CMerItem& item = equipment.GetAt(slot);
    if (!item.ReadFromWire(body.data() + at + 2, record)) item.Clear();
  }
  EquipmentChanged(*world);
}

// --- single items ---

void CMerControl::OnAddItem(const uint8_t* message, int32_t length) {
  const MerMessageView v(message, length);
  CMerWorld* world = World();
  if (v.size < MerMessageView::kBody + ItemRecordSize() || !world) return;
  GoodArray& bag = world->m_Companion.m_Bag;
  const int32_t index = bag.FindFirstEmpty();
  if (index < 0) return;
  CMerItem& item = bag.GetAt(index);
  if (!item.ReadFromWire(v.bytes + MerMessageView::kBody, v.size - MerMessageView::kBody)) return;
  IMerHost* host = Host();
  if (item.m_nKind == 34 && host) host->ShowStatus("");
  AttachNameAndAddon(*world, &item);
  if (host) host->ShowFoundText((std::string(item.m_strName.view()) + " 被分身发现").c_str());
  if (IsWardPill(item)) mer_calls::ArmWardPill();
}

void CMerControl::OnUpdateItem(const uint8_t* message, int32_t length) {
  const MerMessageView v(message, length);
  CMerWorld* world = World();
  if (v.size < MerMessageView::kBody + ItemRecordSize() || !world) return;
  const int32_t make_index = v.f.I32(MerMessageView::kBody + 44);
  CMerItem* item = world->FindItemByMakeIndex(make_index);
  if (!item) return;
  const int32_t old_value = item->m_nValue42;
  if (!item->ReadFromWire(v.bytes + MerMessageView::kBody, v.size - MerMessageView::kBody)) return;
  AttachNameAndAddon(*world, item);
  if (IsMultiUse(*item) && item->m_nDura == 0) {
    SendDropItem(item);  // used up
  } else if (IMerHost* host = Host()) {
    host->OnItemUpdated(item, old_value);
  }
}

void CMerControl::OnDelItem(const uint8_t* message, int32_t length) {
  const MerMessageView v(message, length);
  CMerWorld* world = World();
  if (v.size < 60 || !world) return;
  const int32_t make_index = v.f.I32(MerMessageView::kBody + 44);
  CMerCharacter& me = world->m_Companion;
  if (CMerItem* item = WithMakeIndex(me.m_Bag, make_index)) {
    item->Clear();
    mer_calls::ClearPending();
  } else if (CMerItem* worn = WithMakeIndex(me.m_Equip, make_index)) {
    worn->Clear();
  }
}

void CMerControl::OnEquipItem(const uint8_t* message, int32_t length) {
  const MerMessageView v(message, length);
  CMerWorld* world = World();
  if (v.size < MerMessageView::kBody || !world) return;
  const int32_t slot = v.f.U8(6);
  CMerCharacter& me = world->m_Companion;
  CMerItem* item = WithMakeIndex(me.m_Bag, v.f.I32(0));
  if (!IsEquipSlot(slot) || !item) return;
  me.m_Equip.GetAt(slot).CopyFrom(*item);
  item->Clear();
  world->CalcEquipStats();
}

void CMerControl::OnItemDura(const uint8_t* message, int32_t length) {
  const MerMessageView v(message, length);
  CMerWorld* world = World();
  if (v.size < MerMessageView::kBody || !world) return;
  const int32_t make_index = v.f.I32(0);
  CMerCharacter& me = world->m_Companion;
  CMerItem* item = WithMakeIndex(me.m_Equip, make_index);
  if (!item) item = WithMakeIndex(me.m_Bag, make_index);
  if (!item) return;
  item->m_nDura = v.f.U16(6);
  item->m_nMaxDura = v.f.U16(8);
}

void CMerControl::OnDuraChange(const uint8_t* message, int32_t length) {
  const MerMessageView v(message, length);
  CMerWorld* world = World();
  if (v.size < MerMessageView::kBody || !world) return;
  const int32_t slot = v.f.U16(6);
  if (!IsEquipSlot(slot)) return;
  CMerItem& item = world->m_Companion.m_Equip.GetAt(slot);
  const int32_t durability = v.f.I32(0);
  mer_calls::CheckItemWear(&item, slot, durability);
  item.m_nDura = durability;
  item.m_nMaxDura = v.f.I32(8);
}

// --- names and add-ons ---

void CMerControl::OnItemNames(const uint8_t* message, int32_t length) {
  const MerMessageView v(message, length);
  CMerWorld* world = World();
  if (v.size < MerMessageView::kBody || !world) return;
  const uint16_t count = v.f.U16(10);
  CMerCharacter& me = world->m_Companion;
  if (count == 0 || v.id() != me.m_dwId) return;
  // Entries: an int32 make-index, then the name and its terminating zero.
  size_t at = MerMessageView::kBody;
  for (uint16_t read = 0; read < count && v.size - at >= kNameEntryMinimum; ++read) {
    const int32_t make_index = v.f.I32(at);
    const size_t name_at = at + 4;
    const size_t zero = v.ZeroFrom(name_at);
    if (zero >= v.size) break;  // the name runs past the message's end
    const std::string name(reinterpret_cast<const char*>(v.bytes + name_at), zero - name_at);
    if (make_index != 0) {
      world->SetItemName(make_index, name);
      CMerItem* item = WithMakeIndex(me.m_Equip, make_index);
      if (!item) item = WithMakeIndex(me.m_Bag, make_index);
      if (item) item->SetLongName(name);
    }
    at = zero + 1;
  }
}

void CMerControl::OnItemAddons(const uint8_t* message, int32_t length) {
  const MerMessageView v(message, length);
  CMerWorld* world = World();
  if (v.size < MerMessageView::kBody || !world) return;
  const size_t block = v.f.U16(6);
  const uint16_t count = v.f.U16(10);
  CMerCharacter& me = world->m_Companion;
  const bool equipped = v.id() == me.m_dwId;  // the companion's id: equipment, else the bag
  if (count == 0) {
    const int32_t make_index = v.f.I32(6);
    world->EraseAddon(make_index);
    if (CMerItem* item = WithMakeIndex(equipped ? me.m_Equip : me.m_Bag, make_index)) item->m_Addon.Clear();
    if (equipped) world->CalcEquipStats();
    return;
  }
  // Blocks of `block` bytes from the body on, each whole inside the message and led by its item's make-index.
  if (block < 4) return;
  size_t at = MerMessageView::kBody;
  for (uint16_t read = 0; read < count && v.size - at >= block; ++read, at += block) {
    const uint8_t* bytes = v.bytes + at;
    const size_t used = block < kMaxAddonBlock ? block : kMaxAddonBlock;
    const int32_t make_index = v.f.I32(at);
    world->AddAddon(make_index, bytes, used);
    if (CMerItem* item = WithMakeIndex(equipped ? me.m_Equip : me.m_Bag, make_index)) {
      item->m_Addon.ReadFromWire(bytes, used);
    }
    if (equipped) world->CalcEquipStats();
  }
}

// --- answers to drop, put on and take off ---

void CMerControl::OnDropOk(const uint8_t* message, int32_t length) {
  const MerMessageView v(message, length);
  CMerWorld* world = World();
  if (v.size < MerMessageView::kBody || !world) return;
  CMerItem& dropped = world->m_Companion.m_DropSlot;
  const int32_t make_index = dropped.m_nMakeIndex;
  dropped.Clear();
  mer_calls::ClearPending();
  world->EraseItemLink(make_index);
  world->EraseAddon(make_index);
}

void CMerControl::OnDropFail(const uint8_t* message, int32_t length) {
  const MerMessageView v(message, length);
  CMerWorld* world = World();
  if (v.size < MerMessageView::kBody || !world) return;
  CMerCharacter& me = world->m_Companion;
  me.m_Bag.Put(me.m_DropSlot, -1);
  me.m_DropSlot.Clear();
}

void CMerControl::OnTakeOnOk(const uint8_t* message, int32_t length) {
  const MerMessageView v(message, length);
  CMerWorld* world = World();
  if (v.size < MerMessageView::kBody || !world) return;
  CMerCharacter& me = world->m_Companion;
  me.m_dwAppearance = v.id();
  me.SetAppearanceExtra(v.f.U16(6));
  // A wear index beyond the equipment's 14 slots names no slot: the item goes nowhere.
  if (IsEquipSlot(me.m_nUsingItem)) me.m_Equip.GetAt(me.m_nUsingItem).CopyFrom(me.m_WearSlot);
  EndPendingWear(me);
  mer_calls::ClearPending();
  EquipmentChanged(*world);
}

void CMerControl::OnTakeOnFail(const uint8_t* message, int32_t length) {
  const MerMessageView v(message, length);
  CMerWorld* world = World();
  if (v.size < MerMessageView::kBody || !world) return;
  CMerCharacter& me = world->m_Companion;
  if (me.m_WearSlot.IsEmpty()) return;
  me.m_Bag.Put(me.m_WearSlot, -1);
  EndPendingWear(me);
}

void CMerControl::OnTakeOffOk(const uint8_t* message, int32_t length) {
  const MerMessageView v(message, length);
  CMerWorld* world = World();
  if (v.size < MerMessageView::kBody || !world) return;
  CMerCharacter& me = world->m_Companion;
  me.m_dwAppearance = v.id();
  me.SetAppearanceExtra(v.f.U16(6));
  EndPendingWear(me);
  world->CalcEquipStats();
}

void CMerControl::OnTakeOffFail(const uint8_t* message, int32_t length) {
  const MerMessageView v(message, length);
  CMerWorld* world = World();
  if (v.size < MerMessageView::kBody || !world) return;
  CMerCharacter& me = world->m_Companion;
  if (!IsEquipSlot(me.m_nUsingItem)) return;
  me.m_Equip.GetAt(me.m_nUsingItem).CopyFrom(me.m_WearSlot);
  EndPendingWear(me);
}

// --- answers to item use ---

void CMerControl::OnItemDeleted(const uint8_t* message, int32_t length) {
  const MerMessageView v(message, length);
  CMerWorld* world = World();
  if (v.size < MerMessageView::kBody || !world) return;
  const int32_t make_index = v.f.I32(0);
  if (make_index == 0) return;
  CMerCharacter& me = world->m_Companion;
  if (world->m_nItemInUse == make_index) world->m_nItemInUse = 0;
  if (me.m_ItemSlotA.m_nMakeIndex == make_index) EndPendingUse(me);
  if (WithMakeIndex(me.m_Bag, make_index)) mer_calls::ClearPending();
  world->DeleteItem(make_index);
}

void CMerControl::OnEatOk(const uint8_t* message, int32_t length) {
  const MerMessageView v(message, length);
  CMerWorld* world = World();
  if (v.size < MerMessageView::kBody || !world) return;
  CMerCharacter& me = world->m_Companion;
  const CMerItem& used = me.m_ItemSlotA;
  if (!used.IsEmpty() && used.m_nMakeIndex == world->m_nItemInUse) {
    const char* name = used.m_strName.c_str();
    const int32_t left = me.CountBagItems(used.m_strName.view());
    if (!used.m_strName.empty() && used.m_nKind == 31) Notice(Format("自动解包[%s],包裹里剩余[%d]个", name, left));
    if (!used.m_strName.empty() && used.m_nKind == 0) Notice(Format("自动使用[%s],包裹里剩余[%d]个", name, left));
    world->m_nItemInUse = 0;
  }
  EndPendingUse(me);
  mer_calls::ClearPending();
}

void CMerControl::OnEatFail(const uint8_t* message, int32_t length) {
  const MerMessageView v(message, length);
  CMerWorld* world = World();
  if (v.size < MerMessageView::kBody || !world) return;
  CMerCharacter& me = world->m_Companion;
  const CMerItem& used = me.m_ItemSlotA;
  if (used.IsEmpty()) return;
  me.m_Bag.Put(used, used.m_nBagIndex);
  if (used.m_nMakeIndex == world->m_nItemInUse) {
    const char* name = used.m_strName.c_str();
    const bool named = !used.m_strName.empty();
    if (named && used.m_nKind == 31) {
      Notice(Format("自动解包[%s]失败", name));
    } else if (named && IsMultiUse(used)) {
      const int32_t uses = used.m_nDura > 0 ? used.m_nDura - 1 : 0;
      const int32_t left = me.CountBagItems(used.m_strName.view()) - (uses == 0 ? 1 : 0);
      if (left >= 0) Notice(Format("自动使用[%s],剩余[%d]次,包裹里剩余[%d]个", name, uses, left));
    } else if (named && used.m_nKind == 0) {
      if (IsWardPill(used)) {
        mer_calls::SetWardState(kWardRetryMs);
      } else {
        Notice(Format("自动使用[%s]失败", name));
      }
    }
    world->m_nItemInUse = 0;
  }
  EndPendingUse(me);
}

// --- enchant values ---

void CMerControl::OnEnchantValue(const uint8_t* message, int32_t length) {
  const MerMessageView v(message, length);
  CMerWorld* world = World();
  if (v.size < MerMessageView::kBody || !world) return;
  const int32_t make_index = v.f.I32(0);
  const uint16_t value = v.f.U16(6);
  world->SetAddonValue(make_index, value);
  CMerCharacter& me = world->m_Companion;
  const int32_t slot = make_index == 0 ? -1 : me.m_Equip.FindIndexByMakeIndex(make_index);
  if (slot >= 0) {
    CMerItem& worn = me.m_Equip.GetAt(slot);
    worn.m_Addon.SetEnchantValue(value);
    const uint8_t grade = worn.m_Addon.GetGrade();
    if (grade > 3) return;
    const int32_t threshold = kEnchantThreshold[grade];
    if (value < threshold || value <= kEnchantWarnFloor) {
      Chat(Format(value > kEnchantWarnFloor ? "元神身上的附魔装备[%s]镇魔值不足，请速去增加镇魔值，防止心魔逃逸。"
                                            : "元神身上的附魔装备[%s]心魔将马上逃逸，请速去增加镇魔值以防止属性降低。",
                  worn.m_strName.c_str()));
    }
    IMerHost* host = Host();
    MerProcess& p = Mer();
    const uint32_t now = MerNowMs();
    if (slot > 0 && value < threshold && host && host->IsAutoEnchantOn() &&
        now - p.last_auto_enchant > kAutoEnchantGapMs) {
      for (int32_t i = 0; i < me.m_Bag.GetCount(); ++i) {
        const CMerItem& charm = me.m_Bag.GetAt(i);
        if (charm.IsEmpty() || charm.m_nKind != 3 || charm.m_btShape != 27 || charm.m_nDura < 1) continue;
        SendCmd1843(make_index, charm.m_nMakeIndex, static_cast<char>(slot), 0);
        Chat(Format("自动使用%s,给[%s]增加镇魔值", charm.m_strName.c_str(), worn.m_strName.c_str()));
        p.last_auto_enchant = now;
        break;
      }
    }
    world->CalcEquipStats();
    return;
  }
  CMerItem* carried = WithMakeIndex(me.m_Bag, make_index);
  if (!carried) return;
  carried->m_Addon.SetEnchantValue(value);
  const uint8_t grade = carried->m_Addon.GetGrade();
  if (grade > 3) return;
  if (value < kEnchantThreshold[grade] && value > kEnchantWarnFloor) {
    Chat(Format("元神包裹中的附魔装备[%s]镇魔值不足，请速去增加镇魔值，防止心魔逃逸。", carried->m_strName.c_str()));
  } else if (value <= kBagEnchantEscape) {
    Chat(Format("元神包裹中的附魔装备[%s]心魔将马上逃逸，请速去增加镇魔值以防止属性降低。", carried->m_strName.c_str()));
  }
}
