// The companion's own numbers follow the server: its abilities, level and experience, gold, weights and the
// state values the attribute view shows. Every handler checks its minimum length first and reads only the
// fields the message holds whole; a field beyond the message's end keeps its old value.
#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "mercenary/control/manager_calls.h"
#include "mercenary/control/mer_control.h"
#include "mercenary/control/message_view.h"
#include "mercenary/host/mer_host.h"
#include "mercenary/host/mer_process.h"
#include "mercenary/world/mer_world.h"

namespace {

constexpr int32_t kExpNoticeFlags = 128;
constexpr int32_t kExpNoticeColour = 14591;
constexpr size_t kAbilityMinimum = 56;
constexpr size_t kAbilityShortForm = 58;  // a longer message also carries the second weight and the extras
// The message bytes of the ten abilities, in ability order.
constexpr size_t kAbilityOffsets[10] = {14, 15, 18, 19, 16, 17, 20, 21, 22, 23};

CMerWorld* World() { return Mer().world; }
IMerHost* Host() { return Mer().host; }

bool HasBody(const MerMessageView& v) { return v.size >= MerMessageView::kBody; }

// A whole percentage, truncated toward zero; computed in integers so every build gives the same value
// (a single-precision 290 / 1000 x 100 truncates to 28).
int64_t Percent(uint32_t value, uint32_t of) { return static_cast<int64_t>(value) * 100 / of; }

// Whether a rise of the experience from `old_exp` to `new_exp` of `needed` earns the host's progress call at
// the companion's level: from 30 on, a rise of one whole percent or more, which below level 35 must also
// land on a multiple of 10, below 40 on a multiple of 5.
bool EarnsProgress(uint16_t level, uint32_t old_exp, uint32_t new_exp, uint32_t needed) {
  if (level < 30 || needed == 0) return false;
  const int64_t before = Percent(old_exp, needed);
  const int64_t now = Percent(new_exp, needed);
  if (now - before < 1) return false;
  if (level < 35) return now % 10 == 0;
  if (level < 40) return now % 5 == 0;
  return true;
}

}  // namespace

void CMerControl::OnAbility(const uint8_t* message, int32_t length) {
  const MerMessageView v(message, length);
  CMerWorld* world = World();
  if (v.size < kAbilityMinimum || !world) return;
  const WireFields& f = v.f;
  CMerCharacter& me = world->m_Companion;
  me.m_nGold = v.id();
  me.m_nJob = f.U8(6);
  me.m_wLevel = f.U16(12);
  for (size_t i = 0; i < 10; ++i) me.m_btAbility[i] = f.U8(kAbilityOffsets[i]);
  me.m_nHP = f.U16(24);
  me.m_nMP = f.U16(26);
  me.m_nMaxHP = f.U16(28);
  me.m_nMaxMP = f.U16(30);
  for (size_t i = 0; i < 3; ++i) me.m_btAbilityExtra[i] = f.U8(32 + i);
  me.m_nExp = f.U32(36);
  me.m_nMaxExp = f.U32(40);
  me.m_wWeight = f.U16(44);
  me.m_wMaxWeight = f.U16(46);
  f.Bytes(48, 4, me.m_btWeight2);
  me.m_nAbilityWord = f.U16(52);
  me.m_nValue38417B = f.U16(54);
  if (v.size > kAbilityShortForm) {
    // The long form, field by field as far as the message holds each one.
    if (f.Has(56, 2)) me.m_wWeightB = f.U16(56);
    if (f.Has(58, 2)) me.m_wMaxWeightB = f.U16(58);
    if (f.Has(60, 1)) me.m_btExtraByte = f.U8(60);
    if (f.Has(61, 1)) {
      // The raw byte against the stored level (which keeps the byte less 2): the host's own comparison.
      const uint8_t raw = f.U8(61);
      const bool changed = raw != me.m_btExtraLevel;
      me.SetExtraLevel(raw);
      if (f.Has(62, 1)) me.m_btExtraLevel2 = f.U8(62);
      if (changed && Host()) Host()->Refresh(1);
    }
  }
  mer_calls::ClearPending();
}

