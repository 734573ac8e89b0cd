// Auto-supply: the companion's potions, its ward and the wear warnings. The potion rules, the ward's use and
// the warnings are not built yet: those steps do nothing. The ward's arming is.
#include "mercenary/ai/mer_ai.h"
#include "mercenary/host/mer_process.h"
#include "mercenary/world/mer_world.h"

namespace {
const char kWardPill[] = "辟邪丹";
}  // namespace

// The HP rules 0-3 and the lasting HP items come here.
void CMerAI::UseHPPotion() {}

// The MP rules 0-3 and the lasting MP items come here.
void CMerAI::UseMPPotion() {}

// The healing items of the rules 4-7 come here.
void CMerAI::UseHealPotion() {}

// The ward pill on its two maps comes here.
void CMerAI::UseWard() {}

// The chat lines warning of worn equipment and used-up talismans and poisons come here.
void CMerAI::CheckItemWear(CMerItem*, int32_t, int32_t) {}

void CMerAI::ArmWardPill() {
  const CMerWorld* world = Mer().world;
  if (!world || m_nWardState != 0) return;
  if (world->m_Companion.m_Bag.FindIndexByName(kWardPill) >= 0) m_nWardState = 1;
}
