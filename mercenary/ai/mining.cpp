// Mining: a companion wielding the pickaxe digs at rock beside it, or walks to a cell beside rock.
#include "mercenary/ai/mer_ai.h"
#include "mercenary/host/mer_process.h"
#include "mercenary/movement/mer_sys_mgr.h"
#include "mercenary/world/mer_world.h"

void CMerAI::Mine() {
  MerProcess& p = Mer();
  if (!p.world || !p.mgr || !p.mgr->CanHit()) return;
  const CMerCharacter& me = p.world->m_Companion;
  if (me.IsRiding()) return;
  int32_t x = -1, y = -1;
  if (p.mgr->FindMineCell(me.m_nX, me.m_nY, &x, &y)) {
    QueueHitAtCell(x, y);
    return;
  }
  if (p.mgr->FindMineSpot(&x, &y) && p.mgr->CanAct()) MoveTo(x, y);
}