void CMerControl::OnExpGain(const uint8_t* message, int32_t length) {
  const MerMessageView v(message, length);
  CMerWorld* world = World();
  if (!HasBody(v) || !world) return;
  CMerCharacter& me = world->m_Companion;
  const uint32_t gained_to = v.id();
  const int32_t gain = v.f.I32(6);
  const uint32_t old_exp = me.m_nExp;
  me.m_nExp = gained_to;
  IMerHost* host = Host();
  if (host && EarnsProgress(me.m_wLevel, old_exp, gained_to, me.m_nMaxExp)) host->OnExpProgress();
  if (v.f.U16(10) == 0 && host) {
    char text[32];
    const int n = std::snprintf(text, sizeof text, "%d经验值增加", static_cast<int>(gain));
    if (n > 0 && static_cast<size_t>(n) < sizeof text) host->ShowNotice(text, n, kExpNoticeFlags, kExpNoticeColour);
  }
}

void CMerControl::OnLevelUp(const uint8_t* message, int32_t length) {
  const MerMessageView v(message, length);
  CMerWorld* world = World();
  if (!HasBody(v) || !world) return;
  CMerCharacter& me = world->m_Companion;
  const uint32_t about = v.f.U32(8);
  if (about != 0 && about != me.m_dwId) return;
  const uint16_t old_level = me.m_wLevel;
  me.m_nExp = v.id();
  me.m_wLevel = v.x();
  if (Host()) Host()->OnLevelChanged(old_level, me.m_wLevel);
}

void CMerControl::OnGoldChanged(const uint8_t* message, int32_t length) {
  const MerMessageView v(message, length);
  if (!HasBody(v) || !World()) return;
  World()->m_Companion.m_nGold = v.id();
}

void CMerControl::OnWeightChanged(const uint8_t* message, int32_t length) {
  const MerMessageView v(message, length);
  if (!HasBody(v) || !World()) return;
  CMerCharacter& me = World()->m_Companion;
  me.m_wWeight = v.f.U16(0);
  me.m_btWeight2[0] = v.f.U8(6);
  me.m_btWeight2[2] = v.f.U8(8);
}

void CMerControl::OnValues38417(const uint8_t* message, int32_t length) {
  const MerMessageView v(message, length);
  if (!HasBody(v) || !World()) return;
  CMerCharacter& me = World()->m_Companion;
  me.m_nValue38417A = v.x();
  me.m_nValue38417B = v.y();
}

void CMerControl::OnExtraState(const uint8_t* message, int32_t length) {
  const MerMessageView v(message, length);
  CMerWorld* world = World();
  if (!HasBody(v) || !world) return;
  const WireFields& f = v.f;
  CMerCharacter& me = world->m_Companion;
  me.m_btStateBytes[0] = f.U8(0);
  me.m_nStateValue1 = f.I8(6);
  me.m_nStateValue2 = f.I8(7);
  me.m_btStateBytes[1] = f.U8(8);
  me.m_btStateBytes[3] = f.U8(10);
  me.m_btStateBytes[4] = f.U8(11);
  // The tail in the server's groups; the last group byte by byte, as far as the message holds it.
  if (v.size > 22) {
    world->m_btStateBlock[0] = f.U8(21);
    world->m_btStateBlock[1] = f.U8(22);
  }
  if (v.size > 24) {
    world->m_btStateBlock[2] = f.U8(23);
    world->m_btStateBlock[3] = f.U8(24);
  }
  if (v.size > 25) me.m_btExtraByte = f.U8(25);
  for (size_t i = 0; i < 5 && f.Has(26 + i, 1); ++i) world->m_btStateBlock2[i] = f.U8(26 + i);
}

void CMerControl::OnStateValues(const uint8_t* message, int32_t length) {
  const MerMessageView v(message, length);
  CMerWorld* world = World();
  if (!HasBody(v) || !world) return;
  switch (v.f.U16(10)) {
    case 1:
      world->m_btHPFamilyLock = v.x() == 1 ? 1 : 0;
      break;
    case 2:
      world->m_btMPFamilyLock = v.x() == 1 ? 1 : 0;
      break;
    case 47:
      if (v.id() != 0) world->m_nStateCounter = static_cast<int32_t>(v.id());
      break;
    case 79:
      mer_calls::RestartWard(static_cast<int32_t>(v.x()) * 1000);
      break;
    default:
      break;  // values the plug-in does not use
  }
}

void CMerControl::OnRunLimit(const uint8_t* message, int32_t length) {
  const MerMessageView v(message, length);
  if (!HasBody(v) || !World()) return;
  World()->m_nRunLimit = v.x();
}
