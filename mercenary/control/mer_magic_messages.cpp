// The companion's magic list and its buff bits follow the server: the whole list (84- or 91-byte records by
// the server version), one magic added, removed or changed, and the buff bits that the skill messages and
// the server's text commands switch. The host hears of every magic it watches. Any change of the list makes
// the warrior's toggles look again.
#include <cstddef>
#include <cstdint>

#include "mercenary/control/manager_calls.h"
#include "mercenary/control/mer_control.h"
#include "mercenary/control/message_view.h"
#include "mercenary/host/mer_clock.h"
#include "mercenary/host/mer_host.h"
#include "mercenary/host/mer_process.h"
#include "mercenary/net/mer_msg_header.h"
#include "mercenary/world/mer_world.h"

namespace {

constexpr size_t kAddMagicMinimum = MerMessageView::kBody + CMerMagic::kMinWireSize;
constexpr size_t kSkillMinimum = 14;  // the skill messages carry the magic id at 12

constexpr uint32_t kBuffMagic12 = 0x02;
constexpr uint32_t kBuffMagic55 = 0x4000;

CMerWorld* World() { return Mer().world; }
IMerHost* Host() { return Mer().host; }

bool HasBody(const MerMessageView& v) { return v.size >= MerMessageView::kBody; }

void TellHost(CMerMagic* entry, bool removed) {
  IMerHost* host = Host();
  if (host && host->IsMagicWatched(entry->m_wMagicId)) host->OnMagicChanged(entry, removed ? 1 : 0);
}

// What every magic read from the server brings: the buffs it stands for, the job gear's flag on the gear
// magics, and the host's notice.
void MagicArrived(CMerCharacter& me, CMerMagic* entry) {
  const uint16_t id = entry->m_wMagicId;
  if (id == 12) me.m_nBuffBits |= kBuffMagic12;
  if (id == 55) me.m_nBuffBits |= kBuffMagic55;
  if (id >= 95 && id <= 97) entry->m_btGearFlag = me.IsJobGearSet() ? 0 : 1;
  TellHost(entry, false);
}

// A buff bit a pseudo message switches: set or clear it, and whether it marks a toggle of magic 26 or 44.
struct BuffSwitch {
  uint16_t id;
  uint32_t bit;
  bool set;
  bool toggle_time;
};
// 65521 and 65519 arrive only as ordinary frames: no text command produces them.
constexpr BuffSwitch kBuffSwitches[] = {
    {65532, 0x01, true, false},     {65531, 0x02, true, false},     {65530, 0x02, false, false},
    {65529, 0x04, true, false},     {65528, 0x04, false, false},    {65527, 0x08, true, true},
    {65526, 0x08, false, false},    {65522, 0x200, true, false},    {65521, 0x200, false, false},
    {65520, 0x400, true, false},    {65519, 0x400, false, false},   {65518, 0x800, true, false},
    {65517, 0x800, false, false},   {65516, 0x1000, true, true},    {65515, 0x1000, false, false},
    {65512, 0x8000, true, false},   {65511, 0x8000, false, false},  {65510, 0x10000, true, false},
    {65509, 0x10000, false, false},
};

// The buff bit a skill switch (32896) stands for, by its magic id; 0 for none.
uint32_t SkillSwitchBit(uint16_t magic_id) {
  switch (magic_id) {
    case 12: return 0x02;
    case 25: return 0x04;
    case 26: return 0x08;
    case 43: return 0x800;
    case 44: return 0x1000;
    case 55: return 0x4000;
    default: return 0;
  }
}

// The buff bit a skill that has come on (34904) stands for; 0 for none.
uint32_t SkillOnBit(uint16_t value) {
  switch (value) {
    case 7: return 0x01;
    case 40: return 0x200;
    case 41: return 0x400;
    default: return 0;
  }
}

}  // namespace

