// What the actor and map messages ask of the AI and the movement manager, in one place. Each call goes to
// its manager when that manager is built in (MER_WITH_AI, MER_WITH_SYSMGR in mercenary/host/mer_managers.h)
// and exists (Mer().ai, Mer().mgr); until then it does nothing, so no handler depends on a manager that is
// not there. The changes that add the managers fill in the bodies; the handlers stay as they are.
#pragma once

#include <cstdint>

class CMerGroundItem;

namespace mer_calls {

// The movement manager.
void ClearPath();                                   // drop the path and the stand-path flag
void OnMoveAck();                                   // the server set the companion's cell (5, 9, 3053)
void OnSpellCast(int32_t magic_id);                 // the server reports a cast of the companion (17)
void SetGuardMode(bool on, int32_t x, int32_t y);   // 634 ends guard mode
void SetAreaByte(uint8_t value);                    // 708

// The AI.
void OnAttacked(uint32_t attacker_id);              // the companion was struck (31, 47)
void AddPickupItem(CMerGroundItem* item);           // 610
void RemovePickupItem(int32_t make_index);          // 611
void OnPickupResult(int32_t make_index, int32_t result);  // 38406
void ResetState();                                  // 38409

}  // namespace mer_calls