void CMerControl::OnMagicList(const uint8_t* message, int32_t length) {
  const MerMessageView v(message, length);
  CMerWorld* world = World();
  if (!HasBody(v) || !world) return;
  CMerCharacter& me = world->m_Companion;
  MagicDataArray& magics = me.m_Magics;
  const int32_t count = magics.GetCount();
  for (int32_t i = 0; i < count; ++i) {
    CMerMagic& entry = magics.GetAt(i);
    if (entry.IsEmpty()) continue;
    if (Host()) Host()->OnMagicChanged(&entry, 1);
    entry.m_wMagicId = 0;
  }
  // Whole records only; an invalid one fills no entry, the next record takes its place.
  const size_t record = MagicRecordSize();
  int32_t filled = 0;
  for (size_t at = MerMessageView::kBody; filled < count && v.size - at >= record; at += record) {
    CMerMagic& entry = magics.GetAt(filled);
    if (!entry.ReadFromWire(v.bytes + at, record)) continue;
    ++filled;
    MagicArrived(me, &entry);
  }
  for (int32_t i = filled; i < count; ++i) magics.GetAt(i).m_wMagicId = 0;
}

void CMerControl::OnAddMagic(const uint8_t* message, int32_t length) {
  const MerMessageView v(message, length);
  CMerWorld* world = World();
  if (v.size < kAddMagicMinimum || !world) return;
  CMerCharacter& me = world->m_Companion;
  const int32_t index = me.m_Magics.FindIndex(0);
  if (index < 0) return;
  CMerMagic& entry = me.m_Magics.GetAt(index);
  if (!entry.ReadFromWire(v.bytes + MerMessageView::kBody, v.size - MerMessageView::kBody)) return;
  MagicArrived(me, &entry);
  mer_calls::UnsettleToggles();
}

void CMerControl::OnDelMagic(const uint8_t* message, int32_t length) {
  const MerMessageView v(message, length);
  CMerWorld* world = World();
  if (!HasBody(v) || !world) return;
  CMerCharacter& me = world->m_Companion;
  const uint16_t magic_id = static_cast<uint16_t>(v.id());
  if (CMerMagic* entry = me.FindMagic(magic_id)) TellHost(entry, true);
  me.DelMagic(magic_id);
  mer_calls::UnsettleToggles();
}

void CMerControl::OnMagicLevel(const uint8_t* message, int32_t length) {
  const MerMessageView v(message, length);
  CMerWorld* world = World();
  if (!HasBody(v) || !world) return;
  CMerMagic* entry = world->m_Companion.FindMagic(static_cast<uint16_t>(v.id()));
  if (!entry) return;
  const int32_t old_level = entry->m_nLevel;
  entry->m_nLevel = v.f.I8(6);
  entry->m_wValue4 = v.y();
  TellHost(entry, false);
  if (entry->m_nLevel != old_level) mer_calls::UnsettleToggles();
}

void CMerControl::OnMagicKey(const uint8_t* message, int32_t length) {
  const MerMessageView v(message, length);
  CMerWorld* world = World();
  if (!HasBody(v) || !world) return;
  CMerMagic* entry = world->m_Companion.FindMagic(v.x());
  if (!entry) return;
  entry->m_nLevel = v.f.I8(8);
  // The byte widened as a signed 16-bit value, then kept as an unsigned one: -1 becomes 65535.
  entry->m_nAfterDelay[1] = static_cast<uint16_t>(static_cast<int16_t>(v.f.I8(9)));
  mer_calls::UnsettleToggles();
}

void CMerControl::OnSkillSwitch(const uint8_t* message, int32_t length) {
  const MerMessageView v(message, length);
  CMerWorld* world = World();
  if (v.size < kSkillMinimum || !world) return;
  const uint32_t bit = SkillSwitchBit(v.f.U16(12));
  uint32_t& bits = world->m_Companion.m_nBuffBits;
  if (v.f.U8(8) != 0) {
    bits &= ~bit;
  } else {
    bits |= bit;
  }
}

void CMerControl::OnSkillOn(const uint8_t* message, int32_t length) {
  const MerMessageView v(message, length);
  CMerWorld* world = World();
  if (v.size < kSkillMinimum || !world) return;
  world->m_Companion.m_nBuffBits |= SkillOnBit(v.f.U16(12));
}

void CMerControl::OnBuffBit(const uint8_t* message, int32_t length) {
  const MerMessageView v(message, length);
  CMerWorld* world = World();
  if (!HasBody(v) || !world) return;
  const uint16_t id = MerMessageId(message);
  for (const BuffSwitch& s : kBuffSwitches) {
    if (s.id != id) continue;
    uint32_t& bits = world->m_Companion.m_nBuffBits;
    bits = s.set ? bits | s.bit : bits & ~s.bit;
    if (s.toggle_time) world->m_dwToggleTime = MerNowMs();
    return;
  }
}
